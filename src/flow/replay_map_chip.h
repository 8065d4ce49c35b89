// The replay's copy of one hex: the links to the replay view's element and
// the live hex, what the replayed view shows of it, and its snapshots per
// side. Minimal for now: the snapshots are filled by the replay's own work.
#pragma once

#include <cstdint>
#include <list>

#include "combat/effect.h"

class MapChip;
class Object;
class ReplayUnit;

struct ReplayMapChip {
  // Mines shown on the replayed hex that the side knows of.
  bool HasKnownMines(int side) const { return mines > 0 && minesKnown[side == 0 ? 0 : 1] != 0; }

  // Observed: the replay outlives its view's elements and a replaced map.
  Observed<Object> cell;
  Observed<MapChip> mapChip;
  int mist = 0;
  int mistCopy[2] = {};
  int mines = 0;
  uint8_t minesKnown[2] = {};
  int minesCopy[2] = {};
  uint8_t minesKnownCopy[2][2] = {};
  std::list<ReplayUnit*> unitsCopy[2];
};
