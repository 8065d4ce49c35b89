#include "support/story_player.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

#include "ai/ai_mng.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "ui/icon_objects.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace vhtest {

namespace {

constexpr int kFirstBattleStep = 4;
constexpr int kClickEvery = 20;  // frames between the player's clicks

bool HasEnemy(const MapChip* hex) {
  for (const Unit* unit : hex->units) {
    if (unit != nullptr && unit->side != 0) return true;
  }
  return false;
}

// The objective side 0 does not own nearest the unit (or the hex `from`).
MapChip* Goal(const Unit* unit, const MapChip* from = nullptr) {
  if (from == nullptr) from = unit->hex;
  MapChip* best = nullptr;
  int bestDistance = INT_MAX;
  for (const sp<MapChip>& hex : MapChipMng::GetInstance()->objectives) {
    if (!hex || !hex->objective || hex->objective->owner == 0) continue;
    const int d = GetHexDistance(from, hex.Get());
    if (d < bestDistance) {
      bestDistance = d;
      best = hex.Get();
    }
  }
  return best;
}

// Mage artillery (type codes 6 and 7) fires only by bombardment, which this
// player leaves alone: a click on an enemy books nothing for it.
bool IsMageArtillery(const Unit* unit) {
  const int code = unit->GetTypeCode();
  return code == 6 || code == 7;
}

// What a click on the first enemy in reach books.
Unit* TargetOf(Unit* unit) {
  if (unit->alive == 0 || unit->endFlag != 0 || unit->attackingFlag != 0 || IsMageArtillery(unit)) {
    return nullptr;
  }
  std::list<Unit*> enemies;
  UnitMng::GetInstance()->CollectVisibleEnemies(unit, &enemies);
  for (Unit* enemy : enemies) {
    if (enemy->alive != 0 && unit->CanAttack(enemy)) return enemy;
  }
  return nullptr;
}

void Relocate(Unit* unit, MapChip* hex) {
  LOSMng::GetInstance()->MoveSight(unit, unit->hex, hex);
  unit->PlaceOnHex(hex);
}

bool Placeable(const Unit* unit) {
  return unit->deployed == 0 && !unit->IsPassenger();
}

// Each unit the script left outside side 0's deployment area moves to the
// area's hex with the fewest units, as a drop on the map does; a guarding
// player first puts a unit on every objective of ours inside the area.
void Deploy(bool guard) {
  MapChipMng* map = MapChipMng::GetInstance();
  std::list<sp<Unit>>& units = UnitMng::GetInstance()->blueOnMap;
  std::vector<MapChip*> area;
  for (int x = 0; x < map->ColumnCount(); ++x) {
    for (int y = 0; y < map->RowCount(); ++y) {
      MapChip* hex = map->GetChip(x, y).Get();
      if (hex != nullptr && hex->owner == 0) area.push_back(hex);
    }
  }
  if (area.empty()) return;
  auto next = units.begin();
  for (const sp<MapChip>& hex : map->objectives) {
    if (!guard || !hex || hex->owner != 0 || !hex->objective || hex->objective->owner != 0 ||
        !hex->units.empty()) {
      continue;
    }
    while (next != units.end() && !Placeable(next->Get())) ++next;
    if (next == units.end()) break;
    Relocate((next++)->Get(), hex.Get());
  }
  // A fighting player lines the rest up at the front of the area, one a hex
  // nearest the objectives to take first.
  for (; next != units.end(); ++next) {
    Unit* unit = next->Get();
    if (!Placeable(unit) || (!guard && unit->hex != nullptr && unit->hex->owner == 0)) continue;
    auto fewer = [unit, guard](MapChip* a, MapChip* b) {
      if (a->units.size() != b->units.size() || !guard) return a->units.size() < b->units.size();
      MapChip* goalA = Goal(unit, a);
      MapChip* goalB = Goal(unit, b);
      const int da = goalA != nullptr ? GetHexDistance(a, goalA) : 0;
      const int db = goalB != nullptr ? GetHexDistance(b, goalB) : 0;
      return da < db;
    };
    MapChip* hex = *std::min_element(area.begin(), area.end(), fewer);
    if (hex != unit->hex) Relocate(unit, hex);
  }
}

}  // namespace

