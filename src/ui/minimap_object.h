// The minimap: one pixel per hex in its terrain colour inside a frame, the
// map view's rectangle over it, and a click that moves the view there.
#pragma once

#include "ui/object.h"

struct MinimapScroll {
  int x = 0;
  int y = 0;
};

// The map scroll for a click at offset (cx, cy) hexes into the map area,
// clamped so that the view stays on a map of columns x rows.
MinimapScroll MinimapClickScroll(int cx, int cy, double viewWidth, double viewHeight, int columns,
                                 int rows);

class MinimapObject : public Object {
 public:
  MinimapObject();
  ~MinimapObject() override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
  void OnRightClick(double originX, double originY) override;
  void Refresh() override;
  // Fills the table with the hexes of the map.
  void Rebuild() override;
};
