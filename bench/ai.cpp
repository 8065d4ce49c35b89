// A whole computer turn on a 100 x 100 field: the time of the computer's
// own steps (the frames that only slide units or fly shots are not
// counted), and the longest single step against the 16.7 ms slice.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>

#include "ai/ai_mng.h"
#include "ai/ai_phase.h"
#include "ai/unit_ai.h"
#include "battlefield/los_mng.h"
#include "battlefield/move_mng.h"
#include "bench_battle.h"
#include "bench_field.h"
#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "flow/game_mode.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"

namespace {

constexpr int kSize = 100;
// Type parts of catalogue ids: side 0 adds 1000000 and side 1 adds 2000000, so 60000 becomes
// 1060000 and 2060000. The % 9 in MakeBattle must match the length of this list.
const int kTypes[] = {10000, 20000, 30000, 40000, 50000, 60000, 90000, 100000, 130000};

// n units a side: side 0 in the upper half, the computer's in the lower,
// with orders of every role.
void MakeBattle(int perSide) {
  bench_battle::StartHeadlessGame();
  UnitMng::GetInstance()->Reset();
  bench_field::BuildField(kSize, [](const sp<MapChip>& hex, int x, int y) {
    hex->terrain = ((x / 5) * 7 + (y / 4) * 3 + x * y) % 8;
    if ((x * 7 + y * 3) % 19 == 0) hex->mist = 20;
    bench_field::SeePatchyDisc(hex.Get(), kSize, 9, 11);
  });
  for (int i = 0; i < perSide; ++i) {
    const int type = kTypes[i % 9];
    // Column and row repeat together only after 900 units, so no two units of a side share a hex
    // at the sizes run here. Ids of the two sides stay apart while a side has fewer than 1000
    // units.
    bench_battle::PlaceUnit(1 + i, 1000000 + type, 0, (i * 7) % kSize, (i * 13) % 45, 1.57);
    Unit* red = bench_battle::PlaceUnit(1000 + i, 2000000 + type, 1, (i * 11 + 3) % kSize,
                                        55 + (i * 5) % 45, -1.57);
    if (red == nullptr) continue;
    red->ai.Reset(new UnitAI);
    const bool artillery = type == 60000;
    // The artillery, at index 5 of kTypes, takes one of the Defender turns: nine units in a row
    // give three scouts, three attackers, two defenders and one bombardment unit.
    red->ai->role = artillery ? ai_role::Bombardment
                              : (i % 3 == 0 ? ai_role::Scout
                                            : (i % 3 == 1 ? ai_role::Attacker : ai_role::Defender));
    red->ai->goalMode = 1 + i % 2;
    red->ai->searchRadius = 15;
    red->ai->fireReserveRatio = 0.3;
    red->ai->defenderActivation = 0.2;
    red->setUpCountdown = 0;
  }
  // Objectives held by side 0: where the computer's units go when they see
  // no enemy.
  MapChipMng* map = MapChipMng::GetInstance();
  map->objectives.clear();
  for (int x = 10; x < kSize; x += 20) {
    sp<MapChip> hex = map->GetChip(x, 20);
    hex->objective.Reset(new ObjectiveHEX);
    hex->objective->owner = 0;
    map->AddObjective(hex);
  }
  OperationMng* operation = OperationMng::GetInstance();
  operation->deploying = 0;
  operation->sideToMove = 1;
  LOSMng::GetInstance()->RecomputeSight();
  LOSMng::GetInstance()->ComputeMutualSight();
  UnitMng::GetInstance()->PreparePhase();
}

// <chrono> does not build under the Shift-JIS execution charset.
double CpuSeconds() {
  timespec now{};
  // Processor time of the whole process, so time spent waiting or given to other programs stays
  // out of the step times.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

struct TurnTimes {
  double aiSeconds = 0;
  double longestStep = 0;
  int steps = 0;
};

TurnTimes PlayTurn() {
  TurnTimes times;
  AIMng* ai = AIMng::GetInstance();
  ProgressMng* progress = ProgressMng::GetInstance();
  CombatMng* combats = CombatMng::GetInstance();
  ai->StartTurn();
  // Ends when the computer's turn is no longer active; the frame cap keeps a turn that never gets
  // there from running forever.
  for (int frame = 0; frame < 1000000 && ai->active != 0; ++frame) {
    progress->BeginFrame();
    // While units slide, the computer takes no step and nothing is timed, but the movement below
    // still has to advance or the turn would stand still.
    if (!MoveMng::GetInstance()->IsMoving()) {
      const double before = CpuSeconds();
      ai->Update();
      const double step = CpuSeconds() - before;
      times.aiSeconds += step;
      times.longestStep = std::max(times.longestStep, step);
      ++times.steps;
    }
    progress->UpdateMovement();
    // Combat waits while events are queued. The queue is applied after this check, so events from
    // this frame's step hold combat back until a later frame.
    if (progress->mainQueue.empty()) combats->Update();
    ProgressMng::ApplyQueue(progress->mainQueue);
  }
  return times;
}

void BM_ComputerTurn(benchmark::State& state) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->unitSpeed = 1;
  settings->shotSpeed = 0;
  settings->resultFrames = 1;
  settings->stepInterval = 1;
  settings->gameMode.Reset(new SingleMode);
  PlayerMng::GetInstance()->side = 0;
  bench_battle::StartHeadlessGame();
  platform::UseSteadyClockHeadless(true);  // the slices are real time here
  TurnTimes worst;
  for (auto _ : state) {
    // A turn changes the battle, so each iteration builds a new one. Only the time handed to
    // SetIterationTime counts, which leaves this set-up out.
    MakeBattle(static_cast<int>(state.range(0)));
    const TurnTimes t = PlayTurn();
    state.SetIterationTime(t.aiSeconds);
    // Each maximum is taken by itself, so the three counters can come from different turns.
    worst.longestStep = std::max(worst.longestStep, t.longestStep);
    worst.aiSeconds = std::max(worst.aiSeconds, t.aiSeconds);
    worst.steps = std::max(worst.steps, t.steps);
  }
  state.counters["turn_ms_max"] = worst.aiSeconds * 1000;
  state.counters["step_ms_max"] = worst.longestStep * 1000;
  state.counters["steps"] = worst.steps;
  settings->gameMode.Reset();
  platform::UseSteadyClockHeadless(false);
}
// Without the fixed iteration count the library would choose the number of turns itself from the
// manual times.
BENCHMARK(BM_ComputerTurn)
    ->Arg(50)
    ->Arg(150)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
