// The creators of every kind of panel and the selection of a unit. The
// panels that other screens fill get their frame here; their elements come
// with those screens.
#include <string>
#include <utility>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic.h"
#include "battlefield/unit.h"
#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/battle_windows.h"
#include "ui/graph_objects.h"
#include "ui/hex_window.h"
#include "ui/option_objects.h"
#include "ui/popup_windows.h"
#include "ui/replay_window.h"
#include "ui/screen_windows.h"
#include "ui/text_objects.h"
#include "ui/unit_information.h"
#include "ui/window_mng.h"

namespace {

// Sets the size only and returns the panel under its own type, so that callers can still reach
// members that Window lacks.
template <class W>
W* FullScreen(W* window) {
  const ScreenMng* screen = ScreenMng::GetInstance();
  window->SetSize(screen->screenWidth, screen->screenHeight);
  return window;
}

}  // namespace

Window* WindowMng::CreateHexWindow() {
  if (hexWindow != nullptr) return hexWindow;
  // The view sizes itself above the bottom bar and builds its hexes.
  return OpenPopUp(hexWindow, new HexWindow);
}

Window* WindowMng::CreateMenuWindow() {
  auto* menu = new MenuWindow;
  menu->PlaceForScreen();
  menu->ResizeForScreen();
  OpenPopUp(menuWindow, menu);
  // The background goes in first so that the unit information is drawn over it.
  menu->AddChild(new BackGroundGraphObject(menu));
  menu->AddChild(new UnitInformationWindowObject);
  return menu;
}

Window* WindowMng::CreateLogWindow() {
  auto* log = new LogWindow;
  OpenPopUp(logWindow, log);
  log->PlaceForScreen();
  log->ResizeForScreen();
  log->AddChild(new BackGroundGraphObject(log));
  return log;
}

Window* WindowMng::CreateReplayWindow() {
  auto* replay = new ReplayWindow;
  replay->ResizeForScreen();
  replay->PlaceForScreen();
  OpenPopUp(replayWindow, replay);
  replay->BuildCells();
  return replay;
}

// The minimap has no kind pointer, so it is reached through the list alone and this call does not
// test for an earlier one.
Window* WindowMng::CreateMiniMapWindow() {
  return AddWindow(new MiniMapWindow);
}

// Always built: its full-screen panel keeps its caller from being clicked
// again while it is open.
Window* WindowMng::CreateConfirmWindow() {
  auto* confirm = FullScreen(new ConfirmWindow);
  OpenPopUp(confirmWindow, confirm);
  const ScreenMng* screen = ScreenMng::GetInstance();
  // Half the box's 170 by 85 is taken off the screen's centre, with 42 as the rounded-down half of
  // 85. On an 800 by 600 screen the corner is (315, 258).
  const int bx = screen->screenWidth / 2 - 85;
  const int by = screen->screenHeight / 2 - 42;
  confirm->AddChild(new BackGroundScreenObject(bx, by, 170, 85));
  auto* caption = new StringObject;
  caption->SetText("スキルを獲得します。");
  caption->font = fontHandle14;
  caption->textColor = colorBlack;
  caption->x = bx + 10;
  caption->y = by + 10;
  confirm->AddChild(caption);
  // Offsets count from the box's corner. With the corner at (315, 258), YES stands at (330, 313)
  // and NO at (420, 313). UpdateSize runs once text, font and position are set.
  auto answer = [&](YesNoButtonObject* button, const char* label, int dx) {
    button->SetText(label);
    button->font = fontHandle24;
    button->textColor = colorBlack;
    button->hoverColor = colorRed;
    button->x = bx + dx;
    button->y = by + 55;
    button->UpdateSize();
    return confirm->AddChild(button);
  };
  answer(new YesButtonObject, "YES", 15);
  answer(new NoButtonObject, "NO", 105);
  // Relies on NO being the element added last; anything added between the two lines would be taken
  // for the button.
  confirm->noButton = confirm->children.back();
  return confirm;
}

