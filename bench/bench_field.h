// The generated battlefields the benchmarks share: a square grid of hexes
// with rolling heights, and a patchy disc of sight around each hex.
#pragma once

#include <algorithm>

#include "battlefield/hex_geometry.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"

namespace bench_field {

// A size x size field: each hex gets its column, row and height, then
// `fill(hex, x, y)` sets the rest before it goes into the grid.
template <class Fill>
void BuildField(int size, Fill fill) {
  MapChipMng* map = MapChipMng::GetInstance();
  map->Reset();
  map->columns = size;
  map->rows = size;
  for (int x = 0; x < size; ++x) {
    for (int y = 0; y < size; ++y) {
      sp<MapChip> hex(new MapChip);
      hex->column = x;
      hex->row = y;
      hex->height = ((x / 12) + (y / 9)) % 4;
      fill(hex, x, y);
      map->grid[HexIndex(x, y)] = hex;
    }
  }
}

// The hex sees every hex within `range` on a size x size field but a
// scattered one in `gap`.
inline void SeePatchyDisc(MapChip* hex, int size, int range, int gap) {
  const int x = hex->column;
  const int y = hex->row;
  for (int ty = std::max(0, y - range); ty <= std::min(size - 1, y + range); ++ty) {
    for (int tx = std::max(0, x - range); tx <= std::min(size - 1, x + range); ++tx) {
      if (GetHexDistance(x, y, tx, ty) <= range && (tx * 7 + ty * 3 + x) % gap != 0) {
        hex->visibility.Set(tx, ty, true);
      }
    }
  }
}

}  // namespace bench_field
