/*
 * Holds the units of a battle in lists by side, rank and fate, and moves them between these as
 * they are created, arrive, die or retreat. Armies are built from formations, while reinforcements
 * wait in a list of their own until their turn. PreparePhase opens a phase: it rebuilds the
 * command links first, because the recovery of suppression reads them, and then refreshes the
 * moving side and the other side by different rules. Removal looks up the shared pointer in the
 * map list before taking the unit out, and also clears hexes and booked combats. Lookups and value
 * sums walk the same lists.
 */
#include "battlefield/unit_mng.h"

#include <algorithm>
#include <numbers>

#include "ai/ai_mng.h"
#include "ai/unit_ai.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "flow/formation_mng.h"
#include "flow/game_mode.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/scenario_selection.h"
#include "flow/skill_lookup.h"
#include "platform/platform.h"

namespace {

bool InDeployment() {
  return OperationMng::GetInstance()->deploying != 0;
}

// The exit is only requested, so control returns to the lookup, which hands back an empty pointer
// that its callers have to test.
void ReportMissingUnit() {
  platform::ShowMessageBox("指定されたユニットが見つかりませんでした。", "");
  ProgressMng::GetInstance()->RequestExit();
}

// An alerted unit the enemy no longer sees may calm down.
void CalmDown(Unit* unit) {
  // With experience 3, three of the ten possible draws calm the unit; from 10 upwards every draw
  // does.
  if (unit->alerted != 0 && unit->searchPoint < 1 && platform::GetRand(9) < unit->GetExperience()) {
    unit->alerted = 0;
  }
}

// Even an unlinked unit sheds 15 percent. A command link of 2 with skill level 1 leaves a factor
// of 0.475, so 40 falls to 19. The skill counts only for type code 1.
void RecoverSuppression(Unit* unit, int skill) {
  const int s = unit->GetTypeCode() == 1 ? skill : 0;
  unit->suppression *= 1.0 - 0.15 * (unit->commandLink + 1) - 0.075 * s;
}

}  // namespace

UnitMng* UnitMng::GetInstance() {
  static UnitMng instance;
  return &instance;
}

// The lists are still empty here, so this first Reset does not touch the map's grid.
UnitMng::UnitMng() {
  Reset();
}
UnitMng::~UnitMng() = default;

void UnitMng::Reset() {
  nextId = 0;
  // The hexes outlive the units: their unit lists must not keep the dead. A
  // hex is read, never a unit's own hex pointer (a replaced map's is gone).
  if (!blueOnMap.empty() || !redOnMap.empty() || !reinforcements.empty()) {
    for (const sp<MapChip>& hex : MapChipMng::GetInstance()->grid) {
      if (hex) hex->units.clear();
    }
  }
  // Units point at one another with plain pointers, so the lists are emptied together; dropping
  // only some could leave a link to a unit that is gone.
  for (auto* list :
       {&blueOnMap, &blueHQ, &blueCaptains, &blueLeaders, &blueDestroyed, &redOnMap, &redHQ,
        &redCaptains, &redLeaders, &redDestroyed, &reinforcements, &retreatedUnits}) {
    list->clear();
  }
  savePending = 0;
  postLoadPending = 0;
  // The index holds shared pointers too and would otherwise keep the old units alive.
  idIndex.clear();
  indexActive = false;
}

bool UnitMng::IsPBEMGame() const {
  sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode();
  // Without a game mode the answer is false.
  return mode && mode->GetKind() == 2;
}

// ---------------------------------------------------------------------------
// Armies and reinforcements