void WindowMng::SelectUnit(Unit* unit) {
  // Stored before the null test, so a null unit clears the selection, plays the refusal sound and
  // leaves the hidden list and the menu alone.
  selectedUnit = unit;
  if (unit == nullptr) {
    QueueForceSound(sound_effect::Refusal);
    return;
  }
  LOSMng::GetInstance()->BuildIndividualHiddenList(unit->hex);
  // The cast gives null both when no menu is open and when the panel is of another type, and the
  // step is then skipped.
  if (auto* menu = dynamic_cast<MenuWindow*>(menuWindow)) {
    if (Object* information = menu->GetUnitInformation()) information->flag = 0;
  }
  QueueForceSound(sound_effect::Decide);
}

// ---------------------------------------------------------------------------
// The unit data sheet and the options screen

namespace {

constexpr int kSheetWidth = 397;
constexpr int kSheetHeight = 232;
constexpr int kConfigWidth = 350;
constexpr int kConfigHeight = 157;
constexpr int kRowStep = 19;
constexpr int kChoiceGap = 14;

struct BoxCorner {
  int x;
  int y;
};

// The framed box centred on the screen.
BoxCorner CentredBox(Window* window, int width, int height) {
  const ScreenMng* screen = ScreenMng::GetInstance();
  // Each half is rounded down by itself: for the sheet's width of 397 on a screen 800 wide, x is
  // 400 - 198 = 202. Callers place their elements relative to this corner.
  const BoxCorner corner{screen->screenWidth / 2 - width / 2,
                         screen->screenHeight / 2 - height / 2};
  auto* box = new BackGroundScreenObject(corner.x, corner.y, width, height);
  window->AddChild(box);
  return corner;
}

// The panel holds the label once it is added; the pointer returned lets OptionRow read its place
// and Number replace its text.
StringObject* Label(Window* window, const char* text, double x, double y) {
  auto* label = new StringObject;
  label->SetText(text);
  label->font = fontHandle14;
  label->textColor = colorBlack;
  label->x = x;
  label->y = y;
  MeasureText(label, 14.0);
  window->AddChild(label);
  return label;
}

// A number centred on column c of the sheet.
void Centred(Window* window, int value, int bx, int c, int y) {
  auto* number = new StringObject;
  number->SetTextInt(value);
  number->font = fontHandle14;
  number->textColor = colorBlack;
  // The column c is the left edge of a heading of two characters, 28 pixels wide at 14 each, so
  // its middle is c + 14. A number 16 pixels wide in column 187 starts at 193 and ends at 209,
  // around the middle 201.
  number->x = bx + c - platform::TextWidth(number->text.c_str(), fontHandle14) / 2 + 14;
  number->y = y;
  window->AddChild(number);
}

// Unlike Centred, this keeps the left edge at x however many digits the number has.
void Number(Window* window, int value, double x, double y) {
  auto* number = Label(window, "", x, y);
  number->SetTextInt(value);
}

void WeaponRow(Window* window, const Magic* weapon, int bx, int y) {
  // A missing weapon leaves its row blank; the rows below keep their places, since each has a
  // fixed y.
  if (weapon == nullptr) return;
  Label(window, weapon->GetFullName().c_str(), bx + 5, y);
  const int values[] = {weapon->damage, weapon->penetration, weapon->shots, weapon->range,
                        weapon->accuracy};
  // The same columns as weaponColumns in CreateUnitDataWindow; change both together or the numbers
  // leave their headings.
  const int columns[] = {187, 229, 271, 313, 355};
  for (int i = 0; i < 5; ++i) Centred(window, values[i], bx, columns[i], y);
}

// The advance is the text's width at 14 pixels a character plus a gap of 14: two characters give
// 42, four give 70. A changed text needs its advance changed too.
struct Flagged {
  const char* text;
  int advance;
};

// An entry's place in the table is its bit number, so the order must not change and new entries
// belong at the end.
constexpr Flagged kResearchFields[] = {{"歩兵", 42}, {"魔獣", 42}, {"法兵", 42}, {"炎弾", 42},
                                       {"雷撃", 42}, {"結界", 42}, {"詠唱", 42}, {"アドル派", 70}};
constexpr Flagged kFeatures[] = {{"通心兵", 56}, {"輸送能力", 70}, {"射角制限", 70}};

// The texts of the set bits from x on, without gaps.
template <std::size_t N>
void BitTexts(Window* window, const Flagged (&texts)[N], int bits, double x, double y) {
  // Bit 0 is the first entry, and bits beyond the table are ignored. For the research fields, bits
  // 5 (binary 101) shows the first text at x and the third at x + 42, because a clear bit takes no
  // room.
  for (std::size_t bit = 0; bit < N; ++bit) {
    if ((bits & (1 << bit)) == 0) continue;
    Label(window, texts[bit].text, x, y);
    x += texts[bit].advance;
  }
}

// One option row: the label, then its choices 14 pixels apart.
template <class Choice>
void OptionRow(Window* window, const char* label,
               const std::vector<std::pair<const char*, int>>& choices, double x, double y) {
  // The first choice starts where the label's text ends plus the gap, so labels of different
  // lengths need no column of their own.
  double next =
      Label(window, label, x, y)->x + platform::TextWidth(label, fontHandle14) + kChoiceGap;
  for (const auto& [text, value] : choices) {
    auto* choice = new Choice;
    choice->SetText(text);
    choice->font = fontHandle14;
    choice->textColor = colorBlack;
    choice->hoverColor = colorBlue;
    choice->value = value;
    // Narrowed to eight bits, so a value above 255 would be cut; the largest one passed in this
    // file is 90.
    choice->flag = static_cast<uint8_t>(value);
    choice->x = next;
    choice->y = y;
    // Must come before the width is read below, because that width decides where the next choice
    // starts.
    choice->UpdateSize();
    window->AddChild(choice);
    next += choice->width + kChoiceGap;
  }
}

}  // namespace

