/*
 * Records the effects of a phase and plays them back on copies of the units and hexes. Record
 * files effects under sequenceKey; at the phase change PrepareReplay turns them into the play list
 * and snapshots the field into the slot of the side now to move. StartReplay shows the other slot,
 * taken when the phase being replayed began, and each Step applies the next key's effects.
 * EndReplay puts back the log and scroll position that StartReplay saved. The slots follow
 * sideToMove, so it must be flipped before PrepareReplay and stay put during a replay.
 */
#include "flow/replay_mng.h"

#include <algorithm>

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/log_object.h"
#include "flow/operation_mng.h"
#include "flow/replay_map_chip.h"
#include "flow/replay_move.h"
#include "flow/replay_unit.h"
#include "media/screen_mng.h"
#include "ui/battle_windows.h"
#include "ui/object.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {

constexpr int kMapSide = 100;

// The combat records whose shots open a step: the marks of older lines go.
bool ShowsShot(const Effect& effect) {
  return effect.typeId == 24 || effect.typeId == 25 || effect.typeId == 27;
}

int SideToMove() {
  // Before the first phase sideToMove is 2, which counts as 0 here, so the result can always index
  // a two-slot array.
  return OperationMng::GetInstance()->sideToMove == 1 ? 1 : 0;
}

void ScrollMapTo(double x, double y) {
  ScreenMng* screen = ScreenMng::GetInstance();
  screen->scrollX = x;
  screen->scrollY = y;
  for (const sp<Window>& window : WindowMng::GetInstance()->windows) {
    if (window) window->OnScrolled();
  }
}

}  // namespace

ReplayMng* ReplayMng::GetInstance() {
  static ReplayMng instance;
  return &instance;
}

ReplayMng::ReplayMng() {
  Reset();
}

ReplayMng::~ReplayMng() = default;

int ReplayMng::ViewCopy() {
  // While side 0 moves, the play list holds side 1's phase, and slot 1 was filled when that phase
  // began.
  return 1 - SideToMove();
}

void ReplayMng::Reset() {
  active = 0;
  paused = 0;
  sequenceKey = 0;
  playKey = 0;
  frameCounter = 0;
  move = ReplayMove::GetInstance();
  move->Reset();
  combat.Reset(new ReplayCombat);
  units.clear();
  playEvents.clear();
  recordEvents.clear();
  resumeLogLines.clear();
  // Emptied in place: the map view's and the replay view's elements keep
  // their links to the hexes.
  if (chips.empty()) {
    chips.reserve(kChipCount);
    for (int i = 0; i < kChipCount; ++i) chips.emplace_back(new ReplayMapChip);
  }
  for (int i = 0; i < kChipCount; ++i) {
    ReplayMapChip& chip = *chips[static_cast<size_t>(i)];
    ReplayMapChip blank;
    // Only the two links survive the reset; the position is worked out again from the index, so
    // 205 is column 2, row 5, matching GetChip.
    blank.cell = chip.cell.Get();
    blank.mapChip = chip.mapChip.Get();
    blank.column = i / kMapSide;
    blank.row = i % kMapSide;
    chip = std::move(blank);
  }
}

void ReplayMng::Record(Effect* effect) {
  // sequenceKey is not advanced here: effects filed before it changes belong to one step. Step
  // counts up before it looks, so playback starts at key 1.
  recordEvents.emplace(sequenceKey, sp<Effect>(effect));
}

void ReplayMng::PrepareReplay() {
  playEvents = std::move(recordEvents);
  // A moved-from container may still hold something, so it is emptied explicitly before the new
  // phase records into it.
  recordEvents.clear();
  sequenceKey = 0;
  playKey = 0;
  frameCounter = 0;
  active = 0;
  SnapshotUnits();
  SnapshotChips();
  ClearShown();
}

void ReplayMng::SnapshotUnits() {
  const int c = SideToMove();
  UnitMng* unitMng = UnitMng::GetInstance();
  // A unit in none of the lists below (it has left the field) is not shown
  // from this phase's start on, rather than where an older snapshot had it.
  for (const sp<ReplayUnit>& copy : units) copy->effectiveCopy[c] = 0;
  auto take = [&](const std::list<sp<Unit>>& list, bool onMap) {
    for (const sp<Unit>& unit : list) {
      if (!unit) continue;
      ReplayUnit* copy = unit->replayUnit.Get();
      // The copy is made once and then reused, because its other slot still holds the snapshot
      // that the coming replay starts from.
      if (copy == nullptr) {
        sp<ReplayUnit> made(new ReplayUnit);
        made->unit = unit.Get();
        units.push_back(made);
        unit->replayUnit = made;
        copy = made.Get();
      }
      copy->facingCopy[c] = unit->facing;
      copy->searchPointCopy[c] = unit->searchPoint;
      copy->effectiveCopy[c] = unit->effective;
      copy->attackingFlag = 0;
      copy->endFlag = 0;
      // The destroyed keep the hex and the boarding of their last snapshot.
      if (!onMap) continue;
      const MapChip* hex = unit->hex;
      // A unit without a hex gets a null copy, and ApplyViewSnapshot then puts it on no hex.
      copy->hexCopy[c] = hex != nullptr
                             ? GetChip(static_cast<int>(hex->column), static_cast<int>(hex->row))
                             : nullptr;
      copy->passengerCopy[c] = unit->IsPassenger() ? 1 : 0;
    }
  };
  take(unitMng->OnMapList(0), true);
  take(unitMng->DestroyedList(0), false);
  take(unitMng->OnMapList(1), true);
  take(unitMng->DestroyedList(1), false);
}