// One army into a side's lists: the units of every formation line in map
// order, captains first, then leaders; headquarters by their type.
void UnitMng::CreateArmy(const std::map<int, sp<Formation>>& lines, int listSide, int side,
                         double facing) {
  for (const auto& [catalogueId, formation] : lines) {
    if (!formation || formation->unit == nullptr) continue;
    // Ranks are handed out from the start of the line: of 5 units with 1 captain and 2 leaders,
    // the first is the captain, the next two are leaders and the last two have no rank.
    int captains = formation->captains;
    int leaders = formation->leaders;
    for (int i = 0; i < formation->count; ++i) {
      sp<Unit> unit(new Unit);
      unit->type = formation->unit;
      unit->movePoints = unit->type->movePoints;
      unit->men = unit->type->men;
      unit->side = side;
      unit->facing = facing;
      unit->picture = unit->SelectUnitImage();
      // `listSide` picks the lists while `side` goes into the unit itself; the two come from the
      // caller separately.
      OnMapList(listSide).push_back(unit);
      if (captains > 0) {
        unit->commandRank |= kRankCaptain;
        CaptainList(listSide).push_back(unit);
        --captains;
      } else if (leaders > 0) {
        unit->commandRank |= kRankLeader;
        LeaderList(listSide).push_back(unit);
        --leaders;
      }
      // Independent of the ranks above, so a headquarters may be a captain or leader as well and
      // then stands in both lists.
      if (unit->type->type == 0) {
        unit->commandRank |= kRankHQ;
        HQList(listSide).push_back(unit);
      }
    }
  }
}

// The local army goes into the lists of side 0, whatever side the player has.
void UnitMng::CreateFromFormations() {
  CreateArmy(FormationMng::GetInstance()->formations, 0, PlayerMng::GetInstance()->side, 0.0);
}

// The opponent's army fills the lists of side 0 and the local one those of side 1, turned by half
// a circle to face the other way.
void UnitMng::CreatePBEMArmies() {
  CreateArmy(ScenarioSelection::GetInstance()->armyList, 0, OpponentPlayer::GetInstance()->side,
             0.0);
  CreateArmy(FormationMng::GetInstance()->formations, 1, PlayerMng::GetInstance()->side,
             std::numbers::pi);
}

void UnitMng::AddToKindLists(const sp<Unit>& unit) {
  if (unit->commandRank & kRankHQ) HQList(unit->side).push_back(unit);
  if (unit->commandRank & kRankCaptain) CaptainList(unit->side).push_back(unit);
  if (unit->commandRank & kRankLeader) LeaderList(unit->side).push_back(unit);
}

void UnitMng::ArriveReinforcements() {
  OperationMng* operation = OperationMng::GetInstance();
  const int side = operation->sideToMove;
  // Two phases make one turn: phases 1 and 2 are turn 1 for side 0 and side 1, phases 3 and 4 are
  // turn 2. The match must be exact, so a unit whose turn has passed is not picked up later.
  const int turn = side == 0 ? (operation->phase + 1) / 2 : operation->phase / 2;
  for (auto it = reinforcements.begin(); it != reinforcements.end();) {
    const sp<Unit> unit = *it;
    if (unit->side != side || unit->arrivalTurn != turn) {
      ++it;
      continue;
    }
    unit->deployed = 1;
    // A passenger joins the map list but not the hex's unit list, the same rule that LoadPassenger
    // follows.
    if (!unit->IsPassenger() && unit->hex != nullptr) unit->hex->units.push_back(unit.Get());
    OnMapList(unit->side).push_back(unit);
    AddToKindLists(unit);
    // The erase yields the next position, so the loop advances the iterator itself only for units
    // that stay.
    it = reinforcements.erase(it);
  }
}

void UnitMng::FinishDeployment() {
  for (auto& unit : blueOnMap) unit->deployed = 1;
  for (auto& unit : redOnMap) unit->deployed = 1;
}

// ---------------------------------------------------------------------------
// Phase refresh and command links

void UnitMng::RefreshSideToMove(Unit* unit, int skill) {
  unit->attackingFlag = 0;
  if (!InDeployment()) unit->endFlag = 0;
  unit->hexesMoved = 0;
  unit->movePoints = (unit->type != nullptr ? unit->type->movePoints : 0) + unit->GetMoveBonus();
  unit->DecaySearchPoint();
  // Recovery comes before the test for 60. Without link or skill, 65 drops to 55.25 and the unit
  // may act, while 75 drops to 63.75 and its phase is over before it starts.
  RecoverSuppression(unit, skill);
  if (unit->suppression >= 60 && !InDeployment()) unit->endFlag = 1;
  unit->searchMemory.clear();
  unit->fireSignature = 0;
  // Follows the decay of the search point, so a unit that has just slipped from view can calm down
  // in the same phase.
  CalmDown(unit);
  unit->CountDownSetUp();
  if (unit->ai) {
    unit->ai->threatened = 0;
    unit->ai->blocked = 0;
  }
}

