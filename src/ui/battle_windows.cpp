#include "ui/battle_windows.h"

#include <algorithm>

#include "media/screen_mng.h"
#include "ui/object.h"

namespace {

constexpr int kShownLogLines = 8;
constexpr int kFirstLogLineY = 5;
constexpr int kLogLineStep = 17;
constexpr int kHiddenLogLineY = -1000;

}  // namespace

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

void LogWindow::Draw(double scrollX, double scrollY) {
  Window::Draw(scrollX, scrollY);
  for (const sp<Object>& line : lines) {
    if (line && line->y > 0) line->Draw(scrollX, scrollY, x, y);
  }
}

void LogWindow::OnWheelUp() {
  scroll = std::max(scroll - 1, 0);
  LayoutLines();
}

void LogWindow::OnWheelDown() {
  scroll = std::max(std::min(scroll + 1, lineCount - kShownLogLines), 0);
  LayoutLines();
}

Object* LogWindow::FindObjectAt(double scrollX, double scrollY) {
  for (const sp<Object>& line : lines) {
    if (!line || line->active == 0) continue;
    if (Object* hit = line->HitTest(x, y, scrollX, scrollY)) return hit;
  }
  return nullptr;
}

void LogWindow::OnRightClick(Object*) {
  scroll = 0;
  LayoutLines();
}

void LogWindow::LayoutLines() {
  int index = 0;
  int top = kFirstLogLineY;
  for (const sp<Object>& line : lines) {
    if (!line) continue;
    if (index >= scroll && index < scroll + kShownLogLines) {
      line->SetY(top);
      top += kLogLineStep;
    } else {
      line->SetY(kHiddenLogLineY);
    }
    ++index;
  }
}

void LogWindow::ClearMarksFrom(Object* line) {
  bool found = false;
  for (const sp<Object>& each : lines) {
    if (!each) continue;
    if (each.Get() == line) found = true;
    if (found) each->flag = 0;
  }
}

void LogWindow::ClearAllMarks() {
  for (const sp<Object>& line : lines) {
    if (line) line->flag = 0;
  }
}
