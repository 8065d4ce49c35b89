/*
 * Connects the formation, unit data and config screens to the mouse and to screen changes. Right
 * clicks queue an effect that removes the window, while the wheel moves `scroll`, the formation
 * list's first shown row, and then tells the list.
 */
#include "ui/screen_windows.h"

#include <algorithm>

#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "platform/platform.h"
#include "ui/formation_objects.h"
#include "ui/object.h"
#include "ui/visitor_door.h"

FormationWindow::~FormationWindow() {
  formationList = nullptr;
  purchaseList = nullptr;
  visitorMessageList.clear();
}

// The screen never leaves the tabs empty; if it did, the game cannot go on.
int FormationWindow::GetSelectedCategory() const {
  for (int i = 0; i < kFormationCategories; ++i) {
    // The lowest set tab wins if several are set.
    if (categories.test(i)) return i;
  }
  platform::ShowMessageBox("カテゴリーが非選択状態になりました。", "");
  ProgressMng::GetInstance()->RequestExit();
  return 0;
}

void UnitDataWindow::OnRightClick(Object*) {
  ProgressMng::GetInstance()->AddEffect(new RemoveUnitDataWindowEffect);
}

void ConfigWindow::OnRightClick(Object*) {
  // Settings are written here, before the removal is queued, so closing the window is what saves
  // them.
  GameSettingMng::GetInstance()->SaveSetting();
  ProgressMng::GetInstance()->AddEffect(new RemoveConfigWindowEffect);
}

void UnitDataWindow::OnScreenResized() {
  RecentreOnScreen(this);
}

void ConfigWindow::OnScreenResized() {
  RecentreOnScreen(this);
}

void FormationWindow::OnWheelUp() {
  scroll = std::max(0, scroll - 1);
  Object* list = formationList.Get();
  if (list != nullptr && scroll < static_cast<int>(list->children.size())) list->ScrollUp(scroll);
}

void FormationWindow::OnWheelDown() {
  scroll += 1;
  Object* list = formationList.Get();
  if (list == nullptr) return;
  // The last start is the item count less the rows shown, which keeps the final page full.
  if (list->ItemCount() - kShownFormationRows < scroll) {
    scroll = list->ItemCount() - kShownFormationRows;
  }
  if (scroll < static_cast<int>(list->children.size())) list->ScrollDown(scroll);
}

void FormationWindow::PickVisitorMessage(std::list<sp<MessageText>>& list) const {
  // A null pick adds nothing, so the caller's list may come back unchanged.
  if (sp<MessageText> message = PickRandomMessage(visitorMessageList)) list.push_back(message);
}
