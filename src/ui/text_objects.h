// Text elements: labels, the title's entries, the text buttons that move
// the game-mode steps on, the briefing box and the credit lines.
#pragma once

#include "ui/object.h"

// Measures `text` in `font`: width from the text, height as given.
void MeasureText(Object* element, double height);

class StringObject : public Object {
 public:
  // "%s" with the text at origin plus position in `font` and `textColor`.
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  // The same in `hoverColor`.
  void DrawHoverText(double originX, double originY) const;

 protected:
  // "%s" with `shown` at origin plus position in `font` and `color`.
  void DrawShown(double originX, double originY, platform::Color color, const char* shown) const;
};

// Groups the text elements that take the mouse.
class ClickableStringObject : public StringObject {
 public:
  ClickableStringObject();
};

class RightClickableStringObject : public ClickableStringObject {};
class YesNoButtonObject : public ClickableStringObject {
 public:
  void UpdateSize() override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
};

// The confirm window's answers: YES runs its effect, both close it.
class YesButtonObject : public YesNoButtonObject {
 public:
  void OnLeftClick(double originX, double originY) override;
};

class NoButtonObject : public YesNoButtonObject {
 public:
  void OnLeftClick(double originX, double originY) override;
};

// A line centred on the screen.
class AutoCenteringStringObject : public ClickableStringObject {
 public:
  void UpdateSize() override;
  void PlaceCentered(int newY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
};

// The title's menu entries: a new game mode, or loading a saved game.
class TitleEntryObject : public AutoCenteringStringObject {
 public:
  void UpdateSize() override;
};

class StartStoryModeObject : public TitleEntryObject {
 public:
  void OnLeftClick(double originX, double originY) override;
};

class StartPBEMBattleObject : public TitleEntryObject {
 public:
  void OnLeftClick(double originX, double originY) override;
};

class StartSingleBattleObject : public TitleEntryObject {
 public:
  void OnLeftClick(double originX, double originY) override;
};

class LoadGameObject : public TitleEntryObject {
 public:
  void OnLeftClick(double originX, double originY) override;
};

// Moves the game mode on to its next step.
class ProgressGameModeObject : public ClickableStringObject {
 public:
  void UpdateSize() override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
};

class ReturnTitleSceneObject : public ProgressGameModeObject {
 public:
  void OnLeftClick(double originX, double originY) override;
};

// The start buttons of the two set-up screens: only with a scenario chosen.
class StartPBEMbattleObject : public ProgressGameModeObject {
 public:
  void OnLeftClick(double originX, double originY) override;
};

class StartSinglebattleObject : public ProgressGameModeObject {
 public:
  void OnLeftClick(double originX, double originY) override;
};

// The briefing lines of the formation screen, shown on its briefing tab.
class OperationTextObject : public StringObject {
 public:
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
};

// A credit line that rises one pixel per drawn frame.
class EndingStringObject : public StringObject {
 public:
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
};
