/*
 * Draws the text elements and turns clicks on them into changes of game flow. The handlers leave
 * the actual work to the managers: they store steps in GameSettingMng, queue window calls and
 * sounds, or hand effects to ProgressMng. The steps work as a pair, with nextStep naming the
 * target and copying it into requestedStep asking for the move. Sizes come from MeasureText, so an
 * element needs its text and font before UpdateSize is called.
 */
#include "ui/text_objects.h"

#include <string>

#include "combat/battlefield_effects.h"
#include "combat/interface_effects.h"
#include "core/delegate.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/game_mode.h"
#include "flow/load_mng.h"
#include "flow/message_text.h"
#include "flow/scenario_selection.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/popup_windows.h"
#include "ui/screen_windows.h"
#include "ui/window_mng.h"

namespace {

// Both limits are compared with the line's own y, without the origin, and both are inclusive.
constexpr int kEndingTop = -30;
constexpr int kEndingBottom = 800;

// Takes over the newly allocated mode, replacing the current one, and starts at step 1 whatever
// step was set before.
void StartGameMode(GameMode* mode) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->gameMode = sp<GameMode>(mode);
  settings->nextStep = 1;
  settings->requestedStep = settings->nextStep;
}

// Both start buttons: the chosen scenario, the free formation rights, and
// the next step. Without a scenario nothing happens.
void StartWithScenario(const std::string& scenarioName) {
  if (scenarioName.empty()) return;
  ScenarioSelection::GetInstance()->scenarioName = scenarioName;
  FormationMng* formations = FormationMng::GetInstance();
  // Overwrites the current rights with the minimum ones before the step is requested, so nothing
  // carries over from an earlier game.
  for (int i = 0; i < kFormationRights; ++i) formations->rights[i] = formations->minimumRights[i];
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->requestedStep = settings->nextStep;
}

// Queued because the clicked button belongs to the window being removed and its handler is still
// running.
void QueueRemoveConfirmWindow() {
  QueueWindowMngCall(&WindowMng::RemoveConfirmWindow);
}

}  // namespace

void MeasureText(Object* element, double height) {
  element->width = platform::FormatTextWidth(element->font, "%s", element->text.c_str());
  element->height = height;
}

// Origin and position are truncated separately before they are added: 10.6 and 5.6 give 15, not
// 16.
void StringObject::DrawShown(double originX, double originY, platform::Color color,
                             const char* shown) const {
  platform::DrawFormatText(static_cast<int>(originX) + static_cast<int>(x),
                           static_cast<int>(originY) + static_cast<int>(y), color, font, "%s",
                           shown);
}

void StringObject::Draw(double, double, double originX, double originY) {
  DrawShown(originX, originY, textColor, text.c_str());
}

void StringObject::DrawHoverText(double originX, double originY) const {
  DrawShown(originX, originY, hoverColor, text.c_str());
}

// Window::FindObjectAt skips elements whose active is 0, so without this the text would get no
// clicks.
ClickableStringObject::ClickableStringObject() {
  active = 1;
}

void AutoCenteringStringObject::UpdateSize() {
  MeasureText(this, 14.0);
}

// Measures the text itself instead of using width, so UpdateSize need not have run, but text and
// font must be set. On a 1024 pixel screen a 200 pixel text gets x = 512 - 100 = 412. A later
// change of text needs a new call.
void AutoCenteringStringObject::PlaceCentered(int newY) {
  const int screenWidth = ScreenMng::GetInstance()->screenWidth;
  x = screenWidth / 2 - platform::TextWidth(text.c_str(), font) / 2;
  y = newY;
}

void AutoCenteringStringObject::DrawHover(double, double, double originX, double originY) {
  DrawHoverText(originX, originY);
}

void YesNoButtonObject::UpdateSize() {
  MeasureText(this, 24.0);
}

void YesNoButtonObject::DrawHover(double, double, double originX, double originY) {
  DrawHoverText(originX, originY);
}

void YesButtonObject::OnLeftClick(double, double) {
  WindowMng* windows = WindowMng::GetInstance();
  if (auto* confirm = dynamic_cast<ConfirmWindow*>(windows->confirmWindow)) {
    // The effect is handed over before the window's removal is queued; a confirm window without an
    // effect just closes.
    if (confirm->yesEffect) ProgressMng::GetInstance()->AddSharedEffect(confirm->yesEffect);
  }
  QueueRemoveConfirmWindow();
  QueueForceSound(sound_effect::Decide);
}

void NoButtonObject::OnLeftClick(double, double) {
  QueueRemoveConfirmWindow();
  QueueForceSound(sound_effect::Refusal);
}

void TitleEntryObject::UpdateSize() {
  MeasureText(this, 24.0);
}

void StartStoryModeObject::OnLeftClick(double, double) {
  StartGameMode(new StoryMode);
}

void StartPBEMBattleObject::OnLeftClick(double, double) {
  StartGameMode(new PBEMMode);
}

void StartSingleBattleObject::OnLeftClick(double, double) {
  StartGameMode(new SingleMode);
}

void LoadGameObject::OnLeftClick(double, double) {
  auto* effect = new ApplyDelegateEffect;
  // Loading is wrapped in an effect and left to ProgressMng instead of being run inside the click
  // handler.
  effect->delegate =
      sp<DelegateBase>(Delegate<LoadMng>::Create(LoadMng::GetInstance(), &LoadMng::LoadGame));
  ProgressMng::GetInstance()->AddEffect(effect);
}

void ProgressGameModeObject::UpdateSize() {
  MeasureText(this, 18.0);
}

void ProgressGameModeObject::DrawHover(double, double, double originX, double originY) {
  DrawHoverText(originX, originY);
}

void ProgressGameModeObject::OnLeftClick(double, double) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->requestedStep = settings->nextStep;
}

void ReturnTitleSceneObject::OnLeftClick(double, double) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  // nextStep is overwritten as well, which drops the step that was lined up.
  settings->nextStep = kTitleStep;
  settings->requestedStep = kTitleStep;
}

void StartPBEMbattleObject::OnLeftClick(double, double) {
  auto* setting = dynamic_cast<PBEMSettingWindow*>(WindowMng::GetInstance()->pbemSettingWindow);
  if (setting != nullptr) StartWithScenario(setting->scenarioName);
}

void StartSinglebattleObject::OnLeftClick(double, double) {
  auto* setting = dynamic_cast<SingleSettingWindow*>(WindowMng::GetInstance()->singleSettingWindow);
  if (setting != nullptr) StartWithScenario(setting->scenarioName);
}

void OperationTextObject::Draw(double, double, double originX, double originY) {
  auto* formation = dynamic_cast<FormationWindow*>(WindowMng::GetInstance()->formationWindow);
  if (formation == nullptr || formation->GetSelectedCategory() != kBriefingCategory) return;
  int i = 0;
  for (const sp<MessageText>& line : messages) {
    if (line) {
      platform::DrawFormatText(static_cast<int>(originX + x + 5),
                               static_cast<int>(originY + y + 5 + 19 * i), colorBlack, fontHandle14,
                               "%s", line->text.c_str());
    }
    // Counts null entries too, so a missing line leaves a 19 pixel gap and the later lines keep
    // their places.
    ++i;
  }
}

// Moves even while it is not drawn: a line starting at 900 stays hidden for 100 calls, appears at
// 800, is last drawn at -30 and then rests at -31.
void EndingStringObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  const int top = static_cast<int>(y);
  if (top < kEndingTop) return;
  if (top <= kEndingBottom) StringObject::Draw(scrollX, scrollY, originX, originY);
  y = top - 1;
}
