/*
 * Plays recorded steps of a phase on the replay's own copies of units and hexes. Records name live
 * units and hexes; Apply finds their copies and then either changes fields there or launches a
 * shot into the replay's combat. A launched shot carries the record's results and fresh copies of
 * its log lines, and shows them itself when it lands. Without a ReplayCombat in ReplayMng no shot
 * is launched.
 */
#include "combat/replay_effects.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "combat/log.h"
#include "combat/log_mng.h"
#include "combat/log_object.h"
#include "combat/replay_graph_objects.h"
#include "flow/replay_combat.h"
#include "flow/replay_map_chip.h"
#include "flow/replay_mng.h"
#include "flow/replay_move.h"
#include "flow/replay_unit.h"
#include "media/screen_mng.h"
#include "ui/map_chip_object.h"

namespace {

constexpr double kMaxSpotLevel = 3.0;

// Null for a missing unit as well as for a missing copy, so callers test one pointer for both.
ReplayUnit* ReplayCopy(Unit* unit) {
  return unit != nullptr ? unit->GetReplayUnit().Get() : nullptr;
}

// The replay's hex at the live hex's column and row.
ReplayMapChip* ReplayHex(const MapChip* hex) {
  if (hex == nullptr) return nullptr;
  return ReplayMng::GetInstance()->GetChip(static_cast<int>(hex->column),
                                           static_cast<int>(hex->row));
}

Object* ReplayCell(const ReplayMapChip* chip) {
  return chip != nullptr ? chip->cell.Get() : nullptr;
}

// A null element counts as off the screen, so a caller about to centre the map must test for null
// itself.
bool IsOnScreen(const Object* element) {
  return element != nullptr && ScreenMng::GetInstance()->IsHexOnScreen(element->x, element->y);
}

// Fresh lines for one showing, each marked new, with copies of the stored
// pieces: the record keeps its own for the next showing and for the file.
std::list<sp<Object>> CopyLines(const std::list<sp<LogList>>& stored) {
  std::list<sp<Object>> lines;
  for (const sp<LogList>& line : stored) {
    if (!line) continue;
    sp<Object> copy(new LogObject);
    for (const sp<Log>& piece : line->pieces) {
      if (!piece) continue;
      // The pieces go straight into the list, so they keep their copied x places until the line's
      // first Layout.
      if (Log* made = piece->Copy()) copy->pieces.push_back(sp<Log>(made));
    }
    lines.push_back(copy);
  }
  return lines;
}

// The scale is a pointer into the weapon and is read at every draw, so the weapon must outlive the
// shot. The result sets are shared with the record; the log lines are not.
void Arm(ReplayShotObject* shot, const Effect& record) {
  if (Magic* weapon = record.magic) {
    shot->picture = weapon->picture;
    shot->boundDouble = &weapon->coefficient;
    shot->value = weapon->sound;
  }
  shot->resultSets = record.resultSets;
  shot->logLines = CopyLines(record.logLines);
}

// A recorded aimed shot flies again from the firing unit's replayed hex to
// its target's.
void ShowRecordedShot(const Effect& record, bool reaction) {
  ReplayUnit* target = ReplayCopy(record.unit);
  ReplayUnit* firing = ReplayCopy(record.secondUnit);
  if (target == nullptr || firing == nullptr) return;
  Object* from = ReplayCell(firing->hex);
  Object* to = ReplayCell(target->hex);
  if (from == nullptr || to == nullptr) return;
  ReplayMng* replay = ReplayMng::GetInstance();
  if (!replay->combat) return;
  auto* shot = new ReplayCombatGraphObject;
  sp<Object> held(shot);
  replay->combat->AddObject(held);
  // The mark goes to the target of a reaction shot; an ordinary shot leaves an earlier mark as it
  // is.
  if (reaction) replay->combat->markedUnit = record.unit->GetReplayUnit();
  shot->Aim(from->x, from->y, to);
  Arm(shot, record);
  // target->hex is not null here, since its cell was found above.
  if (MapChip* live = target->hex->mapChip.Get()) live->CenterMapView();
  replay->frameCounter = 0;
}

// Empties the stored lines but leaves them in the list. Lines on the panel hold their own
// references to pieces and stay whole.
void ReleaseLines(std::list<sp<LogList>>& lines) {
  for (const sp<LogList>& line : lines) {
    if (line) line->pieces.clear();
  }
}

}  // namespace

RemoveReplayObjectEffect::RemoveReplayObjectEffect() {
  typeId = 14;
}

// With no combat left by the time this runs, there is nothing to remove from.
void RemoveReplayObjectEffect::Apply() {
  if (ReplayCombat* combat = ReplayMng::GetInstance()->combat.Get()) combat->RemoveObject(object);
}

RegisterReplayMoveEffect::RegisterReplayMoveEffect() {
  typeId = 22;
}