void UnitMng::RefreshOtherSide(Unit* unit, int skill) {
  unit->attackingFlag = 0;
  if (!InDeployment()) unit->endFlag = 0;
  unit->UpdateEntrenchment();
  const int enemy = unit->side == 1 ? 0 : 1;
  // Counts the enemy's sight on the unit's hex; a unit without a hex is not taken as unseen.
  const bool unseen =
      unit->hex != nullptr &&
      LOSMng::GetInstance()->GetSightCount(enemy, HexIndex(static_cast<int>(unit->hex->column),
                                                           static_cast<int>(unit->hex->row))) <= 0;
  const bool hidden = unit->IsPassenger() && unit->link->type != nullptr &&
                      (unit->link->type->features & kClosedTransportFeature) != 0;
  // Being out of sight or inside a closed transport wipes out what the enemy knew. This precedes
  // CalmDown, which needs a search point below 1.
  if (unseen || hidden) unit->searchPoint = 0;
  RecoverSuppression(unit, skill);
  unit->searchMemory.clear();
  CalmDown(unit);
}

// The links must come first: both refreshes recover suppression by `commandLink`, and old values
// would give the wrong rate.
void UnitMng::PreparePhase() {
  UpdateCommandLinks();
  const int side = OperationMng::GetInstance()->sideToMove == 1 ? 1 : 0;
  const int other = 1 - side;
  const int moverSkill = SkillLookup::GetSkillLevel(side, 0);
  for (auto& unit : OnMapList(side)) RefreshSideToMove(unit.Get(), moverSkill);
  AIMng::GetInstance()->ClearBombardmentScores();
  const int otherSkill = SkillLookup::GetSkillLevel(other, 0);
  for (auto& unit : OnMapList(other)) RefreshOtherSide(unit.Get(), otherSkill);
}

// `commandLink` counts the steps of the chain below a headquarters: up to 1 for a captain, 2 for a
// leader and 3 for a unit without rank. Each stage reads the links set by the one before, so the
// order of captains, leaders and the rest has to stay.
void UnitMng::LinkCaptainsAndLeaders(std::list<sp<Unit>>& hqs, std::list<sp<Unit>>& captains,
                                     std::list<sp<Unit>>& leaders, std::list<sp<Unit>>& onMap) {
  for (auto& captain : captains) {
    for (auto& hq : hqs) {
      if (hq->IsInCommandRange(captain.Get())) {
        captain->commandLink = 1;
        break;
      }
    }
  }
  for (auto& leader : leaders) {
    for (auto& captain : captains) {
      if (captain->IsInCommandRange(leader.Get())) {
        // A captain without a link still gives 1; one linked to a headquarters gives 2, the most a
        // leader can have, and the search stops.
        leader->commandLink = captain->commandLink + 1;
        if (leader->commandLink == 2) break;
      }
    }
    if (leader->commandLink == 2) continue;
    for (auto& hq : hqs) {
      if (hq->IsInCommandRange(leader.Get())) {
        leader->commandLink = 1;
        break;
      }
    }
  }
  for (auto& unit : onMap) {
    if (unit->commandRank != 0) continue;
    for (auto& leader : leaders) {
      if (leader->IsInCommandRange(unit.Get())) {
        unit->commandLink = leader->commandLink + 1;
        if (unit->commandLink == 3) break;
      }
    }
    if (unit->commandLink == 3) continue;
    for (auto& captain : captains) {
      if (captain->IsInCommandRange(unit.Get())) {
        unit->commandLink = captain->commandLink + 1;
        if (unit->commandLink == 2) break;
      }
    }
    for (auto& hq : hqs) {
      if (hq->IsInCommandRange(unit.Get())) {
        unit->commandLink = 1;
        break;
      }
    }
  }
}

