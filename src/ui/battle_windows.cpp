/*
 * Keeps the menu panel and the battle log fitted to the bottom edge of the screen and decides what
 * the mouse reaches in them. A resize sets size and position again for both. The log never removes
 * lines when it scrolls: a change of the scroll position ends in LayoutLines, which gives every
 * kept line a y, and Draw then shows the ones with a y above zero.
 */
#include "ui/battle_windows.h"

#include <algorithm>

#include "core/input.h"
#include "media/screen_mng.h"
#include "ui/finish_battle_window.h"
#include "ui/map_orders.h"
#include "ui/object.h"
#include "ui/window_mng.h"

namespace {

// Eight lines from y 5 in steps of 17 put the last at 5 + 7 * 17 = 124, inside the 149-pixel bar.
constexpr int kShownLogLines = 8;
constexpr int kFirstLogLineY = 5;
constexpr int kLogLineStep = 17;
// Has to stay at zero or below, since Draw tells hidden lines by their y alone.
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
  // The reaction toggles stand in screen coordinates: rebuilt from the unit
  // where the panel now lies, so they keep its values.
  if (Object* information = GetUnitInformation()) information->flag = 0;
}

Window* MenuWindow::HitTest() {
  if (IsReplayRunning()) return nullptr;
  if (ContainsMouse()) return this;
  // The result is the third child and lies outside the panel's rectangle, so it is tested by
  // itself, in screen coordinates.
  if (children.size() == 3 && children[2]) {
    const Object* result = children[2].Get();
    if (result->width > 0 && result->height > 0 &&
        IsPointInRect(result->x, result->y, result->width, result->height, mouseX, mouseY)) {
      return this;
    }
  }
  return nullptr;
}

Object* MenuWindow::FindObjectAt(double scrollX, double scrollY) {
  // HitTest still answers for the panel meanwhile; only its elements stop being found.
  if (!MenuAcceptsInput()) return nullptr;
  return Window::FindObjectAt(scrollX, scrollY);
}

void MenuWindow::OnRightClick(Object*) {
  if (SelectedUnit() == nullptr) return;
  WindowMng* windows = WindowMng::GetInstance();
  // Runs while the unit is still selected; the selection is dropped only afterwards.
  if (windows->hexWindow != nullptr) windows->hexWindow->OnRightClick(nullptr);
  windows->hoverObject = nullptr;
  windows->hoverWindow = nullptr;
  windows->selectedUnit = nullptr;
}

Object* MenuWindow::GetUnitInformation() const {
  return children.size() >= 2 ? children[1].Get() : nullptr;
}

void MenuWindow::OpenBattleResult() {
  AddChild(new FinishBattleWindowObject);
}

bool MenuAcceptsInput() {
  return !IsBombardmentOpen() && !IsTurnAngleOpen() && !IsTransportOpen();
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
  // With 20 lines the scroll stops at 12; with 5 the limit would be -3, so the outer max holds it
  // at 0.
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
    // Empty entries take no index, so they leave no gap among the shown lines.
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
    // The list runs from newest to oldest, so everything after the match is older.
    if (each.Get() == line) found = true;
    if (found) each->flag = 0;
  }
}

void LogWindow::ClearAllMarks() {
  for (const sp<Object>& line : lines) {
    if (line) line->flag = 0;
  }
}
