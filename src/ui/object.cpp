/*
 * Supplies the default behaviour of screen elements: most hooks do nothing, so a subclass
 * overrides just the ones it needs. Some defaults forward to another hook instead, so map
 * selection and map commands end in OnLeftClick, map hovering in DrawHover and Redraw in Draw.
 * Mouse tests use the element's rectangle shifted by the origin passed in, while the frame box is
 * drawn at x and y alone.
 */
#include "ui/object.h"

#include <cstdio>

#include "core/input.h"
#include "ui/hex_window.h"

Object::Object() = default;
Object::~Object() = default;

void Object::UpdateSize() {}
void Object::PlaceCentered(int) {}
void Object::SetMessage(sp<MessageText>) {}
void Object::Rebuild() {}

// The scroll is ignored here, so an element placed in scrolled map coordinates needs its own
// override. The result is a borrowed pointer.
Object* Object::HitTest(double originX, double originY, double, double) {
  return ContainsMouse(originX, originY) ? this : nullptr;
}

bool Object::ContainsMouse(double originX, double originY) const {
  // A width or height of 0 keeps an element unclickable, so a text element must be measured before
  // it can be hit.
  if (active == 0 || width == 0 || height == 0) return false;
  return IsPointInRect(x + originX, y + originY, width, height, mouseX, mouseY);
}

void Object::Draw(double, double, double, double) {}
void Object::DrawMarker(double, double, double, double) {}
void Object::DrawOverlay(double, double, double, double) {}
void Object::DrawMist(double, double, double, double) {}
void Object::DrawHover(double, double, double, double) {}

void Object::OnMapSelect(HexWindow* view) {
  // The view's position stands in for the panel origin, and the virtual call reaches the
  // subclass's click handler.
  if (view != nullptr) OnLeftClick(view->x, view->y);
}

void Object::OnLeftClick(double, double) {}
void Object::OnRightClick(double, double) {}
void Object::OnDragStart(double, double) {}
void Object::OnDrag(double, double) {}
void Object::OnDragEnd(double, double) {}
void Object::OnEscapeKey(double, double) {}
void Object::OnSpaceKey(double, double) {}
void Object::EndInput() {}
void Object::OnInputFinished() {}
void Object::Reserved(int) {}
void Object::Refresh() {}

void Object::Redraw(double scrollX, double scrollY, double originX, double originY) {
  Draw(scrollX, scrollY, originX, originY);
}

void Object::OnMapHover(double scrollX, double scrollY, HexWindow* view) {
  if (view != nullptr) DrawHover(scrollX, scrollY, view->x, view->y);
}

void Object::OnMapCommand(double, double, HexWindow* view) {
  if (view != nullptr) OnLeftClick(view->x, view->y);
}

void Object::Update() {}
void Object::SetY(int newY) {
  y = newY;
}
bool Object::IsFinished() {
  // Code that waits for an element to finish needs an override, since the base never reports it.
  return false;
}
void Object::ScrollUp(int) {}
void Object::ScrollDown(int) {}
int Object::ItemCount() {
  return 0;
}

void Object::SetText(const char* newText) {
  // A std::string must not be assigned a null pointer, so null becomes empty text.
  text = newText != nullptr ? newText : "";
}

void Object::SetTextInt(int n) {
  text = std::to_string(n);
}

void DrawFrame(int left, int top, int right, int bottom, const Rgb& outer, const Rgb& inner,
               const Rgb& fill) {
  const platform::Color outerColor = platform::GetColor(outer.red, outer.green, outer.blue);
  const platform::Color innerColor = platform::GetColor(inner.red, inner.green, inner.blue);
  const platform::Color fillColor = platform::GetColor(fill.red, fill.green, fill.blue);
  // Each box lies one pixel inside the last. For 0 to 100 the lines run at 0, 1 and 2, and the
  // fill spans 3 to 97.
  platform::DrawBox(left, top, right, bottom, outerColor, false);
  platform::DrawBox(left + 1, top + 1, right - 1, bottom - 1, innerColor, false);
  platform::DrawBox(left + 2, top + 2, right - 2, bottom - 2, outerColor, false);
  platform::DrawBox(left + 3, top + 3, right - 3, bottom - 3, fillColor, true);
}

void Object::DrawFrameBox() const {
  const int left = static_cast<int>(x);
  const int top = static_cast<int>(y);
  platform::SetBlendMode(platform::Blend::Alpha, 225);
  DrawFrame(left, top, left + static_cast<int>(width), top + static_cast<int>(height), outerColor,
            innerColor, fillColor);
  // The blend mode is reset to None, not to what it was before, so a caller that blends must set
  // its mode again.
  platform::SetBlendMode(platform::Blend::None, 0);
}
