// The hex map on a full 100 x 100 battlefield: a move range, route searches
// to a far goal and to one cut off, and the hex section written and read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "bench_field.h"
#include "core/loading_mng.h"
#include "flow/load_mng.h"

namespace {

constexpr int kSize = 100;

// Mixed terrain with little water, rolling heights, some roads and cover,
// and every hex seeing a patchy disc of about 15 hexes around it.
void BuildMap() {
  // The fixed seed gives each benchmark the same map. Draws are taken hex by hex, so adding or
  // removing one shifts the values of the hexes after it.
  std::mt19937 rng(101);
  std::uniform_int_distribution<int> terrain(0, 6), percent(0, 99);
  bench_field::BuildField(kSize, [&](const sp<MapChip>& hex, int x, int y) {
    // Three rolls in a hundred give terrain 7; the rest draw again for 0 to 6.
    hex->terrain = percent(rng) < 3 ? 7 : terrain(rng);
    // The roads fill row 50 and column 50 and cross at (50, 50), where BM_MoveRange puts its unit.
    hex->roads = (y == 50 || x == 50) ? 0x0C : 0;
    hex->hasRoad = hex->roads != 0;
    hex->extras = percent(rng) < 10 ? 1 : 0;
    bench_field::SeePatchyDisc(hex.Get(), kSize, 15, 11);
    // Columns and rows 12, 37, 62 and 87 pass, which makes 16 objectives.
    if (x % 25 == 12 && y % 25 == 12) {
      hex->objective.Reset(new ObjectiveHEX{kObjectiveCapture, 20, 2, 0});
      // The hex itself is handed over because BuildField puts it into the grid only after this
      // function returns.
      MapChipMng::GetInstance()->AddObjective(hex);
    }
  });
}

// A unit with a type of its own, built without the catalogue. The unit points at the type member
// beside it, so a copied Mover would still point into the old one.
struct Mover {
  Mover(int moveType, int points) {
    type.type = moveType == 3 ? 10 : 1;
    type.moveType = moveType;
    unit.type = &type;
    unit.movePoints = points;
  }
  CatalogueUnit type;
  Unit unit;
};

void BM_MoveRange(benchmark::State& state) {
  BuildMap();
  Mover mover(3, 24);  // a beast with a long stride
  mover.unit.hex = MapChipMng::GetInstance()->GetChip(50, 50).Get();
  for (auto _ : state) {
    mover.unit.CalcMoveRange(nullptr);
    benchmark::DoNotOptimize(mover.unit.reachableHexes.size());
  }
  state.counters["hexes"] = static_cast<double>(mover.unit.reachableHexes.size());
}
BENCHMARK(BM_MoveRange)->Unit(benchmark::kMicrosecond);

void BM_RouteFarGoal(benchmark::State& state) {
  BuildMap();
  Mover mover(0, 10);
  MapChipMng* map = MapChipMng::GetInstance();
  mover.unit.hex = map->GetChip(2, 2).Get();
  MapChip* goal = map->GetChip(97, 97).Get();
  for (auto _ : state) {
    mover.unit.CalcRouteCosts(goal);
    benchmark::DoNotOptimize(goal->searchLabel);
  }
  state.counters["cost"] = goal->searchLabel;
}
BENCHMARK(BM_RouteFarGoal)->Unit(benchmark::kMicrosecond);

void BM_RouteUnreachableGoal(benchmark::State& state) {
  BuildMap();
  Mover mover(0, 10);
  MapChipMng* map = MapChipMng::GetInstance();
  mover.unit.hex = map->GetChip(2, 2).Get();
  // The far corner behind three empty slots: the search runs out.
  sp<MapChip> goal = map->GetChip(99, 99);
  // These holes stay in the shared map until it is built again, which is why each benchmark here
  // starts with BuildMap.
  for (auto [x, y] : {std::pair{98, 99}, std::pair{99, 98}, std::pair{98, 98}}) {
    map->grid[HexIndex(x, y)] = sp<MapChip>();
  }
  for (auto _ : state) {
    mover.unit.CalcRouteCosts(goal.Get());
    benchmark::DoNotOptimize(goal->searchLabel);
  }
}
BENCHMARK(BM_RouteUnreachableGoal)->Unit(benchmark::kMicrosecond);

// Runs SaveStep until pending drops to 0, takes the size from the file position, then reads the
// file back into memory. A short read gives an empty vector.
std::vector<uint8_t> SavedSection() {
  MapChipMng* map = MapChipMng::GetInstance();
  FILE* out = std::tmpfile();
  map->file = out;
  map->pending = 1;
  while (map->pending) map->SaveStep();
  std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(out)));
  std::rewind(out);
  if (std::fread(bytes.data(), 1, bytes.size(), out) != bytes.size()) bytes.clear();
  std::fclose(out);
  LoadingMng::GetInstance()->jobs.clear();
  return bytes;
}

void BM_SaveHexSection(benchmark::State& state) {
  BuildMap();
  MapChipMng* map = MapChipMng::GetInstance();
  FILE* out = std::tmpfile();
  long bytes = 0;
  for (auto _ : state) {
    // Each round writes over the same file from its start, so ftell below gives the size of one
    // section and not a growing total.
    std::rewind(out);
    map->file = out;
    map->pending = 1;
    while (map->pending) map->SaveStep();
    // Buffered bytes are pushed out inside the timing, so the cost of writing them counts.
    std::fflush(out);
    bytes = std::ftell(out);
    LoadingMng::GetInstance()->jobs.clear();
  }
  std::fclose(out);
  state.counters["MB"] = bytes / 1e6;
}
BENCHMARK(BM_SaveHexSection)->Unit(benchmark::kMillisecond);

void BM_LoadHexSection(benchmark::State& state) {
  BuildMap();
  std::vector<uint8_t> section = SavedSection();
  MapChipMng* map = MapChipMng::GetInstance();
  LoadMng::GetInstance()->loadKind = 2;
  for (auto _ : state) {
    // Reading from memory keeps the disk out of the timing. Each load gets a new stream that
    // starts at the first byte.
    FILE* in = fmemopen(section.data(), section.size(), "rb");
    map->file = in;
    map->pending = 1;
    while (map->pending) map->LoadStep();
    if (map->file != nullptr) std::fclose(map->file);  // a refused section closes it itself
    map->file = nullptr;
    LoadingMng::GetInstance()->jobs.clear();
  }
  if (!map->GetLastError().empty()) state.SkipWithError(map->GetLastError().c_str());
}
BENCHMARK(BM_LoadHexSection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
