/*
 * Empties the shared battle managers in dependency order: first the move, the queues and the
 * combats, which can still refer to units, then the units, and last the sight and the hexes. The
 * managers are singletons, so whatever is left in them reaches the next test.
 */
#include "support/battle_reset.h"

#include "battlefield/los_mng.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat.h"
#include "combat/combat_mng.h"
#include "core/progress_mng.h"
#include "flow/replay_mng.h"
#include "platform/platform.h"

namespace vhtest {

void ResetBattle() {
  MoveMng* move = MoveMng::GetInstance();
  move->movingUnit.Reset();
  move->route.clear();
  move->routePosition = 0;
  move->frameCounter = 0;
  move->stopFlag = 0;
  ProgressMng* progress = ProgressMng::GetInstance();
  progress->mainQueue.clear();
  progress->deferredQueue.clear();
  CombatMng* combats = CombatMng::GetInstance();
  combats->immediateCombats.clear();
  combats->bookedCombats.clear();
  combats->attackingUnits.clear();
  combats->graphObjects.clear();
  combats->landedEffects.clear();
  combats->currentGraphObject = nullptr;
  combats->interruptedUnit = nullptr;
  ReplayMng::GetInstance()->Reset();
  UnitMng::GetInstance()->Reset();
  LOSMng::GetInstance()->Clear();
  MapChipMng* map = MapChipMng::GetInstance();
  map->Reset();
  // Resetting through the reference empties each slot in place, so the grid keeps its number of
  // slots.
  for (auto& slot : map->grid) slot.Reset();
  platform::ClearScriptedRand();
}

}  // namespace vhtest
