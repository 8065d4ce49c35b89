/*
 * Answers what a unit can do, what the local player sees of it, and how its state changes as it is
 * placed, moves, digs in and ends its action. GetSuppressionLevel turns suppression points into
 * levels 0 to 3, which the rules for fire, movement, command and digging in read, several of them
 * one level milder for beasts. A transport and its passenger are joined through link, and changes
 * of place made on the transport are passed to the passenger. The type may be null, so the getters
 * fall back to neutral values.
 */
#include "battlefield/unit.h"

#include <algorithm>

#include "ai/unit_ai.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/skill_lookup.h"
#include "media/graph_mng.h"
#include "platform/platform.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {

bool InDeployment() {
  return OperationMng::GetInstance()->deploying != 0;
}
bool IsLocalSide(int side) {
  return side == PlayerMng::GetInstance()->side;
}

}  // namespace

// Takes the next free id, so the manager's nextId must stay above the ids already in use.
Unit::Unit() : id(UnitMng::GetInstance()->nextId++) {}

Unit::~Unit() = default;

// Without a type the code is -1, for which IsBeast and IsFootSoldier give false and GetTargetClass
// gives 3.
int Unit::GetTypeCode() const {
  return type != nullptr ? type->type : -1;
}
int Unit::GetCategory() const {
  return CatalogueUnit::CategoryOfType(GetTypeCode());
}

// Code 14 lies between the two ranges and is no beast.
bool Unit::IsBeast() const {
  const int t = GetTypeCode();
  return (t >= 8 && t <= 13) || (t >= 15 && t <= 18);
}

bool Unit::IsFootSoldier() const {
  const int t = GetTypeCode();
  return t >= 1 && t <= 3;
}

// The result is used as a bit position in reactFlags, so it must stay within 0 to 3.
int Unit::GetTargetClass() const {
  const int t = GetTypeCode();
  if (t >= 0 && t <= 3) return 0;
  if (t >= 4 && t <= 7) return 1;
  if (t == 8 || t == 9 || t == 16 || t == 17) return 2;
  return 3;
}

// Capacity tells the two ends of a link apart: the linked unit that can carry nothing is the
// passenger.
bool Unit::IsPassenger() const {
  return link != nullptr && type != nullptr && type->transportCapacity == 0;
}

