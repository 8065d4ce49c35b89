#include "core/input.h"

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

void UpdateInput() {}
void UpdateInputFrom(int, int, int, int, const char*) {}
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
bool IsPointInRect(double, double, double, double, double, double) {
  return false;
}
