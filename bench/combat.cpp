// Combat at battle size: 150 units a side on a 100 x 100 field. One
// execution of 150 booked attacks with the other side's return fire, every
// shot then resolved; and a battle-screen frame at 800 x 600 with 150 shots
// in the air.
#include "combat/combat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "bench_battle.h"
#include "bench_field.h"
#include "combat/combat_effect.h"
#include "combat/combat_graph_objects.h"
#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "media/screen_mng.h"
#include "ui/hex_window.h"
#include "ui/window_mng.h"

namespace {

constexpr int kSize = 100;
constexpr int kPerSide = 150;
constexpr int kSight = 7;
constexpr int kLineWidth = 75;  // two ranks of 75 a side

// Two armies in two ranks each, three hexes apart across the middle of the
// field, every hex seeing its neighbourhood.
void MakeBattleLines() {
  bench_battle::StartHeadlessGame();
  OperationMng* operation = OperationMng::GetInstance();
  operation->deploying = 0;
  operation->sideToMove = 0;
  PlayerMng::GetInstance()->side = 0;
  UnitMng::GetInstance()->Reset();
  bench_field::BuildField(kSize, [](const sp<MapChip>& hex, int x, int y) {
    hex->terrain = (x * 3 + y) % 4;
    for (int tx = std::max(0, x - kSight); tx <= std::min(kSize - 1, x + kSight); ++tx) {
      for (int ty = std::max(0, y - kSight); ty <= std::min(kSize - 1, y + kSight); ++ty) {
        hex->visibility.Set(tx, ty, true);
      }
    }
  });
  const int blue[] = {1010000, 1020000, 1030000, 1040000, 1050000};
  const int red[] = {2010000, 2020000, 2030000, 2040000, 2050000};
  for (int i = 0; i < kPerSide; ++i) {
    const int column = 12 + i % kLineWidth;
    const int rank = i / kLineWidth;
    bench_battle::PlaceUnit(i + 1, blue[i % 5], 0, column, 46 - rank, 1.5708);
    bench_battle::PlaceUnit(1000 + i, red[i % 5], 1, column, 49 + rank, -1.5708);
  }
}

// Every blue unit books the first red unit it can attack.
int BookAttacks() {
  CombatMng* combats = CombatMng::GetInstance();
  UnitMng* units = UnitMng::GetInstance();
  int booked = 0;
  for (const sp<Unit>& unit : units->OnMapList(0)) {
    for (const sp<Unit>& enemy : units->OnMapList(1)) {
      if (unit->CanAttack(enemy.Get())) {
        combats->BookActiveCombat(unit.Get(), enemy.Get());
        ++booked;
        break;
      }
    }
  }
  return booked;
}

// Back to the state before the execution, outside the timing.
void ClearCombat() {
  CombatMng* combats = CombatMng::GetInstance();
  combats->bookedCombats.clear();
  combats->attackingUnits.clear();
  combats->graphObjects.clear();
  combats->landedEffects.clear();
  combats->currentGraphObject = nullptr;
  combats->interruptedUnit = nullptr;
  ProgressMng* progress = ProgressMng::GetInstance();
  progress->mainQueue.clear();
  progress->deferredQueue.clear();
  ReplayMng::GetInstance()->recordEvents.clear();
  UnitMng* units = UnitMng::GetInstance();
  for (int side : {0, 1}) {
    for (const sp<Unit>& unit : units->OnMapList(side)) {
      unit->pendingLoss = 0;
      unit->effective = 1;
      unit->attackingFlag = 0;
      unit->endFlag = 0;
      unit->fireSignature = 0;
    }
  }
}

void BM_ExecuteAndResolve(benchmark::State& state) {
  MakeBattleLines();
  CombatMng* combats = CombatMng::GetInstance();
  size_t shots = 0;
  int booked = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ClearCombat();
    booked = BookAttacks();
    state.ResumeTiming();
    combats->ExecuteBookedCombats();
    shots = combats->graphObjects.size();
    // Every shot lands at once: its damage step runs as on arrival.
    if (state.range(0) != 0) {
      const std::list<sp<Object>> inFlight = combats->graphObjects;
      for (const sp<Object>& shot : inFlight) {
        if (shot->combatEffect) shot->combatEffect->Resolve();
      }
    }
    benchmark::ClobberMemory();
  }
  state.counters["attacks"] = booked;
  state.counters["shots"] = static_cast<double>(shots);
  ClearCombat();
  UnitMng::GetInstance()->Reset();
}
// 0: the execution alone; 1: through the resolution of every shot.
BENCHMARK(BM_ExecuteAndResolve)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 150 shots of the army's weapons spread over the visible map, flying at
// far targets so that none comes near enough to move alone.
void LaunchShots(int count, std::vector<CombatGraphObject*>* shots) {
  CombatMng* combats = CombatMng::GetInstance();
  const ScreenMng* screen = ScreenMng::GetInstance();
  UnitMng* units = UnitMng::GetInstance();
  MapChip* far = MapChipMng::GetInstance()->GetChip(kSize - 1, kSize - 1).Get();
  int i = 0;
  for (const sp<Unit>& unit : units->OnMapList(0)) {
    if (i == count) break;
    const Magic* weapon = unit->type->weaponA;
    auto* shot = new CombatGraphObject;
    combats->graphObjects.push_back(sp<Object>(shot));
    const double x = screen->scrollX + 20 + (i % 15) * 50;
    const double y = screen->scrollY + 20 + (i / 15) * 40;
    shot->Aim(x, y, std::atan2(HexElementY(far) - y, HexElementX(far) - x), far);
    shot->picture = weapon != nullptr ? weapon->picture : 0;
    shot->rate = weapon != nullptr ? weapon->coefficient : 1.0;
    shots->push_back(shot);
    ++i;
  }
}

void BM_FrameWithShotsInTheAir(benchmark::State& state) {
  MakeBattleLines();
  bench_battle::OpenBattleWindows(800, 600);
  ScreenMng* screen = ScreenMng::GetInstance();
  WindowMng* windows = WindowMng::GetInstance();
  screen->scrollX = 400;
  screen->scrollY = 1200;
  windows->hexWindow->OnScrolled();
  std::vector<CombatGraphObject*> shots;
  LaunchShots(static_cast<int>(state.range(0)), &shots);
  CombatMng* combats = CombatMng::GetInstance();
  std::vector<std::pair<double, double>> starts;
  for (const CombatGraphObject* shot : shots) starts.emplace_back(shot->x, shot->y);
  int frame = 0;
  for (auto _ : state) {
    // The volley is sent again every 40 frames, so it stays in the air.
    if (++frame % 40 == 0) {
      for (size_t i = 0; i < shots.size(); ++i) {
        shots[i]->x = starts[i].first;
        shots[i]->y = starts[i].second;
      }
    }
    platform::ClearScreen();
    screen->Draw();
    combats->Update();
    ProgressMng::GetInstance()->mainQueue.clear();
    benchmark::ClobberMemory();
  }
  state.counters["shots"] = static_cast<double>(combats->graphObjects.size());
  ClearCombat();
  windows->ClearWindows();
  UnitMng::GetInstance()->Reset();
}
// With no shot for comparison: the frame the shots are drawn into.
BENCHMARK(BM_FrameWithShotsInTheAir)->Arg(0)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