// The lower bounds are included: 9 gives level 0, 10 gives 1, 59 gives 2 and 60 gives 3.
int Unit::GetSuppressionLevel() const {
  if (suppression >= 60) return 3;
  if (suppression >= 30) return 2;
  if (suppression >= 10) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Names and texts

std::string Unit::GetName() const {
  return type != nullptr ? type->name : "";
}

// The local side sees the real name. For the other side the whole part of searchPoint decides, so
// 1.9 still counts as 1. At 2, codes 1 to 7 get a name with a question mark and the rest, beasts
// included, their real one; from 3 on every unit does.
std::string Unit::GetDisplayName() const {
  if (IsLocalSide(side)) return GetName();
  const int t = GetTypeCode();
  switch (static_cast<int>(searchPoint)) {
    case 0:
      return "？？？";
    case 1:
      if (t >= 0 && t <= 3) return "歩兵タイプ？";
      if (t >= 4 && t <= 7) return "法兵タイプ？";
      switch (t) {
        case 8:
          return "偵察召喚";
        case 9:
          return "軽魔獣";
        case 10:
          return "中魔獣";
        case 11:
          return "重魔獣";
        case 12:
          return "軽駆逐魔獣";
        case 13:
          return "重駆逐魔獣";
        case 15:
          return "魔獣法兵";
        case 16:
          return "輸送召喚";
        case 17:
          return "輸送魔獣";
        case 18:
          return "要塞陣";
        default:
          return GetName();
      }
    case 2:
      switch (t) {
        case 1:
          return "歩兵？";
        case 2:
          return "工兵？";
        case 3:
          return "偵察歩兵？";
        case 4:
          return "疾風法兵？";
        case 5:
          return "雷撃法兵？";
        case 6:
          return "炎弾法兵？";
        case 7:
          return "氷霧法兵？";
        default:
          return GetName();
      }
    default:
      return GetName();
  }
}

const char* Unit::GetConditionText() const {
  switch (GetSuppressionLevel()) {
    case 0:
      return "良好";
    case 1:
      return "警戒";
    case 2:
      return IsBeast() ? "警戒" : "釘付";
    default:
      return "混乱";
  }
}

const char* Unit::GetMoveSpeedText() const {
  if (hexesMoved <= 0) return "停止中";
  if (hexesMoved <= 3) return "低速移動中";
  if (hexesMoved <= 7) return "中速移動中";
  return "高速移動中";
}

std::string Unit::GetPrimaryMagicName() const {
  return type != nullptr && type->weaponA != nullptr ? type->weaponA->name : "";
}

std::string Unit::GetSecondaryMagicName() const {
  return type != nullptr && type->weaponB != nullptr ? type->weaponB->name : "";
}

// Agrees with GetDisplayName, where a beast shows its real name one level earlier than the others.
bool Unit::IsIdentified() const {
  const int level = static_cast<int>(searchPoint);
  return IsBeast() ? level > 1 : level > 2;
}

int Unit::SelectUnitImage() const {
  const int index = CatalogueUnit::StemPictureIndex(CatalogueUnit::StemOfType(GetTypeCode()));
  if (index < 0) return 0;
  return GraphMng::GetInstance()->GetPicture(index + (side == 1 ? 1 : 0));
}

int Unit::GetMapImage() const {
  return GetMapImageAs(endFlag, searchPoint);
}

// Flag and spotting level are arguments so that a caller can ask for another state than the
// present one. An enemy below level 1 gives 0. In a stem's run of pictures, side 1 is at index + 1
// and a local unit that has ended its action at index + 2.
int Unit::GetMapImageAs(uint8_t shownEndFlag, double shownSpotLevel) const {
  GraphMng* graphs = GraphMng::GetInstance();
  auto pictureOf = [&](int typeCode) {
    const int index = CatalogueUnit::StemPictureIndex(CatalogueUnit::StemOfType(typeCode));
    return index < 0 ? 0 : graphs->GetPicture(index + (side == 1 ? 1 : 0));
  };
  if (IsLocalSide(side)) {
    if (shownEndFlag != 0) {
      const int index = CatalogueUnit::StemPictureIndex(CatalogueUnit::StemOfType(GetTypeCode()));
      return index < 0 ? 0 : graphs->GetPicture(index + 2);
    }
    return picture;
  }
  const int level = static_cast<int>(shownSpotLevel);
  if (level <= 0) return 0;
  // Only the broad kind shows at this level: codes 0 to 3 share the picture of type 1, codes 4 and
  // 5 that of 4, codes 6 and 7 that of 6.
  if (level == 1) {
    const int t = GetTypeCode();
    if (t >= 0 && t <= 3) return pictureOf(1);
    if (t == 4 || t == 5) return pictureOf(4);
    if (t == 6 || t == 7) return pictureOf(6);
  }
  return picture;
}

// ---------------------------------------------------------------------------
// Values

int Unit::GetExperience() const {
  return (type != nullptr ? type->experience : 0) + (commandLink == 3 ? 1 : 0);
}

int Unit::GetMoveBonus() const {
  return GetCategory() == 1 ? SkillLookup::GetSkillLevel(side, 1) : 0;
}

double Unit::GetMovePointRatio() const {
  const int full = (type != nullptr ? type->movePoints : 0) + GetMoveBonus();
  // A unit with no allowance counts as full, which also avoids dividing by zero.
  return full == 0 ? 1.0 : static_cast<double>(movePoints) / full;
}

double Unit::GetFireEfficiency() const {
  // At level 3 a beast keeps 0.5 and another unit 0.25. The lower limit of 0 stops an unsuppressed
  // beast from reaching 1.25.
  int n = GetSuppressionLevel() - (IsBeast() ? 1 : 0);
  return 1.0 - 0.25 * std::max(n, 0);
}

double Unit::GetEntrenchmentFactor() const {
  // Each level takes off a tenth of what is left; the cap of 5 gives about 0.59.
  return IntegerPower(0.9, entrenchment);
}

int Unit::GetMaxRange() const {
  if (type == nullptr || type->weaponA == nullptr) {
    return type != nullptr && type->weaponB != nullptr ? type->weaponB->range : 0;
  }
  if (type->weaponB == nullptr) return type->weaponA->range;
  return std::max(type->weaponA->range, type->weaponB->range);
}

// Wraps from the last unit to the first, so a unit alone in the list gets itself. A unit that is
// not listed gets the first one.
Unit* Unit::GetNextUnit() const {
  UnitMng* units = UnitMng::GetInstance();
  const std::list<sp<Unit>>& list = side == 1 ? units->redOnMap : units->blueOnMap;
  if (list.empty()) return nullptr;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->Get() == this) {
      ++it;
      return it == list.end() ? list.front().Get() : it->Get();
    }
  }
  return list.front().Get();
}

// ---------------------------------------------------------------------------
// State changes

void Unit::SetEndFlag(uint8_t value) {
  if (!InDeployment()) endFlag = value;
}

// Entrenchment is lost even in deployment, when the end flag stays as it was.
void Unit::EndAction() {
  if (!InDeployment()) endFlag = 1;
  entrenchment = 0;
  entrenchmentStarted = 0;
  // The map view lets go of the unit as on a right click, then the
  // selection is cleared.
  WindowMng* windows = WindowMng::GetInstance();
  if (windows->hexWindow != nullptr) windows->hexWindow->OnRightClick(nullptr);
  windows->selectedUnit = nullptr;
}

