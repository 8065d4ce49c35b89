// The two panels along the bottom of the battle screen: the menu panel
// (unit information and icon buttons) and the battle log. Minimal for now:
// their fields and docking; their elements and input come with the battle
// screen.
#pragma once

#include <list>

#include "core/sp.h"
#include "ui/window.h"

constexpr int kBottomBarHeight = 149;
constexpr int kMenuWidth = 259;

class MenuWindow : public Window {
 public:
  void PlaceForScreen() override;
  void ResizeForScreen() override;
  void OnScreenResized() override;
  // The unit information panel: the second element.
  Object* GetUnitInformation() const;
};

class LogWindow : public Window {
 public:
  LogWindow();
  void PlaceForScreen() override;
  void ResizeForScreen() override;
  void OnScreenResized() override;

  // Minimal for now: the battle log fills them.
  void LayoutLines();
  void ClearMarksFrom(Object* line);
  void ClearAllMarks();

  std::list<sp<Object>> lines;  // newest first
  int lineCount = 0;
};
