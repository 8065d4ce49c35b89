// Numeric input fields over the platform's text entry: idle (clickable) or
// editing (owner of KeyInputMng's one field); Enter takes the number, ESC
// keeps the old one.
#pragma once

#include "ui/text_objects.h"

// Puts an element into editing (`flag` 1, not clickable) as the owner of a
// new text entry whose typed text is drawn at (textX, textY) of its window;
// false, with the element left idle, when an entry is open already or the
// platform cannot make one.
bool BeginTextEntry(Object* element, int maxLength, bool digitsOnly, double textX, double textY);
// Back to idle and clickable; the element's entry, if any, is closed.
void EndTextEntry(Object* element);

class InputFieldObject : public ClickableStringObject {
 public:
  void UpdateSize() override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  // Starts editing, unless some field is being edited already.
  void OnLeftClick(double originX, double originY) override;
  void EndInput() override;
  void OnInputFinished() override;

  bool IsEditing() const { return flag != 0; }

 protected:
  struct EntryForm {
    int maxLength;
    double offsetX;  // where the typed text is drawn, from the element
    double height;
    bool showsText;  // the label is drawn beside the typed text
    bool hoverWhileEditing;
  };
  virtual EntryForm Form() const = 0;
  // The shown number of the bound value; the bound int unless overridden.
  virtual int Shown() const;
  // Takes the entered number (-1 for no digits); the bound int keeps it,
  // below 0 as 0, unless overridden.
  virtual void Take(int number);
  void DrawValue(double originX, double originY, platform::Color color) const;
};

// The unit's parameter field: "%s %d" over a double, 0 to 30 accepted.
class InputParameterObject : public InputFieldObject {
 protected:
  EntryForm Form() const override;
  int Shown() const override;
  void Take(int number) override;
};

// "%s %d" over an int; one digit.
class InputLabelParameterObject : public InputFieldObject {
 protected:
  EntryForm Form() const override;
};

// "%d" over an int; five digits.
class InputIntParameterObject : public InputFieldObject {
 protected:
  EntryForm Form() const override;
};
