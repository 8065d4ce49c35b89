// The frame's mouse and keyboard state and its one input event.
#pragma once

// Input event codes.
namespace input_event {
constexpr int None = 0, LeftClick = 1, RightClick = 2, LeftUpFromBoth = 4, RightUpFromBoth = 5,
              DragStart = 6, DragStep = 7, Drop = 9, WheelUp = 10, WheelDown = 11;
}

// Mouse states.
namespace mouse_state {
constexpr int None = 0, Left = 1, Right = 2, Both = 3, DragStarted = 6, Dragging = 7,
              BothInDrag = 8, WheelUp = 10, WheelDown = 11;
}

extern int mouseX;
extern int mouseY;
extern int prevMouseX;
extern int prevMouseY;
extern int mouseState;
extern int prevMouseState;
extern int inputEvent;
extern char keyState[256];
extern char prevKeyState[256];
extern bool mouseUnclamped;

// Samples the platform: main-loop step 2.
void UpdateInput();
// The same from given samples (buttons: bit 0 left, bit 1 right; wheel:
// notches, positive up).
void UpdateInputFrom(int x, int y, int buttons, int wheel, const char keys[256]);
void ReadMousePosition();
// Resets the mouse state and event (start-up).
void ResetInput();

// Down in the previous frame, up in this one.
bool IsKeyReleased(int key);
// The closed rectangle at (x, y) of size (w, h) holds (px, py).
bool IsPointInRect(double x, double y, double w, double h, double px, double py);
