// What the sections of a save file may refer to, gathered while the whole
// file is checked before anything of it is applied: the units and the map
// size the file itself holds, and the weapons of the local table.
#pragma once

#include <cmath>
#include <cstdint>
#include <set>

#include "battlefield/magic_mng.h"

struct SaveCheck {
  std::set<int32_t> unitIds;
  int columns = 0;
  int rows = 0;

  bool HasUnit(int32_t id) const { return unitIds.count(id) != 0; }
  // A whole-numbered hex inside the file's map.
  bool HasHex(double column, double row) const {
    return std::isfinite(column) && std::isfinite(row) && column == std::floor(column) &&
           row == std::floor(row) && column >= 0 && row >= 0 && column < columns && row < rows;
  }
  static bool HasWeapon(int32_t id) {
    return id == 0 || MagicMng::GetInstance()->magics.count(id) != 0;
  }
};
