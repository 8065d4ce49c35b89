#include "ui/screen_windows.h"

#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "platform/platform.h"
#include "ui/object.h"

FormationWindow::~FormationWindow() {
  formationList = nullptr;
  purchaseList = nullptr;
  visitorMessageList.clear();
}

// The screen never leaves the tabs empty; if it did, the game cannot go on.
int FormationWindow::GetSelectedCategory() const {
  for (int i = 0; i < kFormationCategories; ++i) {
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
  GameSettingMng::GetInstance()->SaveSetting();
  ProgressMng::GetInstance()->AddEffect(new RemoveConfigWindowEffect);
}

void UnitDataWindow::OnScreenResized() {
  RecentreOnScreen(this);
}

void ConfigWindow::OnScreenResized() {
  RecentreOnScreen(this);
}
