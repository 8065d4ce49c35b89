/*
 * Shows a bound number and lets the player edit it in place. A click passes the limits from Form()
 * to BeginTextEntry, which makes the element the owner of KeyInputMng's single field; while `flag`
 * is set, Draw shows the label and the typed text instead of the stored number. When input
 * finishes, Take stores the number, UpdateSize measures it again and EndInput releases the field.
 * Subclasses vary Form, Shown and Take, so the sequence is the same for an int and a double.
 */
#include "ui/input_objects.h"

#include "media/key_input_mng.h"
#include "platform/platform.h"

namespace {
constexpr int kParameterMax = 30;
}

void InputFieldObject::DrawValue(double originX, double originY, platform::Color color) const {
  const int left = static_cast<int>(originX) + static_cast<int>(x);
  const int top = static_cast<int>(originY) + static_cast<int>(y);
  if (Form().showsText) {
    platform::DrawFormatText(left, top, color, font, "%s %d", text.c_str(), Shown());
  } else {
    platform::DrawFormatText(left, top, color, font, "%d", Shown());
  }
}

void InputFieldObject::UpdateSize() {
  // The format strings must match those in DrawValue, or the clickable width no longer fits the
  // drawn text.
  if (Form().showsText) {
    width = platform::FormatTextWidth(font, "%s %d", text.c_str(), Shown());
  } else {
    width = platform::FormatTextWidth(font, "%d", Shown());
  }
  height = Form().height;
}

int InputFieldObject::Shown() const {
  return boundInt != nullptr ? *boundInt : 0;
}

void InputFieldObject::Take(int number) {
  if (boundInt != nullptr) *boundInt = number < 0 ? 0 : number;
}

void InputFieldObject::Draw(double, double, double originX, double originY) {
  if (!IsEditing()) {
    DrawValue(originX, originY, textColor);
    return;
  }
  if (Form().showsText) DrawShown(originX, originY, textColor, text.c_str());
  KeyInputMng* keys = KeyInputMng::GetInstance();
  if (keys->owner.Get() == this) {
    keys->DrawField(static_cast<int>(originX), static_cast<int>(originY), font);
  }
}

void InputFieldObject::DrawHover(double, double, double originX, double originY) {
  if (IsEditing() && !Form().hoverWhileEditing) return;
  DrawValue(originX, originY, hoverColor);
}

// A field the platform cannot make leaves the element idle and clickable.
bool BeginTextEntry(Object* element, int maxLength, bool digitsOnly, double textX, double textY) {
  KeyInputMng* keys = KeyInputMng::GetInstance();
  if (keys->owner.Get() != nullptr || keys->handle != 0) return false;
  // Editing state is set before the field is opened, so a failed OpenField has to undo both
  // members.
  element->flag = 1;
  element->active = 0;
  if (!keys->OpenField(element, maxLength, true, true, digitsOnly)) {
    element->flag = 0;
    element->active = 1;
    return false;
  }
  keys->SetTextPosition(textX, textY);
  return true;
}

void EndTextEntry(Object* element) {
  element->flag = 0;
  element->active = 1;
  KeyInputMng* keys = KeyInputMng::GetInstance();
  // The owner test keeps one element from closing a field that belongs to another.
  if (keys->owner.Get() == element) keys->CloseField();
}

void InputFieldObject::OnLeftClick(double, double) {
  const EntryForm form = Form();
  BeginTextEntry(this, form.maxLength, true, static_cast<int>(x) + form.offsetX,
                 static_cast<int>(y));
}

void InputFieldObject::OnInputFinished() {
  KeyInputMng* keys = KeyInputMng::GetInstance();
  // The number is read through the handle first, because EndInput closes the field.
  Take(platform::GetTextInputNumber(keys->handle));
  UpdateSize();
  EndInput();
}

void InputFieldObject::EndInput() {
  EndTextEntry(this);
}

InputFieldObject::EntryForm InputParameterObject::Form() const {
  // Two digits let 31 to 99 be typed; Take refuses them.
  return {2, 28, 14.0, true, true};
}

int InputParameterObject::Shown() const {
  // The cast cuts the fraction: 12.7 is shown as 12.
  return boundDouble != nullptr ? static_cast<int>(*boundDouble) : 0;
}

// Out-of-range numbers are dropped; an unchanged value is not written.
void InputParameterObject::Take(int number) {
  if (boundDouble == nullptr || number < 0 || number > kParameterMax) return;
  if (static_cast<double>(number) != *boundDouble) *boundDouble = number;
}

InputFieldObject::EntryForm InputLabelParameterObject::Form() const {
  return {1, 135, 18.0, true, false};
}

InputFieldObject::EntryForm InputIntParameterObject::Form() const {
  return {5, 0, 14.0, false, false};
}
