#include "ui/replay_window.h"

#include "core/input.h"
#include "media/screen_mng.h"
#include "ui/minimap_object.h"
#include "ui/window_mng.h"

void ReplayWindow::PlaceForScreen() {
  if (Window* map = WindowMng::GetInstance()->hexWindow) {
    x = map->x;
    y = map->y;
  }
}

void ReplayWindow::ResizeForScreen() {
  const ScreenMng* screen = ScreenMng::GetInstance();
  width = screen->screenWidth;
  height = screen->screenHeight;
}

void ReplayWindow::OnScreenResized() {
  ResizeForScreen();
  PlaceForScreen();
}

MiniMapWindow::MiniMapWindow() {
  width = 122;
  height = 122;
  AddChild(new MinimapObject);
}

// The pop-up drag: the panel's centre follows the mouse.
void MiniMapWindow::OnDrag(Object*) {
  SetPosition(mouseX - width / 2, mouseY - height / 2);
}

Window* MiniMapWindow::HitTest() {
  if (WindowMng::GetInstance()->minimapShown == 0) return nullptr;
  return Window::HitTest();
}
