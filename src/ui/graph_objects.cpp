/*
 * Draws the picture elements and runs the volume slider. The classes differ in what x and y mean:
 * GraphObject adds the panel's origin, the arrow also subtracts the scroll, and the others take
 * screen coordinates and ignore both. An element must therefore be placed to suit its class. The
 * slider and the panel background keep pointers to values owned elsewhere and read them at each
 * draw.
 */
#include "ui/graph_objects.h"

#include "core/game_setting_mng.h"
#include "core/input.h"
#include "media/graph_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/window.h"

namespace {
// The arrow's count runs from 0 to this value, which means it is not shown.
constexpr int kArrowHidden = 100;
constexpr int kArrowPeriod = 40;
constexpr int kSliderMax = 255;
constexpr int kSliderWidth = 256;
constexpr int kSliderHeight = 13;
constexpr int kTrackPicture = 47;  // slider.png
constexpr int kKnobPicture = 46;   // bar.png
constexpr int kArrowPicture = 30;  // arrowicon.png
}  // namespace

void GraphObject::Draw(double, double, double originX, double originY) {
  platform::DrawImage(static_cast<int>(x) + static_cast<int>(originX),
                      static_cast<int>(y) + static_cast<int>(originY), picture, true);
}

ClickableGraphObject::ClickableGraphObject() {
  active = 1;
}

void AutoCenteringGraphObject::Draw(double, double, double, double) {
  platform::DrawImageRotated(static_cast<int>(x), static_cast<int>(y), 1.0, 0.0, picture, false);
}

BackGroundGraphObject::BackGroundGraphObject(Window* window) {
  // Without a window both bounds stay unset, and Draw then does nothing.
  if (window == nullptr) return;
  WindowPairRef position = window->PositionRef();
  WindowPairRef size = window->SizeRef();
  // These are pointers to the panel's own values, so the element must not be drawn once the panel
  // is gone.
  boundPosition = {position.first, position.second};
  boundSize = {size.first, size.second};
}

void BackGroundGraphObject::Draw(double, double, double, double) {
  if (!boundPosition.IsSet() || !boundSize.IsSet()) return;
  const int left = static_cast<int>(*boundPosition.first);
  const int top = static_cast<int>(*boundPosition.second);
  DrawFrame(left, top, left + static_cast<int>(*boundSize.first),
            top + static_cast<int>(*boundSize.second), outerColor, innerColor, fillColor);
}

BackGroundScreenObject::BackGroundScreenObject(double left, double top, double boxWidth,
                                               double boxHeight) {
  x = left;
  y = top;
  width = boxWidth;
  height = boxHeight;
}

void BackGroundScreenObject::Draw(double, double, double, double) {
  if (flag != 0) platform::SetBlendMode(platform::Blend::Alpha, 200);
  const int left = static_cast<int>(x);
  const int top = static_cast<int>(y);
  DrawFrame(left, top, left + static_cast<int>(width), top + static_cast<int>(height), outerColor,
            innerColor, fillColor);
  // The blend mode stays in force until changed, so it is reset here or whatever is drawn next
  // would be blended too.
  if (flag != 0) platform::SetBlendMode(platform::Blend::None, 0);
}

ArrowGraphObject::ArrowGraphObject() {
  value = kArrowHidden;
  picture = GraphMng::GetInstance()->GetPicture(kArrowPicture);
}

// Rises 10 pixels and sinks back within 40 frames: frame 0 gives 0, 10 gives -5, 20 gives -10, 30
// gives -5 and 39 gives -1.
int ArrowGraphObject::BobOffset(int frame) {
  const int m = frame % kArrowPeriod;
  return m < 20 ? -(m / 2) : (m - 20) / 2 - 10;
}

void ArrowGraphObject::PlaceAt(double hexX, double hexY) {
  x = hexX;
  y = hexY;
  // Restarts the count, even if the arrow is still bobbing elsewhere.
  value = 0;
}

void ArrowGraphObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  if (value >= kArrowHidden) return;
  const int d = BobOffset(value);
  platform::DrawImageRotated(
      static_cast<int>(x) - static_cast<int>(scrollX) + static_cast<int>(originX),
      static_cast<int>(y) + d - static_cast<int>(scrollY) + static_cast<int>(originY), 1.0, 0.0,
      picture, true);
  // Time passes only through Draw, so an arrow that is not drawn does not age.
  value += 1;
  if (value > kArrowHidden) value = kArrowHidden;
}

// The setting is not owned and has to outlive the slider; null is allowed and leaves the knob at
// 0.
SliderObject::SliderObject(int* setting) {
  boundInt = setting;
  width = kSliderWidth;
  height = kSliderHeight;
  picture = GraphMng::GetInstance()->GetPicture(kTrackPicture);
  picture2 = GraphMng::GetInstance()->GetPicture(kKnobPicture);
}

// In screen coordinates; the panel tests `active` before asking.
Object* SliderObject::HitTest(double, double, double, double) {
  // The hit box starts 4 pixels above the track but keeps its height of 13.
  return IsPointInRect(static_cast<int>(x), static_cast<int>(y) - 4, width, height, mouseX, mouseY)
             ? this
             : nullptr;
}

void SliderObject::Draw(double, double, double, double) {
  platform::DrawImage(static_cast<int>(x), static_cast<int>(y), picture, false);
  const int knob = boundInt != nullptr ? *boundInt : 0;
  // One pixel stands for one step, so a setting of 128 puts the knob 128 pixels from the left end.
  platform::DrawImageRotated(static_cast<int>(x) + knob, static_cast<int>(y) + 3, 1.0, 0.0,
                             picture2, true);
}

void SliderObject::OnLeftClick(double, double) {
  if (boundInt == nullptr) return;
  int setting = mouseX - static_cast<int>(x);
  // A drag can leave the track: 300 pixels to the right gives 255, anything left of it 0.
  if (setting < 0) setting = 0;
  if (setting > kSliderMax) setting = kSliderMax;
  *boundInt = setting;
  SoundMng* sound = SoundMng::GetInstance();
  // Applies musicVolume to the running music whichever setting this slider holds, so a change to
  // it is heard at once.
  if (sound->currentMusic != 0) {
    platform::SetSoundVolume(sound->currentMusic, GameSettingMng::GetInstance()->musicVolume);
  }
}

// Clicking and dragging are one operation.
void SliderObject::OnDrag(double originX, double originY) {
  OnLeftClick(originX, originY);
}
