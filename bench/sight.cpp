// Sight and spotting on a full 100 x 100 battlefield with 150 units a side
// (300 for the mutual spotting in contact): the sight counters rebuilt, the
// mutual spotting of a phase start, one hex step of a move, and a whole
// phase change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "bench_field.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "media/sound_mng.h"

namespace {

constexpr int kSize = 100;
constexpr int kUnitsPerSide = 150;
constexpr int kSightRange = 20;

// Mixed terrain and some mist; every hex sees a patchy disc of 20 hexes.
void BuildMap() {
  std::mt19937 rng(105);
  std::uniform_int_distribution<int> terrain(0, 6), percent(0, 99);
  bench_field::BuildField(kSize, [&](const sp<MapChip>& hex, int, int) {
    hex->terrain = terrain(rng);
    hex->extras = percent(rng) < 10 ? 1 : 0;
    hex->mist = percent(rng) < 5 ? 30 : 0;
    bench_field::SeePatchyDisc(hex.Get(), kSize, kSightRange, 5);
  });
}

CatalogueUnit* TypeOf(int typeCode) {
  static std::vector<std::unique_ptr<CatalogueUnit>> types;
  for (auto& t : types) {
    if (t->type == typeCode) return t.get();
  }
  auto t = std::make_unique<CatalogueUnit>();
  t->type = typeCode;
  t->men = 10;
  t->size = 2;
  t->movePoints = 10;
  types.push_back(std::move(t));
  return types.back().get();
}

// `perSide` units a side; `spread` columns wide from the centre line each way.
void PlaceArmies(int spread, int perSide = kUnitsPerSide) {
  UnitMng* units = UnitMng::GetInstance();
  units->Reset();
  std::mt19937 rng(7);
  const int kinds[] = {1, 2, 3, 10, 6};
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < perSide; ++i) {
      const int x = side == 0 ? 50 - 1 - static_cast<int>(rng() % spread)
                              : 50 + static_cast<int>(rng() % spread);
      const int y = static_cast<int>(rng() % kSize);
      sp<Unit> unit(new Unit);
      unit->type = TypeOf(kinds[i % 5]);
      unit->side = side;
      unit->movePoints = 10;
      unit->PlaceOnHex(MapChipMng::GetInstance()->GetChip(x, y).Get());
      units->OnMapList(side).push_back(unit);
    }
  }
}

void Setup(int spread, int perSide = kUnitsPerSide) {
  static bool mapBuilt = false;
  if (!mapBuilt) {
    BuildMap();
    SoundMng::GetInstance();
    mapBuilt = true;
  }
  PlaceArmies(spread, perSide);
  PlayerMng::GetInstance()->side = 0;
  OperationMng::GetInstance()->deploying = 0;
  LOSMng::GetInstance()->RecomputeSight();
}

void ForgetSpotting() {
  for (int side = 0; side < 2; ++side) {
    for (const sp<Unit>& u : UnitMng::GetInstance()->OnMapList(side)) {
      u->searchPoint = 0;
      u->searchMemory.clear();
    }
  }
}

void BM_RecomputeSight(benchmark::State& state) {
  Setup(50);
  LOSMng* los = LOSMng::GetInstance();
  for (auto _ : state) {
    los->RecomputeSight();
    benchmark::DoNotOptimize(los->sightCounts[0][5050]);
  }
}
BENCHMARK(BM_RecomputeSight)->Unit(benchmark::kMicrosecond);

// Armies spread over the whole map, and in contact (within 15 columns of
// the centre line), of 150 or 300 units a side, every spot level and memory
// forgotten first.
void BM_ComputeMutualSight(benchmark::State& state) {
  Setup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  LOSMng* los = LOSMng::GetInstance();
  for (auto _ : state) {
    state.PauseTiming();
    ForgetSpotting();
    state.ResumeTiming();
    los->ComputeMutualSight();
  }
}
BENCHMARK(BM_ComputeMutualSight)
    ->Args({50, 150})
    ->Args({15, 150})
    ->Args({15, 300})
    ->Unit(benchmark::kMicrosecond);

// One hex step of a move: the sight moved, the fog list rebuilt and the
// spotting pass against every enemy, back and forth between two hexes.
void BM_MoveStep(benchmark::State& state) {
  Setup(15);
  LOSMng* los = LOSMng::GetInstance();
  Unit* mover = UnitMng::GetInstance()->blueOnMap.front().Get();
  MapChip* a = mover->hex;
  MapChip* b = MapChipMng::GetInstance()
                   ->GetChip(static_cast<int>(a->column) + 1, static_cast<int>(a->row))
                   .Get();
  for (auto _ : state) {
    state.PauseTiming();
    ForgetSpotting();
    state.ResumeTiming();
    MapChip* from = mover->hex;
    MapChip* to = from == a ? b : a;
    mover->PlaceOnHex(to);
    los->MoveSight(mover, from, to);
    CalcSpotOnMove(mover);
  }
}
BENCHMARK(BM_MoveStep)->Unit(benchmark::kMicrosecond);

void BM_NextPhase(benchmark::State& state) {
  Setup(15);
  OperationMng* operation = OperationMng::GetInstance();
  for (auto _ : state) {
    operation->NextPhase();
    state.PauseTiming();
    ProgressMng::GetInstance()->mainQueue.clear();
    ReplayMng::GetInstance()->recordEvents.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NextPhase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
