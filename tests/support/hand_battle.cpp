/*
 * Plays one side of a battle one gesture at a time. Act looks at the managers' current state, does
 * at most one thing through the HandPlayer and returns, so each later step rests on what the
 * previous click really changed. Deployment goes to Deploy, the side's own phases to PlayPhase,
 * which walks through moving, firing, executing and ending. unitIndex_ remembers between calls
 * which unit was reached, and tries_ counts gestures without success, so a click that has no
 * effect ends in Fail and not in an endless loop.
 */
#include "support/hand_battle.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <list>
#include <vector>

#include "ai/ai_mng.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "support/hand_player.h"
#include "ui/map_chip_object.h"
#include "ui/map_orders.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace vhtest {

namespace {

// Icon captions are matched as whole strings, so these must equal what the icons carry.
constexpr const char* kFinishBattle = "戦闘終了";
constexpr const char* kFinishDeploy = "配置終了";
constexpr const char* kExecute = "戦闘実行";
constexpr const char* kTurnEnd = "ターンエンド";
constexpr int kMostTries = 4;  // gestures tried for one selection or one icon

std::string HexName(const MapChip* hex) {
  return "(" + std::to_string(hex->column) + "," + std::to_string(hex->row) + ")";
}

// With `own` true this asks for one of the side's units, with false for one of the other side's; a
// hex that shows no unit gives false either way.
bool ShowsUnitOf(const MapChip* hex, int side, bool own) {
  const Unit* unit = hex->GetFirstShownUnit();
  return unit != nullptr && (unit->side == side) == own;
}

// The objective the side does not own nearest the hex; with none left to
// take, the nearest enemy the side can see, else the middle of the map.
MapChip* Goal(int side, const MapChip* from) {
  MapChip* best = nullptr;
  int bestDistance = INT_MAX;
  auto nearer = [&](MapChip* hex) {
    const int d = GetHexDistance(from, hex);
    // Strict comparison: of two equally near hexes the first one listed wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = hex;
    }
  };
  for (const sp<MapChip>& hex : MapChipMng::GetInstance()->objectives) {
    if (hex && hex->objective && hex->objective->owner != side) nearer(hex.Get());
  }
  if (best != nullptr) return best;
  for (const sp<Unit>& enemy : UnitMng::GetInstance()->OnMapList(1 - side)) {
    // An enemy counts only when it is the unit its hex shows; one that is hidden or lies under
    // another is passed over.
    if (enemy && enemy->hex != nullptr && enemy->hex->GetFirstShownUnit() == enemy.Get()) {
      nearer(enemy->hex);
    }
  }
  if (best != nullptr) return best;
  MapChipMng* map = MapChipMng::GetInstance();
  // A map of 20 columns and 15 rows gives chip (10,7).
  return map->GetChip(map->ColumnCount() / 2, map->RowCount() / 2).Get();
}

// Mage artillery (type codes 6 and 7) fires only by bombardment, which this
// player leaves alone: a click on an enemy books nothing for it.
bool IsMageArtillery(const Unit* unit) {
  const int code = unit->GetTypeCode();
  return code == 6 || code == 7;
}

// The first spotted enemy in reach that a click on its hex would fire at.
Unit* TargetOf(const Unit* unit) {
  // A unit whose attackingFlag is set gets no target, which is also how FireNextUnit steps past
  // it.
  if (unit->alive == 0 || unit->endFlag != 0 || unit->attackingFlag != 0 || IsMageArtillery(unit)) {
    return nullptr;
  }
  std::list<Unit*> enemies;
  UnitMng::GetInstance()->CollectVisibleEnemies(unit, &enemies);
  for (Unit* enemy : enemies) {
    if (enemy->alive == 0 || enemy->hex == nullptr) continue;
    Unit* shown = enemy->hex->GetFirstShownUnit();
    // The click lands on the hex and not on a chosen unit, so the shown unit is the one tested and
    // returned; it may differ from the enemy that led here.
    if (shown != nullptr && shown->side != unit->side && shown->alive != 0 &&
        unit->CanAttack(shown)) {
      return shown;
    }
  }
  return nullptr;
}

// The hex is required because Select picks a unit by clicking where it stands.
bool Placeable(const Unit* unit) {
  return unit->alive != 0 && unit->deployed == 0 && !unit->IsPassenger() && unit->hex != nullptr;
}

