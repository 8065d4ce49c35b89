// Small maps and units for the hex map's tests, built straight into the grid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "support/battle_reset.h"

namespace hexmap_test {

// A map of fresh hexes, all of one terrain, height 0, nothing on them; the
// units and sight of the old map go first.
inline void MakeMap(int columns, int rows, int terrain = 0) {
  vhtest::ResetBattle();
  MapChipMng* map = MapChipMng::GetInstance();
  map->Reset();
  map->columns = columns;
  map->rows = rows;
  for (int x = 0; x < 100; ++x) {
    for (int y = 0; y < 100; ++y) map->grid[HexIndex(x, y)] = sp<MapChip>();
  }
  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) {
      sp<MapChip> hex(new MapChip);
      hex->column = x;
      hex->row = y;
      hex->terrain = terrain;
      map->grid[HexIndex(x, y)] = hex;
    }
  }
}

inline MapChip* Hex(int x, int y) {
  return MapChipMng::GetInstance()->GetChip(x, y).Get();
}

// A unit of an internal type number with its move type; owns its catalogue type.
struct TestUnit {
  explicit TestUnit(int typeCode, int moveType, int movePoints = 10, int features = 0) {
    type = std::make_unique<CatalogueUnit>();
    type->type = typeCode;
    type->moveType = moveType;
    type->features = static_cast<uint8_t>(features);
    type->movePoints = movePoints;
    unit.type = type.get();
    unit.movePoints = movePoints;
  }
  std::unique_ptr<CatalogueUnit> type;
  Unit unit;
};

inline constexpr int kInfantry = 1, kEngineer = 2, kMiddleBeast = 10, kScoutSummon = 8;

}  // namespace hexmap_test
