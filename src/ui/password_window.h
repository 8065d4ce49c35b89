// The password entry of a play-by-e-mail game: a black screen over the map
// or the formation screen with one entry box; the first entry sets the
// side's password, every later one must match it.
#pragma once

#include "ui/object.h"
#include "ui/window.h"

// Most characters a password may have.
constexpr int kPasswordMaxLength = 16;

class InputPasswordWindow : public Window {
 public:
  void ResizeForScreen() override;
  // Black over the whole screen, then the box.
  void Draw(double scrollX, double scrollY) override;
  // With no entry open: back to the title, nothing saved.
  void OnEscapeKey(Object* element) override;
  // The box stays in the middle of a resized battle screen.
  void OnScreenResized() override;
};

// The entry box: idle (`flag` 0, clickable) or editing (owner of the text
// entry, typed characters shown masked).
class InputPasswordObject : public Object {
 public:
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
  void EndInput() override;
  // Sets the password on the first entry, else checks it; a passing entry
  // closes the window. The entry is wiped from memory afterwards.
  void OnInputFinished() override;

 private:
  void DrawCaption(platform::Color color) const;
};
