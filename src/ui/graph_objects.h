// Picture elements: plain and centred pictures, panel and screen
// backgrounds, the bobbing arrow over a hex and the volume slider.
#pragma once

#include "ui/object.h"

class Window;

class GraphObject : public Object {
 public:
  // The picture at the element's position plus the panel's, transparent.
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
};

// Groups the pictures that take the mouse.
class ClickableGraphObject : public GraphObject {
 public:
  ClickableGraphObject();
};

class RightClickableGraphObject : public ClickableGraphObject {};

// Groups the icon buttons of the battle screen.
class IconObject : public ClickableGraphObject {};

// Drawn centred on its position in screen coordinates.
class AutoCenteringGraphObject : public GraphObject {
 public:
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
};

// A panel's background: the frame box over the panel's own rectangle, so it
// follows the panel when it moves or changes size.
class BackGroundGraphObject : public GraphObject {
 public:
  explicit BackGroundGraphObject(Window* window);
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
};

// The frame box over the element's own rectangle; `flag` blends it at 200.
class BackGroundScreenObject : public GraphObject {
 public:
  BackGroundScreenObject(double x, double y, double width, double height);
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
};

// Bobs over a hex for 100 frames after it was placed (`value` counts them).
class ArrowGraphObject : public GraphObject {
 public:
  ArrowGraphObject();
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  // Shows the arrow again at a hex element's position.
  void PlaceAt(double hexX, double hexY);
  // The bob's vertical offset for a frame count.
  static int BobOffset(int frame);
};

// A volume slider over an int setting of 0 to 255, in screen coordinates.
class SliderObject : public ClickableGraphObject {
 public:
  explicit SliderObject(int* setting);
  Object* HitTest(double originX, double originY, double scrollX, double scrollY) override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
  void OnDrag(double originX, double originY) override;
};
