// What the record fuzzers share: a quiet headless layer and a small grid of
// hexes for the records to name.
#pragma once

#include "battlefield/hex_geometry.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "platform/platform.h"

namespace fuzzfield {

// Refused records are the common case: their messages stay quiet.
inline void StartQuietField(int columns, int rows) {
  platform::Options options;
  options.headless = true;
  platform::Init(options);
  platform::SetQuietMessageBoxes(true);
  MapChipMng* chips = MapChipMng::GetInstance();
  chips->columns = columns;
  chips->rows = rows;
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      auto* chip = new MapChip;
      chip->column = c;
      chip->row = r;
      chips->grid[HexIndex(c, r)].Reset(chip);
    }
  }
}

}  // namespace fuzzfield