void UnitMng::UpdateCommandLinks() {
  // The linking below writes only to units in range, so one that has moved out would keep its old
  // link without this.
  for (auto& unit : blueOnMap) unit->commandLink = 0;
  for (auto& unit : redOnMap) unit->commandLink = 0;
  LinkCaptainsAndLeaders(blueHQ, blueCaptains, blueLeaders, blueOnMap);
  LinkCaptainsAndLeaders(redHQ, redCaptains, redLeaders, redOnMap);
}

void UnitMng::CheckInterruptFire(Unit* actor) {
  // A copy: a reaction that destroys a unit changes the list meanwhile.
  const std::list<sp<Unit>> enemies = OnMapList(actor->side == 1 ? 0 : 1);
  // Whether a unit reacts is decided in TryInterruptFire, which queues its shot in CombatMng.
  for (const sp<Unit>& unit : enemies) unit->TryInterruptFire(actor);
}

// ---------------------------------------------------------------------------
// Removal, retreat and lookups

void UnitMng::RemoveFromFirstRankList(const sp<Unit>& unit) {
  std::list<sp<Unit>>* list = nullptr;
  if (unit->commandRank & kRankHQ) {
    list = &HQList(unit->side);
  } else if (unit->commandRank & kRankCaptain) {
    list = &CaptainList(unit->side);
  } else if (unit->commandRank & kRankLeader) {
    list = &LeaderList(unit->side);
  }
  if (list != nullptr) list->remove(unit);
}

void UnitMng::RemoveDestroyedUnit(Unit* unit) {
  // A null hex marks a unit that has already left the map, so a second removal of the same unit
  // ends here.
  if (unit == nullptr || unit->hex == nullptr) return;
  // Keeps the unit alive while the lists let go of it, since `unit` is used to the end.
  sp<Unit> held = GetSharedUnit(unit);
  if (!held) return;
  if (unit->link != nullptr) {
    if (unit->IsPassenger()) {
      // The transport is reached through the passenger's own link, so its end must be cleared
      // first.
      unit->link->link = nullptr;
      unit->link = nullptr;
    } else {
      // The enemy does not get to fire at a transport that is already gone.
      unit->UnloadPassenger(false);
    }
  }
  unit->searchMemory.clear();
  unit->alive = 0;
  CombatMng::GetInstance()->CancelBooking(unit);
  // The hex has to drop the unit before the pointer to it is cleared, and the unloading above
  // needs that hex too.
  unit->hex->units.remove(unit);
  unit->hex = nullptr;
  OnMapList(unit->side).remove(held);
  DestroyedList(unit->side).push_back(held);
  RemoveFromFirstRankList(held);
}

void UnitMng::RetreatUnit(Unit* unit) {
  if (unit == nullptr || unit->hex == nullptr) return;
  sp<Unit> held = GetSharedUnit(unit);
  if (!held) return;
  // Unlike a destroyed transport, a retreating one takes its passenger along. Both end up in
  // `retreatedUnits` with their link kept.
  if (unit->link != nullptr && !unit->IsPassenger()) {
    Unit* passenger = unit->link;
    if (sp<Unit> carried = GetSharedUnit(passenger)) {
      passenger->searchMemory.clear();
      CombatMng::GetInstance()->CancelBooking(passenger);
      passenger->retreated = 1;
      // No hex list needs changing here, because a carried unit is not in one.
      passenger->hex = nullptr;
      OnMapList(passenger->side).remove(carried);
      retreatedUnits.push_back(carried);
      RemoveFromFirstRankList(carried);
    }
  }
  unit->searchMemory.clear();
  CombatMng::GetInstance()->CancelBooking(unit);
  unit->retreated = 1;
  unit->hex->units.remove(unit);
  unit->hex = nullptr;
  OnMapList(unit->side).remove(held);
  retreatedUnits.push_back(held);
  RemoveFromFirstRankList(held);
}

