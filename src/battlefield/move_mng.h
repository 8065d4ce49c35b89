// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <cstdint>

#include "core/sp.h"

class Unit;

class MoveMng {
 public:
  static MoveMng* GetInstance();
  virtual ~MoveMng();

  // One frame of the move in progress.
  void Step();
  bool IsMoving() const { return static_cast<bool>(movingUnit); }

  sp<Unit> movingUnit;
  uint8_t stopFlag = 0;  // minimal: the move ends at the next hex

 private:
  MoveMng() = default;
};