bool OnObjective(const Unit* unit) {
  return unit->hex != nullptr && unit->hex->objective;
}

// Columns outermost, then rows: std::min_element in Deploy keeps the first of equals, so ties go
// to the lowest column, then the lowest row.
std::vector<MapChip*> DeploymentArea(int side) {
  MapChipMng* map = MapChipMng::GetInstance();
  std::vector<MapChip*> area;
  for (int x = 0; x < map->ColumnCount(); ++x) {
    for (int y = 0; y < map->RowCount(); ++y) {
      MapChip* hex = map->GetChip(x, y).Get();
      if (hex != nullptr && hex->owner == side) area.push_back(hex);
    }
  }
  return area;
}

bool StackListShows(const Unit* unit) {
  const Window* list = WindowMng::GetInstance()->stackWindow;
  if (list == nullptr) return false;
  for (const sp<Object>& picture : list->children) {
    if (picture && picture->unit == unit) return true;
  }
  return false;
}

}  // namespace

bool BattleBusy() {
  AIMng* ai = AIMng::GetInstance();
  return MoveMng::GetInstance()->IsMoving() || ai->active != 0 || ai->IsWaiting() ||
         !ProgressMng::GetInstance()->deferredQueue.empty();
}

bool HandBattle::Act(int frame) {
  WindowMng* windows = WindowMng::GetInstance();
  OperationMng* operation = OperationMng::GetInstance();
  if (!operation->operation || windows->hexWindow == nullptr) return false;
  // Tested before BattleBusy, so a message is clicked away even while the battle is busy.
  if (windows->messageWindow != nullptr) return hand_->ClickMessage();
  if (windows->menuWindow == nullptr || BattleBusy()) return false;
  if (operation->battleFinished != 0) {
    if (operation->grade == 0 || finished) return false;  // still counting, or taken
    if (ClosePopUp()) return true;
    if (SelectedUnit() != nullptr) return hand_->RightClickPanel();
    grade = operation->grade;
    finishFrame = frame;
    // The click's result decides: without the icon on screen the hand fails and `finished` stays
    // false.
    finished = hand_->ClickIcon(kFinishBattle);
    return true;
  }
  if (operation->deploying != 0) return Deploy();
  if (operation->sideToMove != side_) return false;
  // phaseSeen_ starts at -1, so the side's first phase is set up here too. A passive player begins
  // at Ending and so skips moving and firing.
  if (operation->phase != phaseSeen_) {
    phaseSeen_ = operation->phase;
    stage_ = attacking_ ? Stage::Moving : Stage::Ending;
    unitIndex_ = 0;
    tries_ = 0;
  }
  return PlayPhase();
}

// A unit list left open lies over the map: a right click on it closes it.
bool HandBattle::ClosePopUp() {
  WindowMng* windows = WindowMng::GetInstance();
  if (windows->stackWindow != nullptr) {
    return hand_->RightClickWindow(windows->stackWindow, "the unit list");
  }
  if (windows->combatStackWindow != nullptr) {
    return hand_->RightClickWindow(windows->combatStackWindow, "the unit list");
  }
  return false;
}

// phaseSeen_ must match the current phase, because stage_ still reads Ending from the last phase
// until Act has looked at the new one.
bool HandBattle::AtPhaseEnd() const {
  const OperationMng* operation = OperationMng::GetInstance();
  const WindowMng* windows = WindowMng::GetInstance();
  return stage_ == Stage::Ending && phaseSeen_ == operation->phase &&
         operation->sideToMove == side_ && operation->deploying == 0 && !BattleBusy() &&
         SelectedUnit() == nullptr && windows->stackWindow == nullptr &&
         windows->combatStackWindow == nullptr && windows->messageWindow == nullptr;
}

// Each call makes at most one gesture and returns false; the caller ends its step there and asks
// again later, until the unit is selected with no list open. When the click on the hex opens a
// list, the steps are: click the hex, click the picture, close the list. With kMostTries at 4, the
// fifth call without success fails.
bool HandBattle::Select(Unit* unit) {
  const bool listed = StackListShows(unit);
  if (SelectedUnit() == unit && !listed && WindowMng::GetInstance()->stackWindow == nullptr &&
      WindowMng::GetInstance()->combatStackWindow == nullptr) {
    return true;
  }
  if (++tries_ > kMostTries) {
    hand_->Fail("the unit on the hex " + HexName(unit->hex) + " cannot be selected");
    return false;
  }
  // The picture is clicked only while the unit is not yet selected. Once it is, the same list is
  // closed by the next branch, whose body is empty because ClosePopUp has already acted.
  if (listed && SelectedUnit() != unit) {
    hand_->ClickListedUnit(unit);
  } else if (ClosePopUp()) {
  } else if (SelectedUnit() != nullptr && OperationMng::GetInstance()->deploying == 0) {
    // Another unit's selection is dropped first, since with a unit selected a click on a hex is
    // how moves and fire are ordered.
    hand_->RightClickPanel();
  } else {
    hand_->ClickHex(unit->hex);
  }
  return false;
}

