// Minimal for now: the replay's copy of a unit, as far as the unit manager
// draws it. The snapshots and the replay view come with the replay's work.
#pragma once

#include <cstdint>

#include "combat/effect.h"

class ReplayMapChip;
class Unit;

class ReplayUnit {
 public:
  ReplayUnit() = default;
  virtual ~ReplayUnit();

  // Minimal: the replay view draws nothing yet.
  void Draw(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
            double scrollY, double originX, double originY) const;

  UnitHandle unit;
  double facing = 0.0;
  double searchPoint = 0.0;
  double facingCopy[2] = {};
  double searchPointCopy[2] = {};
  ReplayMapChip* hex = nullptr;
  ReplayMapChip* hexCopy[2] = {};
  double drawOffsetX = 0.0;
  double drawOffsetY = 0.0;
  uint8_t attackingFlag = 0;
  uint8_t endFlag = 0;
  uint8_t shown = 0;
  uint8_t effectiveCopy[2] = {};
  uint8_t passenger = 0;
  uint8_t passengerCopy[2] = {};
};