Window* WindowMng::CreateUnitDataWindow(int catalogueId) {
  // An open sheet is returned as it is, even when another catalogue id is asked for; it has to be
  // removed before a different unit can be shown.
  if (unitDataWindow != nullptr) return unitDataWindow;
  const CatalogueUnit* type = CatalogueUnitMng::GetInstance()->FindCatalogueUnit(catalogueId);
  // Tested before the panel is made, so an unknown id opens nothing and the caller gets null.
  if (type == nullptr) return nullptr;
  auto* sheet = FullScreen(new UnitDataWindow);
  OpenPopUp(unitDataWindow, sheet);
  const auto [bx, by] = CentredBox(sheet, kSheetWidth, kSheetHeight);
  auto* picture = new GraphObject;
  picture->picture = type->GetGrayImage();
  picture->x = bx + 5;
  picture->y = by + 5;
  sheet->AddChild(picture);
  Label(sheet, type->name.c_str(), bx + 50, by + 13);
  // Row 0 is at by + 41 and row 9 at by + 212, inside the sheet's height of 232. The capture
  // copies `by` under its own name because C++17 does not let a lambda capture a structured
  // binding directly.
  auto row = [&, by = by](int k) { return by + 41 + kRowStep * k; };
  const char* weaponHeader[] = {"殺傷", "貫通", "連射", "射程", "精度"};
  const int weaponColumns[] = {187, 229, 271, 313, 355};
  for (int i = 0; i < 5; ++i) Label(sheet, weaponHeader[i], bx + weaponColumns[i], row(0));
  WeaponRow(sheet, type->weaponA, bx, row(1));
  WeaponRow(sheet, type->weaponB, bx, row(2));
  Label(sheet, "前面", bx + 61, row(3));
  Label(sheet, "側面", bx + 103, row(3));
  Label(sheet, "背面", bx + 145, row(3));
  Label(sheet, "防御力", bx + 5, row(4));
  Centred(sheet, type->frontDefence, bx, 61, row(4));
  Centred(sheet, type->sideDefence, bx, 103, row(4));
  Centred(sheet, type->rearDefence, bx, 145, row(4));
  struct Field {
    int k;
    const char* label;
    int labelX;
    int value;
    int valueX;
  };
  // The first number is the row, and both x values are offsets from bx. A value starts one 14
  // pixel gap after its label: the label at 89 with three characters ends at 131, so its value is
  // at 145.
  const Field fields[] = {
      {5, "兵員", 5, type->men, 47},
      {5, "移動力", 89, type->movePoints, 145},
      {5, "経験", 187, type->experience, 229},
      {5, "サイズ", 271, type->size, 327},
      {6, "輸送力", 5, type->transportCapacity, 61},
      {6, "輸送コスト", 89, type->transportCost, 173},
      {7, "コスト", 5, type->cost, 61},
      {7, "研究ポイント", 103, type->researchPoints, 201},
  };
  for (const Field& f : fields) {
    Label(sheet, f.label, bx + f.labelX, row(f.k));
    Number(sheet, f.value, bx + f.valueX, row(f.k));
  }
  Label(sheet, "研究分野", bx + 5, row(8));
  BitTexts(sheet, kResearchFields, type->researchFields, bx + 75, row(8));
  Label(sheet, "特徴", bx + 5, row(9));
  // The offset follows from the label before it: 5 + 28 for two characters + 14 for the gap = 47.
  // In the row above, four characters give 75.
  BitTexts(sheet, kFeatures, type->features, bx + 47, row(9));
  return sheet;
}