bool BattleBusy() {
  AIMng* ai = AIMng::GetInstance();
  return MoveMng::GetInstance()->IsMoving() || ai->active != 0 || ai->IsWaiting() ||
         !ProgressMng::GetInstance()->deferredQueue.empty();
}

void StoryPlayer::Act(int frame) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  WindowMng* windows = WindowMng::GetInstance();
  OperationMng* operation = OperationMng::GetInstance();
  if (settings->currentStep < kFirstBattleStep || frame < nextClick_ || !operation->operation) {
    return;
  }
  if (windows->messageWindow != nullptr) {
    windows->messageWindow->OnLeftClick(nullptr, 0, 0);
    nextClick_ = frame + kClickEvery;
    return;
  }
  if (windows->menuWindow == nullptr || BattleBusy()) return;
  if (operation->battleFinished != 0) {
    if (operation->grade == 0 || finished) return;  // still counting, or taken
    grade = operation->grade;
    finishFrame = frame;
    FinishBattleIconObject().OnLeftClick(0, 0);
    finished = true;
  } else if (operation->deploying != 0) {
    Deploy(attacking_);
    FinishDeployIconObject().OnLeftClick(0, 0);
  } else if (operation->sideToMove == 0) {
    if (operation->phase != phaseSeen_) {
      phaseSeen_ = operation->phase;
      stage_ = attacking_ ? Stage::Moving : Stage::Ending;
      unitIndex_ = 0;
    }
    PlayPhase();
    if (stage_ != Stage::Ending) return;  // the next order at once
  } else {
    return;
  }
  nextClick_ = frame + kClickEvery;
}

void StoryPlayer::PlayPhase() {
  switch (stage_) {
    case Stage::Moving:
      if (!MoveNextUnit()) stage_ = Stage::Firing;
      break;
    case Stage::Firing: {
      for (const sp<Unit>& unit : UnitMng::GetInstance()->blueOnMap) {
        if (Unit* target = TargetOf(unit.Get())) {
          CombatMng::GetInstance()->BookActiveCombat(unit.Get(), target);
          ++volleys;
        }
      }
      stage_ = Stage::Executing;
      break;
    }
    case Stage::Executing:
      if (!CombatMng::GetInstance()->bookedCombats.empty()) {
        StartCombatIconObject().OnLeftClick(0, 0);
      }
      stage_ = Stage::Ending;
      break;
    case Stage::Ending:
      TurnEndIconObject().OnLeftClick(0, 0);
      break;
  }
}

bool StoryPlayer::MoveNextUnit() {
  std::list<sp<Unit>>& units = UnitMng::GetInstance()->blueOnMap;
  while (unitIndex_ < units.size()) {
    Unit* unit = std::next(units.begin(), static_cast<long>(unitIndex_++))->Get();
    // A unit on an objective side 0 holds stays to keep it; the mage
    // artillery stays back.
    if (unit == nullptr || unit->hex == nullptr || unit->IsPassenger() || !unit->CanMove() ||
        IsMageArtillery(unit) || (unit->hex->objective && unit->hex->objective->owner == 0)) {
      continue;
    }
    MapChip* goal = Goal(unit);
    if (goal == nullptr || goal == unit->hex) continue;
    // With an enemy in reach it fires from where it stands, unless it can
    // take the objective this phase.
    unit->CalcMoveRange(nullptr);
    const bool goalInReach =
        !HasEnemy(goal) && std::find(unit->reachableHexes.begin(), unit->reachableHexes.end(),
                                     goal) != unit->reachableHexes.end();
    unit->reachableHexes.clear();
    if (!goalInReach && TargetOf(unit) != nullptr) continue;
    // Along the cheapest route, as far as the points go (the computer's way).
    unit->CalcRouteCosts(goal);
    if (goal->searchPredecessor == nullptr) continue;
    MapChip* best = HasEnemy(goal) ? goal->searchPredecessor : goal;
    if (best == unit->hex) continue;
    unit->moveTarget = best;
    MoveMng::GetInstance()->BeginMove(unit);
    ++moves;
    return true;
  }
  return false;
}

}  // namespace vhtest
