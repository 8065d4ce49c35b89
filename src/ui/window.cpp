/*
 * Supplies the default behaviour of windows: placing, drawing, scrolling and passing input to
 * child elements. Children are positioned relative to the window, so its x and y go along as the
 * origin in each forwarded call. The caller finds the element with FindObjectAt and then hands it
 * to the input methods, which accept null for a spot without one.
 */
#include "ui/window.h"

#include "core/input.h"
#include "media/screen_mng.h"
#include "ui/object.h"

Window::Window() = default;
Window::~Window() = default;

void Window::PlaceForScreen() {}

// Clamps against the current size, so set the size first. On a 1024 pixel wide screen a 300 pixel
// window asked to go to 900 ends at 724.
void Window::SetPosition(double newX, double newY) {
  const ScreenMng* screen = ScreenMng::GetInstance();
  x = newX;
  y = newY;
  if (static_cast<int>(x) < 0) {
    x = 0;
  } else if (static_cast<int>(x) > screen->screenWidth - static_cast<int>(width)) {
    x = screen->screenWidth - static_cast<int>(width);
  }
  if (static_cast<int>(y) < 0) {
    y = 0;
  } else if (static_cast<int>(y) > screen->screenHeight - static_cast<int>(height)) {
    y = screen->screenHeight - static_cast<int>(height);
  }
}

WindowPair Window::GetPosition() const {
  return {x, y};
}

// Gives direct access to the fields: writes through it skip the clamping of SetPosition, and the
// pointers last only as long as the window.
WindowPairRef Window::PositionRef() {
  return {&x, &y};
}

void Window::ResizeForScreen() {}

void Window::SetSize(double newWidth, double newHeight) {
  width = newWidth;
  height = newHeight;
}

WindowPair Window::GetSize() const {
  return {width, height};
}

WindowPairRef Window::SizeRef() {
  return {&width, &height};
}

// By index with the count read each step: an element may add elements while
// it draws. Each is held for its call, so one that drops itself survives it.
void Window::Draw(double scrollX, double scrollY) {
  for (std::size_t i = 0; i < children.size(); ++i) {
    sp<Object> element = children[i];
    if (element) element->Draw(scrollX, scrollY, x, y);
  }
}

void Window::DrawHover(Object* element, double scrollX, double scrollY) {
  if (element != nullptr) element->DrawHover(scrollX, scrollY, x, y);
}

bool Window::ContainsMouse() const {
  return IsPointInRect(x, y, width, height, mouseX, mouseY);
}

Window* Window::HitTest() {
  return ContainsMouse() ? this : nullptr;
}

void Window::OnWheelUp() {
  scroll -= 1;
  if (scroll < 0) scroll = 0;
}

// No upper limit here; a window with a list of known length has to override this, as
// FormationWindow does.
void Window::OnWheelDown() {
  scroll += 1;
}

// The first hit in list order wins, although Draw paints later children over earlier ones. For
// overlapping elements, the order of adding therefore matters.
Object* Window::FindObjectAt(double scrollX, double scrollY) {
  for (std::size_t i = 0; i < children.size(); ++i) {
    Object* element = children[i].Get();
    if (element == nullptr || element->active == 0) continue;
    if (Object* hit = element->HitTest(x, y, scrollX, scrollY)) return hit;
  }
  return nullptr;
}

void Window::OnLeftClick(Object* element, double, double) {
  if (element != nullptr) element->OnLeftClick(x, y);
}

void Window::OnRightClick(Object* element) {
  if (element != nullptr) element->OnRightClick(x, y);
}

void Window::OnDragStart(Object* element) {
  if (element != nullptr) element->OnDragStart(x, y);
}

void Window::OnDrag(Object* element) {
  if (element != nullptr) element->OnDrag(x, y);
}

void Window::OnDragEnd(Object* element) {
  if (element != nullptr) element->OnDragEnd(x, y);
}

void Window::OnEscapeKey(Object* element) {
  if (element != nullptr) element->OnEscapeKey(x, y);
}

void Window::OnSpaceKey(Object* element) {
  if (element != nullptr) element->OnSpaceKey(x, y);
}

void Window::OnZKey(Object*) {}
void Window::OnScrolled() {}
void Window::OnScrollStopped() {}
void Window::Rebuild() {}
void Window::OnScreenResized() {}
void Window::LayoutChildren() {}
void Window::Tick() {}

void Window::SetScroll(int value) {
  scroll = value;
}

// The window holds the element through sp; the returned raw pointer is for further set-up and does
// not keep it alive.
Object* Window::AddChild(Object* element) {
  children.push_back(sp<Object>(element));
  return element;
}

void RecentreOnScreen(Window* window) {
  const ScreenMng* screen = ScreenMng::GetInstance();
  // The shift must be worked out before the size is overwritten below. Growing from 1024 to 1280
  // pixels moves the children by 640 - 512 = 128, and a second call at the same size moves them by
  // 0.
  const int dx = screen->screenWidth / 2 - static_cast<int>(window->width) / 2;
  const int dy = screen->screenHeight / 2 - static_cast<int>(window->height) / 2;
  window->width = screen->screenWidth;
  window->height = screen->screenHeight;
  for (const sp<Object>& child : window->children) {
    if (!child) continue;
    child->x += dx;
    child->y += dy;
  }
}
