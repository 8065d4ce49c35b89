// A panel of the screen: a rectangle that owns its screen elements, draws
// them in order and hands them the frame's input.
#pragma once

#include <vector>

#include "core/sp.h"

class Object;

// A copy of a panel's position or size.
struct WindowPair {
  double first = 0;
  double second = 0;
};

// A panel's position or size pair, for the elements that follow it.
struct WindowPairRef {
  double* first = nullptr;
  double* second = nullptr;
};

class Window {
 public:
  Window();
  virtual ~Window();

  virtual void PlaceForScreen();
  // Stores the position clamped to the screen.
  virtual void SetPosition(double newX, double newY);
  virtual WindowPair GetPosition() const;
  virtual WindowPairRef PositionRef();
  virtual void ResizeForScreen();
  virtual void SetSize(double newWidth, double newHeight);
  virtual WindowPair GetSize() const;
  virtual WindowPairRef SizeRef();
  virtual void Draw(double scrollX, double scrollY);
  virtual void DrawHover(Object* element, double scrollX, double scrollY);
  virtual Window* HitTest();
  virtual void OnWheelUp();
  virtual void OnWheelDown();
  virtual Object* FindObjectAt(double scrollX, double scrollY);
  virtual void OnLeftClick(Object* element, double scrollX, double scrollY);
  virtual void OnRightClick(Object* element);
  virtual void OnDragStart(Object* element);
  virtual void OnDrag(Object* element);
  virtual void OnDragEnd(Object* element);
  virtual void OnEscapeKey(Object* element);
  virtual void OnSpaceKey(Object* element);
  virtual void OnZKey(Object* element);
  // Told after the map view scrolled, and when edge scrolling stopped.
  virtual void OnScrolled();
  virtual void OnScrollStopped();
  virtual void Rebuild();
  virtual void OnScreenResized();
  virtual void LayoutChildren();
  virtual void Tick();
  virtual void SetScroll(int value);

  // Appends an element (drawn after, hit after the ones before it).
  Object* AddChild(Object* element);
  // The mouse lies inside the panel's rectangle, edges included.
  bool ContainsMouse() const;

  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  int scroll = 0;
  std::vector<sp<Object>> children;
};

// A full-screen panel whose elements stand in screen coordinates around the
// screen's centre: it takes the new screen size and its elements move with
// the centre.
void RecentreOnScreen(Window* window);
