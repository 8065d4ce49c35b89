// Shared pieces of the interface tests: the headless platform with colours
// and fonts, frames driven by the headless input script, and elements and
// panels that count what reaches them.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/object.h"
#include "ui/window.h"

class HexWindow;

namespace uitest {

// Headless platform, colours and the six fonts; an empty screen of panels.
void StartUi();

// Runs `frames` frames of the script (frame numbers counted from now): the
// platform's messages, the input sample, the dispatch to the panels, the
// drawing and the frame's effects.
void RunScript(const std::string& script, int frames);

// Counts every input operation that reaches it.
class CountingObject : public Object {
 public:
  CountingObject(double x, double y, double width, double height);
  void OnLeftClick(double, double) override { ++left; }
  void OnRightClick(double, double) override { ++right; }
  void OnDragStart(double, double) override { ++dragStarts; }
  void OnDrag(double, double) override { ++drags; }
  void OnDragEnd(double, double) override { ++drops; }
  void OnEscapeKey(double, double) override { ++escapes; }
  void OnSpaceKey(double, double) override { ++spaces; }
  int left = 0, right = 0, dragStarts = 0, drags = 0, drops = 0, escapes = 0, spaces = 0;
};

class CountingWindow : public Window {
 public:
  CountingWindow(double x, double y, double width, double height);
  void OnWheelUp() override {
    ++wheelUps;
    Window::OnWheelUp();
  }
  void OnWheelDown() override {
    ++wheelDowns;
    Window::OnWheelDown();
  }
  void OnZKey(Object*) override { ++zKeys; }
  void OnDrag(Object* element) override {
    ++drags;
    Window::OnDrag(element);
  }
  void OnDragEnd(Object* element) override {
    ++drops;
    Window::OnDragEnd(element);
  }
  void OnScrollStopped() override { ++scrollStops; }
  CountingObject* Add(double x, double y, double width, double height);
  int wheelUps = 0, wheelDowns = 0, zKeys = 0, scrollStops = 0, drags = 0, drops = 0;
};

// The map view demo field in battle (phase 1, side 0 to move and viewing)
// with the map view open and its sight worked out.
HexWindow* OpenMapViewDemo();

// Every pixel of the screen after the map view alone is drawn, from its
// off-screen copies or straight (the copies are kept for the next frame).
std::vector<platform::Color> CaptureMapView(HexWindow* view, bool cached);

// How many pixels of two captures differ; the index of the first in *first.
size_t CountDiffering(const std::vector<platform::Color>& a, const std::vector<platform::Color>& b,
                      size_t* first);

}  // namespace uitest
