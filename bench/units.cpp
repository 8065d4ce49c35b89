// The per-phase refresh and the unit section of saves, at battle sizes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "flow/operation_mng.h"

namespace {

// Fills the catalogue and the 100 x 100 grid once; every later MakeArmies call reuses them and
// replaces only the units.
void SetUpWorld() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& types = CatalogueUnitMng::GetInstance()->units;
  for (int id : {1000000, 1010000, 1020000}) {
    sp<CatalogueUnit> type(new CatalogueUnit);
    // Decoding comes first so that the values assigned below stand, whatever it sets from the
    // digits.
    type->DecodeId(std::to_string(id));
    type->id = id;
    type->men = 10;
    type->movePoints = 8;
    type->experience = 2;
    type->cost = 50;
    types.emplace(id, type);
  }
  MapChipMng* map = MapChipMng::GetInstance();
  for (int x = 0; x < 100; ++x) {
    for (int y = 0; y < 100; ++y) {
      // A reference into the grid, so Reset fills the slot itself; column and row must agree with
      // the index used here.
      sp<MapChip>& chip = map->grid[HexIndex(x, y)];
      chip.Reset(new MapChip);
      chip->column = x;
      chip->row = y;
    }
  }
  OperationMng::GetInstance()->deploying = 0;
}

// n units, half per side, a headquarters, captains and leaders on each side;
// every unit remembers a few enemies it tried to spot.
void MakeArmies(int n) {
  SetUpWorld();
  UnitMng* units = UnitMng::GetInstance();
  units->Reset();
  // Hexes keep their own unit lists, so these are emptied too, or units of an earlier run would
  // still be listed.
  for (auto& chip : MapChipMng::GetInstance()->grid) chip->units.clear();
  for (int i = 0; i < n; ++i) {
    const int side = i % 2;
    sp<Unit> unit(new Unit);
    // Units 0 and 1 are the headquarters, one per side. After that the last digit of i decides: 12
    // is a captain on side 0, 15 a leader on side 1.
    const int rank =
        i < 2 ? kRankHQ : (i % 10 == 2 ? kRankCaptain : (i % 10 == 5 ? kRankLeader : 0));
    unit->type = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(
        rank == kRankHQ ? 1000000 : (i % 3 == 0 ? 1020000 : 1010000));
    unit->side = side;
    unit->commandRank = rank;
    unit->deployed = 1;
    unit->suppression = i % 50;
    // Positions repeat every 200 units: i = 0 and i = 200 both land on column 0, row 0. At 4800
    // units, 200 hexes hold 24 each.
    unit->PlaceOnHex(MapChipMng::GetInstance()->GetChip((i / 2) % 100, (i * 7) % 100).Get());
    units->OnMapList(side).push_back(unit);
    units->AddToKindLists(unit);
  }
  for (int side = 0; side < 2; ++side) {
    for (auto& unit : units->OnMapList(side)) {
      int k = 0;
      for (auto& enemy : units->OnMapList(1 - side)) {
        // Stops after the first four enemies, so 300 units carry 1200 entries.
        if (k++ == 4) break;
        sp<searchmemory> entry(new searchmemory);
        entry->unit = enemy.Get();
        entry->threshold = 0.5;
        unit->searchMemory.push_back(entry);
      }
    }
  }
}

void BM_PreparePhase(benchmark::State& state) {
  MakeArmies(static_cast<int>(state.range(0)));
  OperationMng* operation = OperationMng::GetInstance();
  int phase = 1;
  for (auto _ : state) {
    operation->phase = phase;
    // Odd phases belong to side 0 and even ones to side 1, so the timing takes in both sides'
    // refresh.
    operation->sideToMove = phase % 2 == 1 ? 0 : 1;
    UnitMng::GetInstance()->PreparePhase();
    ++phase;
  }
}
BENCHMARK(BM_PreparePhase)->Arg(300);

void BM_SaveUnitSection(benchmark::State& state) {
  MakeArmies(static_cast<int>(state.range(0)));
  FILE* file = std::tmpfile();
  for (auto _ : state) {
    // Each pass overwrites the last one, so the file doesn't grow with the number of iterations.
    std::rewind(file);
    UnitMng::GetInstance()->WriteSection(file);
  }
  std::fclose(file);
}
BENCHMARK(BM_SaveUnitSection)->Arg(300);

// Reads the section and resolves every hex, link and search-memory id.
void BM_LoadUnitSection(benchmark::State& state) {
  MakeArmies(static_cast<int>(state.range(0)));
  FILE* file = std::tmpfile();
  UnitMng::GetInstance()->WriteSection(file);
  std::string error;
  for (auto _ : state) {
    // Emptying the units, the hex lists and the file position is left out of the timing; without
    // it each read would add to the units of the one before.
    state.PauseTiming();
    UnitMng::GetInstance()->Reset();
    for (auto& chip : MapChipMng::GetInstance()->grid) chip->units.clear();
    std::rewind(file);
    state.ResumeTiming();
    UnitMng::GetInstance()->ReadSaveSection(file, &error);
    // Runs after the read, when the section's units exist and ids can be matched to them.
    UnitMng::GetInstance()->RelinkAll(&error);
  }
  std::fclose(file);
  // Gives the unit count to Complexity(), which fits the growth in time over the three sizes.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadUnitSection)->Arg(300)->Arg(1200)->Arg(4800)->Complexity();

}  // namespace

BENCHMARK_MAIN();
