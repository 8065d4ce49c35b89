#include "ui/popup_windows.h"

#include "combat/effect.h"
#include "ui/object.h"

ConfirmWindow::~ConfirmWindow() {
  yesEffect = nullptr;
  noButton = nullptr;
}
