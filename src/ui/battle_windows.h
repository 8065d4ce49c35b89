// The two panels along the bottom of the battle screen: the menu panel
// (unit information and icon buttons) and the battle log, eight lines at a
// time from the scroll position.
#pragma once

#include <list>

#include "core/sp.h"
#include "ui/object.h"
#include "ui/window.h"

constexpr int kBottomBarHeight = 149;
constexpr int kMenuWidth = 259;

class MenuWindow : public Window {
 public:
  void PlaceForScreen() override;
  void ResizeForScreen() override;
  // Re-placed, and its unit view rebuilt where the screen now puts it.
  void OnScreenResized() override;
  // Its own rectangle, or the battle result that lies over the map.
  Window* HitTest() override;
  // Nothing while a targeting or transport order is being given.
  Object* FindObjectAt(double scrollX, double scrollY) override;
  // Drops the selection as the map's right click does.
  void OnRightClick(Object* element) override;
  // The unit information panel: the second element.
  Object* GetUnitInformation() const;
  // Shows the battle's result over the map.
  void OpenBattleResult();
};

// The menu's buttons take clicks: no targeting or transport order is open.
bool MenuAcceptsInput();

class LogWindow : public Window {
 public:
  LogWindow();
  void PlaceForScreen() override;
  void ResizeForScreen() override;
  void OnScreenResized() override;
  // The background, then the lines placed inside the panel.
  void Draw(double scrollX, double scrollY) override;
  void OnWheelUp() override;
  void OnWheelDown() override;
  // The first line under the mouse; the background is never hit.
  Object* FindObjectAt(double scrollX, double scrollY) override;
  // Back to the newest lines.
  void OnRightClick(Object* element) override;

  // The shown lines 17 px apart from the top; the others out of sight.
  void LayoutLines();
  // Clears the new-line mark of `line` and of every older line; nothing
  // when the line is no longer kept.
  void ClearMarksFrom(Object* line);
  void ClearAllMarks();

  std::list<sp<Object>> lines;  // newest first
  int lineCount = 0;
};
