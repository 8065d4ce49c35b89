// The replayed map that takes the map view's place while the other side's
// phase is shown. Minimal for now: its docking; drawing and input come with
// the replay.
#pragma once

#include "ui/window.h"

class ReplayWindow : public Window {
 public:
  void PlaceForScreen() override;
  void ResizeForScreen() override;
  void OnScreenResized() override;
};

// The minimap's panel; shown while WindowMng::minimapShown is set.
class MiniMapWindow : public Window {
 public:
  MiniMapWindow();
  Window* HitTest() override;
  void OnDrag(Object* element) override;
};