void ReplayMng::SnapshotChips() {
  const int c = SideToMove();
  MapChipMng* map = MapChipMng::GetInstance();
  // The replay grid is fixed at 100 by 100 hexes; anything of a larger map beyond that is not
  // copied.
  const int columns = std::min(map->ColumnCount(), kMapSide);
  const int rows = std::min(map->RowCount(), kMapSide);
  for (int column = 0; column < columns; ++column) {
    for (int row = 0; row < rows; ++row) {
      const MapChip* live = map->GetChip(column, row).Get();
      ReplayMapChip* chip = GetChip(column, row);
      if (live == nullptr || chip == nullptr) continue;
      chip->mistCopy[c] = live->mist;
      chip->minesCopy[c] = live->mines;
      chip->minesKnownCopy[c][0] = live->minesKnown[0];
      chip->minesKnownCopy[c][1] = live->minesKnown[1];
    }
  }
}

void ReplayMng::StartReplay() {
  const ScreenMng* screen = ScreenMng::GetInstance();
  scrollX = screen->scrollX;
  scrollY = screen->scrollY;
  resumeScrollX = screen->scrollX;
  resumeScrollY = screen->scrollY;
  const LogWindow* log = GetLogWindow();
  resumeLogLines = log != nullptr ? log->lines : std::list<sp<Object>>();
  resumeLogMarks.clear();
  // The saved list shares its line objects with the log, so marks changed during the replay would
  // show in it too; they are kept apart. An empty line stores 0 to keep both lists in step.
  for (const sp<Object>& line : resumeLogLines) resumeLogMarks.push_back(line ? line->flag : 0);
  active = 1;
  frameCounter = 0;
  playKey = 0;
  paused = 0;
  ClearShown();
  ApplyViewSnapshot();
}

void ReplayMng::ApplyViewSnapshot() {
  const int v = ViewCopy();
  for (const sp<ReplayMapChip>& chip : chips) {
    chip->mines = chip->minesCopy[v];
    chip->minesKnown[0] = chip->minesKnownCopy[v][0];
    chip->minesKnown[1] = chip->minesKnownCopy[v][1];
    chip->mist = chip->mistCopy[v];
    // Emptied before the units are added again below; otherwise a second start would list each
    // unit twice on its hex.
    chip->unitsCopy[v].clear();
  }
  for (const sp<ReplayUnit>& unit : units) {
    unit->attackingFlag = 0;
    unit->endFlag = 0;
    unit->drawOffsetX = 0;
    unit->drawOffsetY = 0;
    unit->facing = unit->facingCopy[v];
    unit->hex = unit->hexCopy[v];
    unit->searchPoint = unit->searchPointCopy[v];
    unit->shown = unit->effectiveCopy[v];
    unit->passenger = unit->passengerCopy[v];
    if (unit->hex != nullptr) unit->hex->unitsCopy[v].push_back(unit);
  }
}

void ReplayMng::Step() {
  // A step begins only when the last one's movement has ended and its combat pictures are gone.
  if (paused != 0 || move->IsRunning() || (combat && !combat->objects.empty())) return;
  ++playKey;
  // With keys 1 and 4, the step after 1 looks for 2 and finds 4.
  auto first = playEvents.lower_bound(playKey);
  if (first == playEvents.end()) {
    EndReplay();
    return;
  }
  // Keys without events show nothing: the replay goes on at the next one
  // at once rather than spending a frame on each (a key far ahead in a
  // received file must not stall it).
  playKey = first->first;
  // The reaction-fire mark belongs to the step whose shots are over.
  if (combat) combat->markedUnit = nullptr;
  bool marksCleared = false;
  const auto last = playEvents.upper_bound(playKey);
  for (auto it = first; it != last; ++it) {
    Effect* effect = it->second.Get();
    if (effect == nullptr) continue;
    // The marks go once per step, just before the first shot is applied, so that marks set by the
    // shots of this step stay.
    if (!marksCleared && ShowsShot(*effect)) {
      if (LogWindow* log = GetLogWindow()) log->ClearAllMarks();
      marksCleared = true;
    }
    effect->Apply();
  }
}

void ReplayMng::EndReplay() {
  const bool wasActive = active != 0;
  active = 0;
  playKey = 0;
  frameCounter = 0;
  paused = 0;
  ClearShown();
  // Without a running replay the saved log and scroll position are not current, and restoring them
  // would overwrite the live ones.
  if (!wasActive) return;
  if (LogWindow* log = GetLogWindow()) {
    log->lines = std::move(resumeLogLines);
    auto mark = resumeLogMarks.begin();
    for (const sp<Object>& line : log->lines) {
      if (mark == resumeLogMarks.end()) break;
      // Lines and marks are walked together, so the mark advances for an empty line as well.
      if (line) line->flag = *mark;
      ++mark;
    }
    log->lineCount = static_cast<int>(log->lines.size());
    log->LayoutLines();
  }
  resumeLogLines.clear();
  resumeLogMarks.clear();
  // Goes through ScrollMapTo so that the open windows are told about the jump.
  ScrollMapTo(resumeScrollX, resumeScrollY);
}

void ReplayMng::ClearShown() {
  move->Reset();
  if (combat) combat->Clear();
}

ReplayMapChip* ReplayMng::GetChip(int column, int row) const {
  if (column < 0 || row < 0 || column >= kMapSide || row >= kMapSide) return nullptr;
  const size_t index = static_cast<size_t>(column) * kMapSide + static_cast<size_t>(row);
  // The size check covers a grid that has not been filled yet. Column 3, row 7 is entry 307.
  return index < chips.size() ? chips[index].Get() : nullptr;
}

void ReplayMng::DrawUnits(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                          double scrollY, double originX, double originY) const {
  for (const sp<ReplayUnit>& unit : units) {
    if (unit) {
      unit->Draw(firstColumn, firstRow, endColumn, endRow, scrollX, scrollY, originX, originY);
    }
  }
}
