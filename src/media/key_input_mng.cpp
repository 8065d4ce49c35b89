#include "media/key_input_mng.h"

#include <cstdint>
#include <vector>

#include "core/input.h"
#include "core/shell.h"
#include "platform/platform.h"
#include "ui/object.h"

namespace {
constexpr int kColorSlots = 17;
}

KeyInputMng* KeyInputMng::GetInstance() {
  static KeyInputMng instance;
  return &instance;
}

KeyInputMng::KeyInputMng() {
  SetColors();
}

KeyInputMng::~KeyInputMng() = default;

// Slots 1-5 black, 6 red, 7 black, 8 white, 9-11 red, 12 black; the rest
// keep the field's defaults.
void KeyInputMng::SetColors() {
  std::vector<int64_t> colors(kColorSlots, -1);
  for (int i = 0; i < 5; ++i) colors[i] = colorBlack;
  colors[5] = colorRed;
  colors[6] = colorBlack;
  colors[7] = colorWhite;
  for (int i = 8; i < 11; ++i) colors[i] = colorRed;
  colors[11] = colorBlack;
  platform::SetTextInputColors(colors);
}

bool KeyInputMng::OpenField(Object* element, int maxLength, bool cancelable, bool halfWidthOnly,
                            bool digitsOnly) {
  if (handle != 0 || element == nullptr) return false;
  // Only an element that some holder owns can be observed.
  if (sp_detail::FindFamily(sp_detail::ObjectKey(element)) == nullptr) return false;
  int field = platform::MakeTextInput(maxLength, cancelable, halfWidthOnly, digitsOnly);
  if (field == -1 || field == 0) return false;
  sp<Object> holder(element);
  handle = field;
  owner = holder;
  ++serial;
  platform::ActivateTextInput(field);
  return true;
}

void KeyInputMng::SetTextPosition(double x, double y) {
  textX = x;
  textY = y;
}

void KeyInputMng::CloseField() {
  if (handle != 0) platform::DeleteTextInput(handle);
  handle = 0;
  owner = nullptr;
}

// The platform field is deleted here, after the owner has been told (its
// EndInput may have cleared the handle already), and a field whose owner has
// died is closed without a word.
void KeyInputMng::Update() {
  if (escapePending && keyState[platform::key::Escape] == 0) escapePending = false;
  if (handle == 0) return;
  sp<Object> element = owner.Lock();
  if (!element) {
    CloseField();
    return;
  }
  const int field = handle;
  const unsigned opened = serial;
  const int result = platform::CheckTextInput(field);
  if (result == 1) {
    element->OnInputFinished();
  } else if (result == 2 || result == -1) {
    // A field the platform no longer knows ends like a cancel, so that the
    // element does not stay in editing for good.
    element->EndInput();
    if (result == 2) escapePending = true;
  } else {
    return;
  }
  // Whatever the owner did with the handle, the field it was told about is
  // gone now; a next field the owner opened meanwhile stays.
  const bool reopened = serial != opened;
  if (reopened && handle == field) return;
  platform::DeleteTextInput(field);
  if (!reopened) {
    handle = 0;
    owner = nullptr;
  }
}

bool KeyInputMng::HoldsField() const {
  if (handle != 0) return true;
  return escapePending &&
         (keyState[platform::key::Escape] != 0 || prevKeyState[platform::key::Escape] != 0);
}

void KeyInputMng::DrawField(int originX, int originY, int font) const {
  if (handle == 0) return;
  platform::DrawTextInput(static_cast<int>(textX) + originX, static_cast<int>(textY) + originY,
                          handle, font);
}