// Appends to whatever `out` already holds. Passengers are passed over, since only their transport
// can be seen.
void UnitMng::CollectVisibleEnemies(const Unit* unit, std::list<Unit*>* out) const {
  if (unit->hex == nullptr) return;
  const std::list<sp<Unit>>& enemies = unit->side == 1 ? blueOnMap : redOnMap;
  for (const sp<Unit>& enemy : enemies) {
    if (enemy->hex == nullptr || enemy->IsPassenger()) continue;
    if (unit->hex->IsHexVisible(static_cast<int>(enemy->hex->column),
                                static_cast<int>(enemy->hex->row))) {
      out->push_back(enemy.Get());
    }
  }
}

// Searches only the map list of the unit's side. Asking for a reinforcement or a unit already
// removed therefore reports it missing and requests the exit.
sp<Unit> UnitMng::GetSharedUnit(const Unit* unit) {
  for (const sp<Unit>& held : OnMapList(unit->side)) {
    if (held.Get() == unit) return held;
  }
  ReportMissingUnit();
  return sp<Unit>();
}

// The index is a snapshot: once it is active FindUnitById looks nowhere else, so a unit added
// afterwards is not found until it is rebuilt. The lists are taken in the same order as in the
// plain search, so a duplicate id gives the same unit either way.
void UnitMng::BuildIdIndex() {
  idIndex.clear();
  for (auto* list :
       {&blueOnMap, &redOnMap, &reinforcements, &blueDestroyed, &redDestroyed, &retreatedUnits}) {
    for (const sp<Unit>& unit : *list) idIndex.emplace(unit->id, unit);  // first one wins
  }
  indexActive = true;
}

sp<Unit> UnitMng::FindUnitById(int id) {
  if (indexActive) {
    auto it = idIndex.find(id);
    if (it != idIndex.end()) return it->second;
  } else {
    for (auto* list :
         {&blueOnMap, &redOnMap, &reinforcements, &blueDestroyed, &redDestroyed, &retreatedUnits}) {
      for (const sp<Unit>& unit : *list) {
        if (unit->id == id) return unit;
      }
    }
  }
  ReportMissingUnit();
  return sp<Unit>();
}

// ---------------------------------------------------------------------------
// Lost and total values

double UnitMng::CalcBlueLostValue() {
  // Units on the map count by their loss rate, destroyed ones in full: a cost of 100 at a rate of
  // 0.25 adds 25. Every unit in these lists must have a type.
  double lost = 0.0;
  for (auto& u : blueOnMap) lost += u->type->cost * u->lossRate;
  for (auto& u : blueDestroyed) lost += u->type->cost;
  // Both sides share this list, hence the test of the side.
  for (auto& u : retreatedUnits) {
    if (u->side == 0) lost += u->type->cost * u->lossRate;
  }
  // The sum is also stored in the member, which keeps this value until the next call.
  return blueLost = lost;
}

double UnitMng::CalcRedLostValue() {
  double lost = 0.0;
  for (auto& u : redOnMap) lost += u->type->cost * u->lossRate;
  for (auto& u : redDestroyed) lost += u->type->cost;
  for (auto& u : retreatedUnits) {
    if (u->side == 1) lost += u->type->cost * u->lossRate;
  }
  return redLost = lost;
}

// Full cost regardless of losses, over the same lists as the lost value, so the two can be
// compared. Reinforcements count only once they have arrived.
int UnitMng::CalcBlueTotalValue() {
  int total = 0;
  for (auto& u : blueOnMap) total += u->type->cost;
  for (auto& u : blueDestroyed) total += u->type->cost;
  for (auto& u : retreatedUnits) {
    if (u->side == 0) total += u->type->cost;
  }
  return blueTotal = total;
}

int UnitMng::CalcRedTotalValue() {
  int total = 0;
  for (auto& u : redOnMap) total += u->type->cost;
  for (auto& u : redDestroyed) total += u->type->cost;
  for (auto& u : retreatedUnits) {
    if (u->side == 1) total += u->type->cost;
  }
  return redTotal = total;
}
