/*
 * Lets the player choose settings, nations, scenarios and formation categories by clicking text.
 * For option choices, Setting() points into a shared manager, IsChosen compares the target with
 * `value`, and Choose writes `value` through it. The choices keep no copy of the setting, so after
 * a click the others lose their highlight the next time they are drawn. The nation and scenario
 * choosers also reach their data through virtual getters, so a subclass swaps the target and
 * inherits the drawing and clicking. Category tabs change the formation window directly and then
 * rebuild its lists.
 */
#include "ui/option_objects.h"

#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/player_mng.h"
#include "platform/platform.h"
#include "ui/screen_windows.h"
#include "ui/window_mng.h"

namespace {

constexpr int kNations = 4;
constexpr Rgb kTabSelectedFill{196, 232, 242};

// Looked up at each use and not kept, since the window may be gone by then. The cast gives null
// for no window as well as for one of another type, so callers must check.
FormationWindow* Formation() {
  return dynamic_cast<FormationWindow*>(WindowMng::GetInstance()->formationWindow);
}

}  // namespace

void SelectConfigObject::UpdateSize() {
  MeasureText(this, 14.0);
}

bool SelectConfigObject::IsChosen() const {
  const int* setting = Setting();
  // A choice without an int setting is never chosen here; a subclass that returns null from
  // Setting() has to override both IsChosen and Choose.
  return setting != nullptr && *setting == value;
}

void SelectConfigObject::Choose() {
  if (int* setting = Setting()) *setting = value;
}

void SelectConfigObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  // The current choice looks the same as a hovered one, as both go through DrawHoverText.
  if (IsChosen()) {
    DrawHoverText(originX, originY);
  } else {
    StringObject::Draw(scrollX, scrollY, originX, originY);
  }
}

void SelectConfigObject::DrawHover(double, double, double originX, double originY) {
  DrawHoverText(originX, originY);
}

void SelectConfigObject::OnLeftClick(double, double) {
  Choose();
}

int* SelectMessageSpeedObject::Setting() const {
  return &GameSettingMng::GetInstance()->messageSpeed;
}

int* SelectUnitSpeedObject::Setting() const {
  return &GameSettingMng::GetInstance()->unitSpeed;
}

int* SelectShotSpeedObject::Setting() const {
  return &GameSettingMng::GetInstance()->shotSpeed;
}

int* SelectScrollSpeedObject::Setting() const {
  return &GameSettingMng::GetInstance()->scrollSpeed;
}

int* SelectCombatResultTimeObject::Setting() const {
  return &GameSettingMng::GetInstance()->resultFrames;
}

int* SelectMessageSEObject::Setting() const {
  // The message sound is a byte, so no int pointer can be given. IsChosen and Choose are
  // overridden below and do not ask for one.
  return nullptr;
}

bool SelectMessageSEObject::IsChosen() const {
  // Compared with `flag`, while Choose stores `value`: whoever sets up the choice must give both
  // the same number for a click to highlight it.
  return GameSettingMng::GetInstance()->messageSound == flag;
}

void SelectMessageSEObject::Choose() {
  // The cast keeps the low 8 bits, so `value` has to lie in 0 to 255.
  GameSettingMng::GetInstance()->messageSound = static_cast<uint8_t>(value);
}

int* SelectNationObject::Setting() const {
  // The same field that SelectPBEMNationBlueObject steps through, so a change made by either shows
  // in the other.
  return &PlayerMng::GetInstance()->nation;
}

int* SelectPBEMNationBlueObject::Nation() const {
  return &PlayerMng::GetInstance()->nation;
}

const char* SelectPBEMNationBlueObject::NationName() const {
  return PlayerMng::GetInstance()->GetNationName();
}

int* SelectPBEMNationRedObject::Nation() const {
  // Overriding this and NationName together keeps the number that is stepped and the name that is
  // shown on the same side.
  return &OpponentPlayer::GetInstance()->nation;
}

const char* SelectPBEMNationRedObject::NationName() const {
  return OpponentPlayer::GetInstance()->GetNationName();
}

void SelectPBEMNationBlueObject::UpdateSize() {
  width = platform::FormatTextWidth(font, "%s", NationName());
  height = 18.0;
}

void SelectPBEMNationBlueObject::Draw(double, double, double originX, double originY) {
  DrawShown(originX, originY, textColor, NationName());
}

void SelectPBEMNationBlueObject::DrawHover(double, double, double originX, double originY) {
  DrawShown(originX, originY, hoverColor, NationName());
}

