// The replayed map that takes the map view's place while the other side's
// phase is shown, its hex elements, and the minimap's panel.
#pragma once

#include "ui/graph_objects.h"
#include "ui/window.h"

struct ReplayMapChip;

class ReplayWindow : public Window {
 public:
  void PlaceForScreen() override;
  void ResizeForScreen() override;
  void Draw(double scrollX, double scrollY) override;
  Window* HitTest() override;
  // A left click pauses or resumes the replay; a right click ends it.
  void OnLeftClick(Object* element, double scrollX, double scrollY) override;
  void OnRightClick(Object* element) override;
  void OnScreenResized() override;

  // One replay hex element per hex, column by column, linked both ways to
  // the replay's hex copies, which the map view's elements get too.
  void BuildCells();
};

// A hex as the replay shows it: the live hex's ground with the replay's
// mines; never takes the mouse.
class ReplayMapChipObject : public GraphObject {
 public:
  ReplayMapChipObject(ReplayMapChip* chip, int column, int row);
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
};

// The minimap's panel; shown while WindowMng::minimapShown is set.
class MiniMapWindow : public Window {
 public:
  MiniMapWindow();
  Window* HitTest() override;
  void OnDrag(Object* element) override;
};