Window* WindowMng::CreateConfigWindow() {
  if (configWindow != nullptr) return configWindow;
  auto* config = FullScreen(new ConfigWindow);
  OpenPopUp(configWindow, config);
  const auto [bx, by] = CentredBox(config, kConfigWidth, kConfigHeight);
  // Eight rows are used; the last, row(7), is at by + 138, inside the box's height of 157.
  auto row = [by = by](int k) { return by + 5 + kRowStep * k; };
  const double x = bx + 5;
  OptionRow<SelectMessageSpeedObject>(config, "メッセージ速度",
                                      {{"速い", 1}, {"中間", 3}, {"遅い", 5}}, x, row(0));
  OptionRow<SelectUnitSpeedObject>(config, "ユニット移動速度",
                                   {{"速い", 3}, {"中間", 6}, {"遅い", 9}}, x, row(1));
  // Here the fast choice has the largest number, the reverse of the other speed rows.
  // ScrollAtEdges passes scrollSpeed on as the step of a scroll, so a larger value moves the map
  // further each frame.
  OptionRow<SelectScrollSpeedObject>(config, "スクロール速度",
                                     {{"速い", 20}, {"中間", 15}, {"遅い", 10}}, x, row(2));
  OptionRow<SelectShotSpeedObject>(config, "魔法の移動速度",
                                   {{"速い", 0}, {"中間", 1}, {"遅い", 2}}, x, row(3));
  OptionRow<SelectCombatResultTimeObject>(config, "着弾表示時間",
                                          {{"短い", 30}, {"中間", 60}, {"長い", 90}}, x, row(4));
  OptionRow<SelectMessageSEObject>(config, "メッセージ音", {{"あり", 1}, {"なし", 0}}, x, row(5));
  GameSettingMng* settings = GameSettingMng::GetInstance();
  Label(config, "BGM音量", x, row(6));
  // The slider is given the address of the setting and not a copy, so the settings object must
  // outlive this panel.
  auto* music = new SliderObject(&settings->musicVolume);
  music->x = bx + 80;
  music->y = row(6) + 4;
  config->AddChild(music);
  Label(config, "SE音量", x, row(7));
  auto* effects = new SliderObject(&settings->effectVolume);
  effects->x = bx + 80;
  effects->y = row(7) + 4;
  config->AddChild(effects);
  return config;
}
