// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <list>

#include "core/sp.h"

class MapChipMng;
class Window;

class WindowMng {
 public:
  static WindowMng* GetInstance();
  virtual ~WindowMng();

  // Routes the frame's input event to the windows.
  void UpdateWindows(double scrollX, double scrollY);
  // Draws every window (minimal: does nothing yet).
  void DrawWindows(double scrollX, double scrollY);

  Window* hexWindow = nullptr;  // the map view, while a battle is on screen
  MapChipMng* mapChipMng = nullptr;
  std::list<sp<Window>> windows;

 private:
  WindowMng();
};