// Side 0's army as a fighting player lines it up: first a unit on every
// objective of ours in the area, then each of the others on the area's hex
// with the fewest units, nearest the objectives to take first. A passive
// player only brings in the units outside the area.
bool HandBattle::Deploy() {
  std::list<sp<Unit>>& units = UnitMng::GetInstance()->OnMapList(side_);
  if (attacking_ && !deployGuarded_) {
    for (const sp<MapChip>& hex : MapChipMng::GetInstance()->objectives) {
      // Only an objective that is ours, in our area and still without units needs a guard, so once
      // one is filled a later call goes on to the next.
      if (!hex || hex->owner != side_ || !hex->objective || hex->objective->owner != side_ ||
          !hex->units.empty()) {
        continue;
      }
      for (const sp<Unit>& unit : units) {
        if (!unit || !Placeable(unit.Get()) || OnObjective(unit.Get())) continue;
        if (!Select(unit.Get())) return true;
        tries_ = 0;
        return hand_->ClickHex(hex.Get());
      }
    }
    // Reached when no objective is left to fill or no unit is free for it; from here the index
    // runs over the army from its start.
    deployGuarded_ = true;
    unitIndex_ = 0;
  }
  const std::vector<MapChip*> area = DeploymentArea(side_);
  while (!area.empty() && unitIndex_ < units.size()) {
    // unitIndex_ outlives the call, so a unit whose selection is still under way is found again at
    // the same place.
    Unit* unit = std::next(units.begin(), static_cast<long>(unitIndex_))->Get();
    const bool inside = unit != nullptr && unit->hex != nullptr && unit->hex->owner == side_;
    if (unit == nullptr || !Placeable(unit) || (attacking_ && OnObjective(unit)) ||
        (!attacking_ && inside)) {
      ++unitIndex_;
      continue;
    }
    const int side = side_;
    const bool guard = attacking_;
    auto fewer = [side, guard](MapChip* a, MapChip* b) {
      // Fewest units first; an attacker breaks ties by distance to the goal. Hexes holding 1, 0
      // and 0 units at distances 2, 5 and 3 give the third.
      if (a->units.size() != b->units.size() || !guard) return a->units.size() < b->units.size();
      MapChip* goalA = Goal(side, a);
      MapChip* goalB = Goal(side, b);
      const int da = goalA != nullptr ? GetHexDistance(a, goalA) : 0;
      const int db = goalB != nullptr ? GetHexDistance(b, goalB) : 0;
      return da < db;
    };
    MapChip* hex = *std::min_element(area.begin(), area.end(), fewer);
    // Its own hex is already the best one, so the unit stays.
    if (hex == unit->hex) {
      ++unitIndex_;
      continue;
    }
    if (!Select(unit)) return true;
    ++unitIndex_;
    tries_ = 0;
    // Shift is held when the hex already shows one of ours, because a plain click there is the
    // gesture Select uses to pick a unit.
    return hand_->ClickHex(hex, ShowsUnitOf(hex, side_, true));
  }
  if (ClosePopUp()) return true;
  if (SelectedUnit() != nullptr) return hand_->RightClickPanel();
  if (++tries_ > kMostTries) {
    hand_->Fail("the end of the deployment was clicked but the deployment goes on");
    return true;
  }
  return hand_->ClickIcon(kFinishDeploy);
}