void Unit::SetDrawOffset(double x, double y) {
  drawOffsetX = x;
  drawOffsetY = y;
  if (link != nullptr && link->IsPassenger()) {
    link->drawOffsetX = 0.0;
    link->drawOffsetY = 0.0;
  }
}

// Changes only the hex pointers of the unit and its passenger; the unit list of the hex is left to
// PlaceOnHex.
void Unit::SetHex(MapChip* newHex) {
  hex = newHex;
  if (link != nullptr && link->IsPassenger()) link->hex = newHex;
}

void Unit::PlaceOnHex(MapChip* newHex) {
  // Must come before SetHex, which overwrites the pointer to the old hex. A null newHex takes the
  // unit off the map.
  if (hex != nullptr) hex->units.remove(this);
  SetHex(newHex);
  if (newHex != nullptr) newHex->units.push_back(this);
}

void Unit::OnHexEntered() {
  ++hexesMoved;
  entrenchment = 0;
  entrenchmentStarted = 0;
  if (link != nullptr && link->IsPassenger()) {
    link->entrenchment = 0;
    link->entrenchmentStarted = 0;
  }
  // For role 3 each hex entered uses up one step of the search radius, down to 0.
  if (ai && ai->role == 3) ai->searchRadius = std::max(ai->searchRadius - 1, 0);
}

void Unit::ClearMoveRange() {
  reachableHexes.clear();
  routeTarget = nullptr;
}

// The first call only marks the start of the stay. The second raises entrenchment to 1 and the
// sixth to 5, provided suppression allows it and the unit has a move allowance; entering a hex
// starts over.
void Unit::UpdateEntrenchment() {
  const int level = GetSuppressionLevel();
  const bool tooSuppressed = IsBeast() ? level >= 3 : level >= 2;
  const int full = (type != nullptr ? type->movePoints : 0) + GetMoveBonus();
  // A pinned unit digs no deeper, but its stay still counts from now on.
  if (entrenchmentStarted != 0 && full != 0 && !tooSuppressed) ++entrenchment;
  entrenchment = std::min(entrenchment, 5);
  entrenchmentStarted = 1;
}

// Two separate draws can lower the countdown by 2 in one call. With a loss rate of 0.4 the first
// needs a draw below 60; skill level 2 makes the second need one below 30.
void Unit::CountDownSetUp() {
  if (GetSuppressionLevel() >= 2) return;
  const int r = platform::GetRand(99);
  if ((1.0 - lossRate) * 100.0 > r) --setUpCountdown;
  if (platform::GetRand(99) < 15 * SkillLookup::GetSkillLevel(side, 2)) --setUpCountdown;
  setUpCountdown = std::max(setUpCountdown, 0);
}

// ---------------------------------------------------------------------------
// Tests

bool Unit::CanMove() const {
  if (movePoints == 0) return false;
  const int level = GetSuppressionLevel();
  // The same limits as in UpdateEntrenchment: beasts stop at level 3, others from level 2.
  if (IsBeast() ? level == 3 : level >= 2) return false;
  if (endFlag != 0 || attackingFlag != 0) return false;
  if (ai && ai->blocked != 0) return false;
  return true;
}

bool Unit::IsReactionTarget(const Unit* target) const {
  // An alerted unit skips the tests of class and distance altogether.
  if (alerted != 0) return true;
  // A target of class 2 needs bit value 4.
  if ((reactFlags & (1 << target->GetTargetClass())) == 0) return false;
  if (hex == nullptr || target->hex == nullptr) return false;
  return GetHexDistance(hex, target->hex) <= reactionDistance;
}

bool Unit::IsInCommandRange(const Unit* other) const {
  if (alive == 0 || other->alive == 0 || hex == nullptr || other->hex == nullptr) return false;
  if (GetSuppressionLevel() > 1) return false;
  int range = 0;
  // The highest rank flag held decides. Without one the range stays 0, which covers only the
  // unit's own hex unless the bonus below applies.
  if (commandRank & kRankHQ) {
    range = 9;
  } else if (commandRank & kRankCaptain) {
    range = 6;
  } else if (commandRank & kRankLeader) {
    range = 3;
  }
  auto linked = [](const Unit* u) {
    return (u->commandRank & (kRankHQ | kRankCaptain)) != 0 ||
           (u->type != nullptr && (u->type->features & kTelepathFeature) != 0);
  };
  // Both ends must qualify: a headquarters and a captain reach 9 + 3 = 12 hexes, while a leader
  // without the feature stays at 3.
  if (linked(this) && linked(other)) range += 3;
  if (GetHexDistance(hex, other->hex) > range) return false;
  // Type code 0 commands every category; other units command only their own.
  return GetTypeCode() == 0 || GetCategory() == other->GetCategory();
}
