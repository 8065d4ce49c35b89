// The map view. Minimal for now: only what the screen manager calls; the
// rest of the class comes with its own work.
#pragma once

#include "ui/window.h"

class HexWindow : public Window {
 public:
  ~HexWindow() override;
  // The arrow marker over a hex, drawn after every panel.
  void DrawArrow();
};