// The stages fall through, so one with nothing left to do costs no call: with no moves, no targets
// and nothing booked, the first call already reaches Ending.
bool HandBattle::PlayPhase() {
  CombatMng* combat = CombatMng::GetInstance();
  switch (stage_) {
    case Stage::Moving:
      if (MoveNextUnit()) return true;
      stage_ = Stage::Firing;
      unitIndex_ = 0;
      tries_ = 0;
      [[fallthrough]];
    case Stage::Firing:
      if (FireNextUnit()) return true;
      stage_ = Stage::Executing;
      tries_ = 0;
      [[fallthrough]];
    case Stage::Executing:
      if (ClosePopUp()) return true;
      if (SelectedUnit() != nullptr) return hand_->RightClickPanel();
      // Set before the click, so the execute icon is taken once a phase; Act then waits while
      // BattleBusy holds and goes on at Ending.
      stage_ = Stage::Ending;
      tries_ = 0;
      // The booked fire shows as flags on the units.
      if (!combat->bookedCombats.empty()) return hand_->ClickIcon(kExecute);
      [[fallthrough]];
    case Stage::Ending:
      if (ClosePopUp()) return true;
      if (SelectedUnit() != nullptr) return hand_->RightClickPanel();
      // With endPhases false the side rests here without clicking, the state that AtPhaseEnd
      // reports.
      if (!endPhases) return false;
      if (++tries_ > kMostTries) {
        hand_->Fail("the turn end was clicked but the phase goes on");
        return true;
      }
      return hand_->ClickIcon(kTurnEnd);
  }
  return false;
}

// Passing on to another unit clears tries_, so each has its own allowance of gestures. The callers
// advance unitIndex_ themselves once the returned unit is selected.
Unit* HandBattle::NextUnit(bool (*wanted)(const Unit* unit, int side)) {
  std::list<sp<Unit>>& units = UnitMng::GetInstance()->OnMapList(side_);
  for (; unitIndex_ < units.size(); ++unitIndex_, tries_ = 0) {
    Unit* unit = std::next(units.begin(), static_cast<long>(unitIndex_))->Get();
    if (unit != nullptr && unit->hex != nullptr && unit->alive != 0 && wanted(unit, side_)) {
      return unit;
    }
  }
  return nullptr;
}

// A unit on an objective the side holds stays to keep it; the mage artillery
// stays back.
bool HandBattle::Movable(const Unit* unit, int side) {
  const MapChip* goal = Goal(side, unit->hex);
  return !unit->IsPassenger() && unit->CanMove() && !IsMageArtillery(unit) &&
         !(unit->hex->objective && unit->hex->objective->owner == side) && goal != nullptr &&
         goal != unit->hex;
}

bool HandBattle::MoveNextUnit() {
  while (Unit* unit = NextUnit(&HandBattle::Movable)) {
    if (!Select(unit)) return true;
    // Advanced before the decision, so a `continue` below leaves this unit where it is and the
    // loop takes the next.
    ++unitIndex_;
    tries_ = 0;
    MapChip* goal = Goal(side_, unit->hex);
    // Selected, the map marks where it can go.
    const std::list<MapChip*>& reach = unit->reachableHexes;
    const bool goalInReach = !ShowsUnitOf(goal, side_, false) && ContainsHex(reach, goal);
    // With an enemy in reach it fires from where it stands, unless it can
    // take the objective this phase.
    if (!goalInReach && TargetOf(unit) != nullptr) continue;
    MapChip* best = goalInReach ? goal : nullptr;
    // Starting from the unit's own distance rejects steps that bring it no nearer: 6 hexes from
    // the goal, with reachable hexes at 7, 5 and 4, it takes the one at 4.
    int bestDistance = GetHexDistance(unit->hex, goal);
    for (MapChip* hex : reach) {
      if (best == goal || hex == nullptr || ShowsUnitOf(hex, side_, false)) continue;
      const int d = GetHexDistance(hex, goal);
      if (d < bestDistance) {
        bestDistance = d;
        best = hex;
      }
    }
    if (best == nullptr) continue;
    ++moves;
    return hand_->ClickHex(best, ShowsUnitOf(best, side_, true));
  }
  return false;
}

bool HandBattle::FireNextUnit() {
  // It captures nothing, so it converts to the plain function pointer that NextUnit takes.
  auto armed = [](const Unit* unit, int) { return TargetOf(unit) != nullptr; };
  Unit* unit = NextUnit(armed);
  if (unit == nullptr) return false;
  if (!Select(unit)) return true;
  ++unitIndex_;
  tries_ = 0;
  Unit* target = TargetOf(unit);
  if (target == nullptr) return true;  // the next unit at the next look
  ++volleys;
  return hand_->ClickHex(target->hex);
}

}  // namespace vhtest
