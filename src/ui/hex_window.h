// The map view. Minimal for now: only what the screen manager calls; the
// rest of the class comes with its own work.
#pragma once

#include <list>
#include <set>

#include "ui/window.h"

class MapChipObject;

class HexWindow : public Window {
 public:
  ~HexWindow() override;
  // The arrow marker over a hex, drawn after every panel.
  void DrawArrow();

  // Minimal for the hex map: the lists the move range and the mist fill,
  // the route markers and the arrow (bodies in hex_window.cpp for now).
  void ClearRouteMarkers();
  void PlaceArrow(MapChipObject* cell);
  std::list<MapChipObject*> moveRangeList;
  std::set<MapChipObject*> mistSet;
};
