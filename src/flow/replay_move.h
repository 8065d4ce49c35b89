// The replayed move of one unit from hex to hex, slid frame by frame as a
// live move is.
#pragma once

#include <vector>

#include "core/sp.h"

class ReplayUnit;
struct ReplayMapChip;

class ReplayMove {
 public:
  static ReplayMove* GetInstance();
  virtual ~ReplayMove();

  // No unit, no route.
  void Reset();
  // One frame of the slide toward the next hex.
  void Step();
  void EnterNextChip();
  // The moving unit, when its hex is seen and it is spotted.
  void Draw(double scrollX, double scrollY, double originX, double originY) const;
  bool IsRunning() const { return unit.Get() != nullptr; }

  wp<ReplayUnit> unit;
  int frame = 0;
  // The hexes of the replayed step (the replay's own cells, which live as
  // long as it does), set by the move record; `next` is the
  // position of the hex being entered.
  std::vector<ReplayMapChip*> route;
  int next = 0;

 private:
  ReplayMove() = default;
};
