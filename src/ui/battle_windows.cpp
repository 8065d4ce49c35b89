#include "ui/battle_windows.h"

#include "media/screen_mng.h"
#include "ui/object.h"

void MenuWindow::PlaceForScreen() {
  x = 0;
  y = ScreenMng::GetInstance()->screenHeight - kBottomBarHeight;
}

void MenuWindow::ResizeForScreen() {
  width = kMenuWidth;
  height = kBottomBarHeight;
}

void MenuWindow::OnScreenResized() {
  ResizeForScreen();
  PlaceForScreen();
}

Object* MenuWindow::GetUnitInformation() const {
  return children.size() >= 2 ? children[1].Get() : nullptr;
}

LogWindow::LogWindow() {
  ResizeForScreen();
  PlaceForScreen();
}

void LogWindow::PlaceForScreen() {
  x = kMenuWidth;
  y = ScreenMng::GetInstance()->screenHeight - kBottomBarHeight;
}

void LogWindow::ResizeForScreen() {
  width = ScreenMng::GetInstance()->screenWidth - kMenuWidth;
  height = kBottomBarHeight;
}

void LogWindow::OnScreenResized() {
  ResizeForScreen();
  PlaceForScreen();
}

void LogWindow::LayoutLines() {}
void LogWindow::ClearMarksFrom(Object*) {}
void LogWindow::ClearAllMarks() {}
