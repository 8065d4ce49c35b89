// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <vector>

#include "core/sp.h"

class Object;

// A panel of the screen.
class Window {
 public:
  virtual ~Window();
  virtual void Tick();
  // Told after the map view scrolled, and when the client size changed.
  virtual void OnScrolled();
  virtual void OnScreenResized();

  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  int scroll = 0;
  std::vector<sp<Object>> children;
};