// Replaces whatever move the single ReplayMove held. Hexes the replay has no copy of are left out
// of the route.
void RegisterReplayMoveEffect::Apply() {
  ReplayMove* move = ReplayMove::GetInstance();
  move->unit = unit != nullptr ? unit->GetReplayUnit() : wp<ReplayUnit>();
  move->route.clear();
  MapChip* last = nullptr;
  for (MapChip* step : route) {
    ReplayMapChip* chip = ReplayHex(step);
    if (chip == nullptr) continue;
    move->route.push_back(chip);
    last = step;
  }
  // Index 0 is the hex being left, so the first step goes to index 1.
  move->next = 1;
  // A step needs the hex left and the hex entered.
  if (move->route.size() < 2) move->unit = nullptr;
  if (flag == 1 && last != nullptr) {
    const MapChipObject* element = last->GetMapChipObject();
    if (element != nullptr && !IsOnScreen(element)) last->CenterMapView();
  }
}

SetReplaySearchPointEffect::SetReplaySearchPointEffect() {
  typeId = 23;
}

void SetReplaySearchPointEffect::Apply() {
  ReplayUnit* copy = ReplayCopy(unit);
  // A spot level from a file is 0 to 3; anything else would be truncated
  // into a name or a picture later.
  if (copy == nullptr || !std::isfinite(value)) return;
  // 4.5 becomes 3 and -1 becomes 0; fractions in between stay. An infinite value never gets here,
  // so it leaves the old level.
  copy->searchPoint = std::clamp(value, 0.0, kMaxSpotLevel);
}

RegisterReplayInterruptEffect::RegisterReplayInterruptEffect() {
  typeId = 24;
}

void RegisterReplayInterruptEffect::Apply() {
  ShowRecordedShot(*this, true);
}

void RegisterReplayInterruptEffect::Release() {
  ReleaseLines(logLines);
}

RegisterReplayActiveCombatEffect::RegisterReplayActiveCombatEffect() {
  typeId = 25;
}

void RegisterReplayActiveCombatEffect::Apply() {
  ShowRecordedShot(*this, false);
}

void RegisterReplayActiveCombatEffect::Release() {
  ReleaseLines(logLines);
}

RegisterReplayDirectAttackCombatEffect::RegisterReplayDirectAttackCombatEffect() {
  typeId = 26;
}

// Recorded only: replaying it shows nothing.
void RegisterReplayDirectAttackCombatEffect::Apply() {}

void RegisterReplayDirectAttackCombatEffect::Release() {
  ReleaseLines(logLines);
}

RegisterReplayBombardmentCombatEffect::RegisterReplayBombardmentCombatEffect() {
  typeId = 27;
}

// A shell falls again from its start point onto the replayed hex.
void RegisterReplayBombardmentCombatEffect::Apply() {
  Object* to = ReplayCell(ReplayHex(hex));
  ReplayMng* replay = ReplayMng::GetInstance();
  if (to == nullptr || !replay->combat) return;
  auto* shell = new ReplayBombardmentGraphObject;
  sp<Object> held(shell);
  replay->combat->AddObject(held);
  shell->Aim(point.x, point.y, to);
  Arm(shell, *this);
  // Arm has just put the weapon's sound here and param has to replace it, so this must follow Arm.
  shell->value = param;
  if (!IsOnScreen(to)) hex->CenterMapView();
  replay->frameCounter = 0;
  // Called without a record, this puts its line on the panel at launch, while the stored lines
  // wait for the landing.
  AddHexAttackLogLine(secondUnit, hex, magic);
}

void RegisterReplayBombardmentCombatEffect::Release() {
  ReleaseLines(logLines);
}

SetCurrentReplayCombatGraphObjectEffect::SetCurrentReplayCombatGraphObjectEffect() {
  typeId = 32;
}

// Once this has run, other aimed shots stand still and the named one may land.
void SetCurrentReplayCombatGraphObjectEffect::Apply() {
  if (ReplayCombat* combat = ReplayMng::GetInstance()->combat.Get()) combat->current = object.Get();
}

RegisterReplayPlaceMine::RegisterReplayPlaceMine() {
  typeId = 40;
}

void RegisterReplayPlaceMine::Apply() {
  ReplayMapChip* chip = ReplayHex(hex);
  if (chip == nullptr) return;
  // A count from a file may be anything: no overflow.
  const long long mines = static_cast<long long>(chip->mines) + param;
  // param is a change, not the new count: 2 mines and a param of 3 give 5.
  chip->mines = static_cast<int>(std::clamp<long long>(mines, INT_MIN, INT_MAX));
}

RegisterChangeAttackingFlag::RegisterChangeAttackingFlag() {
  typeId = 41;
}

// The flag goes to the replay copy only; the live unit is not touched.
void RegisterChangeAttackingFlag::Apply() {
  if (ReplayUnit* copy = ReplayCopy(unit)) copy->attackingFlag = flag;
}

RegisterChangeEndFlag::RegisterChangeEndFlag() {
  typeId = 42;
}

void RegisterChangeEndFlag::Apply() {
  if (ReplayUnit* copy = ReplayCopy(unit)) copy->endFlag = flag;
}

SetPassengerFlagEffect::SetPassengerFlagEffect() {
  typeId = 44;
}

void SetPassengerFlagEffect::Apply() {
  if (ReplayUnit* copy = ReplayCopy(unit)) copy->passenger = flag;
}
