// The one text-entry field that may be open at a time, and telling its
// owner when the player ends the entry.
#pragma once

#include "core/sp.h"

class Object;

class KeyInputMng {
 public:
  static KeyInputMng* GetInstance();
  virtual ~KeyInputMng();

  // Opens a field for `owner` unless one is open already. The owner must be
  // held by some sp (it is observed, not owned). True when the field is open.
  bool OpenField(Object* owner, int maxLength, bool cancelable, bool halfWidthOnly,
                 bool digitsOnly);
  // Where the typed text is drawn (relative to the owner's window).
  void SetTextPosition(double x, double y);
  // Ends editing: deletes the field and forgets the owner (Object::EndInput).
  void CloseField();
  // Once per dispatched frame: tells the owner about Enter or ESC and closes
  // the field.
  void Update();
  // While true the windows receive no input: a field is open, or the ESC
  // that cancelled the last field has not been released yet.
  bool HoldsField() const;
  // Draws the field's text at the stored position plus the window origin.
  void DrawField(int originX, int originY, int font) const;

  int handle = 0;
  wp<Object> owner;
  double textX = 0;
  double textY = 0;

 private:
  KeyInputMng();
  void SetColors();

  bool escapePending = false;
  unsigned serial = 0;
};