// A nation outside the four is left as it is.
void SelectPBEMNationBlueObject::OnLeftClick(double, double) {
  int* nation = Nation();
  // Past this check the step wraps around: 1 becomes 2, and 3 becomes (3 + 1) % 4 = 0.
  if (*nation < 0 || *nation >= kNations) return;
  *nation = (*nation + 1) % kNations;
  // The new name may be wider or narrower, and the base's mouse test relies on the width.
  UpdateSize();
}

std::string* SelectLoadScenarioObject::ScenarioName() const {
  auto* setting = dynamic_cast<PBEMSettingWindow*>(WindowMng::GetInstance()->pbemSettingWindow);
  // Points into the window itself, so it is valid only while that window lives and should be
  // fetched again for each use.
  return setting != nullptr ? &setting->scenarioName : nullptr;
}

const char* SelectLoadScenarioObject::Folder() const {
  return "data\\pbemscenario";
}

std::string* SelectLoadSingleScenarioObject::ScenarioName() const {
  auto* setting = dynamic_cast<SingleSettingWindow*>(WindowMng::GetInstance()->singleSettingWindow);
  return setting != nullptr ? &setting->scenarioName : nullptr;
}

const char* SelectLoadSingleScenarioObject::Folder() const {
  return "data\\singlescenario";
}

std::string SelectLoadScenarioObject::Shown() const {
  const std::string* name = ScenarioName();
  // Returned by value; the callers' c_str() stays valid because the temporary lives until their
  // whole call ends.
  return std::string("シナリオ ") + (name != nullptr ? *name : std::string());
}

void SelectLoadScenarioObject::UpdateSize() {
  width = platform::FormatTextWidth(font, "%s", Shown().c_str());
  height = 18.0;
}

void SelectLoadScenarioObject::Draw(double, double, double originX, double originY) {
  DrawShown(originX, originY, textColor, Shown().c_str());
}

void SelectLoadScenarioObject::DrawHover(double, double, double originX, double originY) {
  DrawShown(originX, originY, hoverColor, Shown().c_str());
}

// A cancelled dialog keeps the previous choice.
void SelectLoadScenarioObject::OnLeftClick(double, double) {
  // Folder() is a relative path, so the base directory is made current before the dialog is set up
  // with it.
  ChangeToBaseDirectory();
  SetUpOpenDialog("*.sce", Folder());
  const bool chosen = RunOpenDialog();
  // Fetched after the dialog has returned, so no pointer into the window is held while it runs.
  std::string* name = ScenarioName();
  if (chosen && name != nullptr) *name = openFileTitle;
  UpdateSize();
}

void SelectCategoryStringObject::UpdateSize() {
  MeasureText(this, 14.0);
}

void SelectCategoryStringObject::DrawTab(int alpha, bool selected) const {
  // The origin is not added, so a tab's x and y must already be screen coordinates.
  const int left = static_cast<int>(x);
  const int top = static_cast<int>(y);
  platform::SetBlendMode(platform::Blend::Alpha, alpha);
  DrawFrame(left, top, left + static_cast<int>(width), top + static_cast<int>(height), kFrameOuter,
            kFrameInner, selected ? kTabSelectedFill : kFrameFill);
  // Blending ends before the label is drawn, which leaves the text opaque on the translucent box.
  platform::SetBlendMode(platform::Blend::None, 0);
  platform::DrawFormatText(static_cast<int>(x + 10), static_cast<int>(y + 10), textColor, font,
                           "%s", text.c_str());
}

void SelectCategoryStringObject::Draw(double, double, double, double) {
  const FormationWindow* formation = Formation();
  // The range is checked before the category test, so a tab whose value is no category is drawn
  // unselected.
  const bool selected = formation != nullptr && value >= 0 && value < kFormationCategories &&
                        formation->categories.test(value);
  DrawTab(225, selected);
}

void SelectCategoryStringObject::DrawHover(double, double, double, double) {
  // Hovering borrows the selected fill but at alpha 200 instead of 225, so the tab is more
  // see-through than a selected one.
  DrawTab(200, true);
}

void SelectCategoryStringObject::OnLeftClick(double, double) {
  FormationWindow* formation = Formation();
  if (formation == nullptr || value < 0 || value >= kFormationCategories) return;
  formation->SetSize(800, 600);
  // Clearing before setting leaves exactly one category on: a click on tab 2 drops any others.
  // Both must precede the rebuilds, so that the lists are built for the new choice.
  formation->categories.reset();
  formation->categories.set(value);
  // Held: a list's rebuild may drop the screen's hold on it.
  if (sp<Object> right = formation->formationList) right->Rebuild();
  if (sp<Object> left = formation->purchaseList) left->Rebuild();
  // The old scroll position belonged to the previous lists, so the view returns to the start once
  // both are rebuilt.
  formation->SetScroll(0);
}
