/*
 * Keeps this frame's and the previous frame's mouse and keyboard samples in globals and derives at
 * most one input event from them. UpdateInput collects the platform's values and hands them to
 * UpdateInputFrom, which moves the old sample into the prev variables before storing the new one
 * and calling ComputeEvent. A drag lives in mouseState itself, so the state left by one frame
 * decides how the next frame's buttons are understood.
 */
#include "core/input.h"

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

int mouseX = 0;
int mouseY = 0;
int prevMouseX = 0;
int prevMouseY = 0;
int mouseState = 0;
int prevMouseState = 0;
int inputEvent = 0;
char keyState[256] = {};
char prevKeyState[256] = {};
bool mouseUnclamped = false;

namespace {

constexpr int kDragThreshold = 3;

// The event of the frame from the previous state and this frame's state; may
// turn the state into a drag state.
void ComputeEvent() {
  const int previous = prevMouseState;
  const int current = mouseState;
  // A wheel notch takes the place of the button state, so the next frame starts from a wheel
  // state, which matches no case below.
  if (current == mouse_state::WheelUp || current == mouse_state::WheelDown) {
    inputEvent = current;
    return;
  }
  switch (previous) {
    case mouse_state::Left:
      if (current == mouse_state::None) {
        inputEvent = input_event::LeftClick;
      } else if (current == mouse_state::Left &&
                 (std::abs(prevMouseX - mouseX) >= kDragThreshold ||
                  std::abs(prevMouseY - mouseY) >= kDragThreshold)) {
        // Movement is measured from the previous frame, not from where the button went down: 3
        // pixels along one axis within a frame start a drag, 2 along both do not.
        inputEvent = input_event::DragStart;
        mouseState = mouse_state::DragStarted;
      }
      break;
    case mouse_state::Right:
      if (current == mouse_state::None) inputEvent = input_event::RightClick;
      break;
    case mouse_state::Both:
      if (current == mouse_state::Left) inputEvent = input_event::RightUpFromBoth;
      if (current == mouse_state::Right) inputEvent = input_event::LeftUpFromBoth;
      break;
    case mouse_state::DragStarted:
    case mouse_state::Dragging:
      if (current == mouse_state::Left) {
        inputEvent = input_event::DragStep;
        // The raw buttons say only Left while a drag is held, so the state is set again each
        // frame; otherwise the drag would be forgotten.
        mouseState = mouse_state::Dragging;
      } else if (current == mouse_state::None) {
        inputEvent = input_event::Drop;
      } else if (current == mouse_state::Right) {
        mouseState = mouse_state::None;  // the right button cancels the drag
      } else if (current == mouse_state::Both) {
        // The next frame has no case for this state, so the drag ends without a Drop.
        mouseState = mouse_state::BothInDrag;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void UpdateInputFrom(int x, int y, int buttons, int wheel, const char keys[256]) {
  prevMouseX = mouseX;
  prevMouseY = mouseY;
  inputEvent = input_event::None;
  mouseX = x;
  mouseY = y;
  // mouseState still holds what ComputeEvent made of the last frame, drag states included, and
  // must be kept before the new buttons overwrite it.
  prevMouseState = mouseState;
  if (wheel > 0) {
    mouseState = mouse_state::WheelUp;
  } else if (wheel < 0) {
    mouseState = mouse_state::WheelDown;
  } else {
    mouseState = buttons & 3;
  }
  std::memcpy(prevKeyState, keyState, sizeof keyState);
  std::memcpy(keyState, keys, sizeof keyState);
  ComputeEvent();
}

void UpdateInput() {
  int x = 0;
  int y = 0;
  platform::GetMousePosition(&x, &y);
  const int platformButtons = platform::GetMouseButtons();
  int buttons = 0;
  if (platformButtons & platform::kMouseLeft) buttons |= 1;
  if (platformButtons & platform::kMouseRight) buttons |= 2;
  const int wheel = platform::TakeWheel();
  char keys[256];
  platform::GetKeyState(keys);
  UpdateInputFrom(x, y, buttons, wheel, keys);
}

void ReadMousePosition() {
  platform::GetMousePosition(&mouseX, &mouseY);
}

void ResetInput() {
  inputEvent = 0;
  mouseState = 0;
  prevMouseState = 0;
  mouseUnclamped = true;
}

bool IsKeyReleased(int key) {
  if (key < 0 || key > 255) return false;
  return prevKeyState[key] == 1 && keyState[key] == 0;
}

bool IsPointInRect(double x, double y, double w, double h, double px, double py) {
  if (w == 0 || h == 0) return false;
  const double cornersX[4] = {x, x + w, x + w, x};
  const double cornersY[4] = {y, y, y + h, y + h};
  for (int i = 0; i < 4; ++i) {
    const int next = (i + 1) % 4;
    const double edgeX = cornersX[next] - cornersX[i];
    const double edgeY = cornersY[next] - cornersY[i];
    const double toX = px - cornersX[i];
    const double toY = py - cornersY[i];
    // The corners run in order round the rectangle, so a negative cross product puts the point
    // outside that edge, while zero, on the border, still counts as inside. For a 10 by 5
    // rectangle at (0, 0) and the point (12, 2), the second edge gives 0 * 2 - 5 * 2 = -10:
    // outside.
    if (edgeX * toY - edgeY * toX < 0) return false;
  }
  return true;
}
