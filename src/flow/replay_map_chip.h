// The replay's copy of one hex: the links to the replay view's element and
// the live hex, what the replayed view shows of it, and its snapshots per
// side.
#pragma once

#include <cstdint>
#include <list>

#include "core/observed.h"
#include "core/sp.h"

class MapChip;
class Object;
class ReplayUnit;

struct ReplayMapChip {
  // Mines shown on the replayed hex that the side knows of.
  bool HasKnownMines(int side) const { return mines > 0 && minesKnown[side == 0 ? 0 : 1] != 0; }
  // The first unit of the viewed copy that the viewer may see (not aboard,
  // drawn at all, and the viewer's own or spotted), and how many there are.
  ReplayUnit* GetTopUnit() const;
  int CountShownUnits() const;

  // Observed: the replay outlives its view's elements and a replaced map.
  Observed<Object> cell;
  Observed<MapChip> mapChip;
  int column = 0;
  int row = 0;
  int mist = 0;
  int mistCopy[2] = {};
  int mines = 0;
  uint8_t minesKnown[2] = {};
  int minesCopy[2] = {};
  uint8_t minesKnownCopy[2][2] = {};
  // Observed: the replay units go whenever a file or a new game replaces them.
  std::list<wp<ReplayUnit>> unitsCopy[2];
};
