// The creators of every kind of panel and the selection of a unit. The
// panels that other screens fill get their frame here; their elements come
// with those screens.
#include "battlefield/los_mng.h"
#include "battlefield/unit.h"
#include "combat/interface_effects.h"
#include "core/input.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "ui/battle_windows.h"
#include "ui/graph_objects.h"
#include "ui/hex_window.h"
#include "ui/popup_windows.h"
#include "ui/replay_window.h"
#include "ui/screen_windows.h"
#include "ui/text_objects.h"
#include "ui/window_mng.h"

namespace {

constexpr int kUnitListWidth = 107;
constexpr int kUnitListHeight = 173;

template <class W>
W* FullScreen(W* window) {
  const ScreenMng* screen = ScreenMng::GetInstance();
  window->SetSize(screen->screenWidth, screen->screenHeight);
  return window;
}

// A unit-list pop-up opens to the right of and above the mouse.
template <class W>
W* AtMouse(W* window) {
  window->SetSize(kUnitListWidth, kUnitListHeight);
  window->SetPosition(mouseX + 20, mouseY - 20);
  return window;
}

void QueueRemoveStackWindow() {
  ProgressMng::GetInstance()->AddEffect(new RemoveStackWindowEffect);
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
  menu->AddChild(new BackGroundGraphObject(menu));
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

Window* WindowMng::CreateMiniMapWindow() {
  return AddWindow(new MiniMapWindow);
}

Window* WindowMng::CreateStackWindow(std::list<Unit*>*) {
  if (stackWindow != nullptr) return stackWindow;
  return OpenPopUp(stackWindow, AtMouse(new StackWindow));
}

Window* WindowMng::CreateCombatStackWindow(std::list<Unit*>*) {
  if (combatStackWindow != nullptr) return combatStackWindow;
  return OpenPopUp(combatStackWindow, AtMouse(new CombatStackWindow));
}

Window* WindowMng::CreateTransportWindow(std::list<Unit*>*) {
  if (transportWindow != nullptr) return transportWindow;
  return OpenPopUp(transportWindow, AtMouse(new TransportWindow));
}

Window* WindowMng::CreateTurnAngleWindow(double facing) {
  if (turnAngleWindow != nullptr) return turnAngleWindow;
  auto* turn = new TurnAngleWindow;
  turn->savedFacing = facing;
  return OpenPopUp(turnAngleWindow, turn);
}

Window* WindowMng::CreateBombardmentWindow() {
  if (bombardmentWindow != nullptr) return bombardmentWindow;
  OpenPopUp(bombardmentWindow, new BombardmentWindow);
  QueueRemoveStackWindow();
  return bombardmentWindow;
}

Window* WindowMng::CreateDirectAttackWindow() {
  if (directAttackWindow != nullptr) return directAttackWindow;
  OpenPopUp(directAttackWindow, new DirectAttackWindow);
  QueueRemoveStackWindow();
  return directAttackWindow;
}

// Always built: its full-screen panel keeps its caller from being clicked
// again while it is open.
Window* WindowMng::CreateConfirmWindow() {
  auto* confirm = FullScreen(new ConfirmWindow);
  OpenPopUp(confirmWindow, confirm);
  const ScreenMng* screen = ScreenMng::GetInstance();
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
  confirm->noButton = confirm->children.back();
  return confirm;
}

Window* WindowMng::CreateUnitDataWindow(int) {
  if (unitDataWindow != nullptr) return unitDataWindow;
  return OpenPopUp(unitDataWindow, FullScreen(new UnitDataWindow));
}

Window* WindowMng::CreateConfigWindow() {
  if (configWindow != nullptr) return configWindow;
  return OpenPopUp(configWindow, FullScreen(new ConfigWindow));
}

Window* WindowMng::BuildPBEMSettingScreen() {
  if (pbemSettingWindow != nullptr) return pbemSettingWindow;
  return OpenPopUp(pbemSettingWindow, FullScreen(new PBEMSettingWindow));
}

Window* WindowMng::BuildSingleSettingScreen() {
  if (singleSettingWindow != nullptr) return singleSettingWindow;
  return OpenPopUp(singleSettingWindow, FullScreen(new SingleSettingWindow));
}

Window* WindowMng::CreateInputPasswordWindow() {
  if (inputPasswordWindow != nullptr) return inputPasswordWindow;
  return OpenPopUp(inputPasswordWindow, FullScreen(new InputPasswordWindow));
}

void WindowMng::SelectUnit(Unit* unit) {
  selectedUnit = unit;
  if (unit == nullptr) {
    QueueForceSound(sound_effect::Refusal);
    return;
  }
  LOSMng::GetInstance()->BuildIndividualHiddenList(unit->hex);
  if (auto* menu = dynamic_cast<MenuWindow*>(menuWindow)) {
    if (Object* information = menu->GetUnitInformation()) information->flag = 0;
  }
  QueueForceSound(sound_effect::Decide);
}
