/*
 * Puts a playable battle screen on top of the game's global managers and drives it with made-up
 * mouse input. SetUp loads a map, gives side 0 the move and opens the hex, menu and log windows;
 * TearDown takes all this down again. Click and Hover set the input state and run whole frames, in
 * which input queues effects that are applied at the frame's end. The queue is shared with the
 * tests, which inspect or empty it between those steps.
 */
#include "ui/battle_screen_fixture.h"

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "combat/combat_mng.h"
#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "support/battle_reset.h"
#include "support/headless.h"
#include "ui/battle_windows.h"
#include "ui/hex_window.h"
#include "ui/icon_objects.h"
#include "ui/map_chip_object.h"
#include "ui/ui_fixture.h"
#include "ui/unit_information.h"
#include "ui/window_mng.h"

namespace vhtest {

void BattleScreenTest::SetUp() {
  uitest::StartUi();
  ResetBattle();
  std::string error;
  // A failed load leaves SetUp here, and googletest then skips the test body, so no test runs
  // without its windows.
  ASSERT_TRUE(LoadBattleField(ReadRepoText("tests/programs/map_view_demo.txt"), &error)) << error;
  OperationMng* operation = OperationMng::GetInstance();
  operation->deploying = 0;
  operation->battleFinished = 0;
  operation->grade = 0;
  operation->phase = 1;
  operation->phaseLimit = 21;
  operation->sideToMove = 0;
  // The player's side equals the side to move, so the player may give orders.
  PlayerMng::GetInstance()->side = 0;
  GameSettingMng::GetInstance()->sightDisplay = 0;
  GameSettingMng::GetInstance()->gameMode = sp<GameMode>();
  WindowMng* windows = WindowMng::GetInstance();
  windows->ClearWindows();
  windows->minimapShown = 0;
  windows->CreateHexWindow();
  windows->CreateMenuWindow();
  windows->CreateLogWindow();
  // The pointer is good only until ClearWindows runs in TearDown.
  view = static_cast<HexWindow*>(windows->hexWindow);
  RefreshSight();
  // Whatever the set-up queued is dropped, so a test counts only its own effects.
  ClearQueue();
}

void BattleScreenTest::TearDown() {
  // The windows go before the field, because their pictures point to its units.
  WindowMng::GetInstance()->ClearWindows();
  ClearQueue();
  ResetBattle();
  ClearBattleField();
}

void BattleScreenTest::Frame() {
  platform::ClearScreen();
  LoadingMng::GetInstance()->Update();
  ProgressMng* progress = ProgressMng::GetInstance();
  progress->DispatchInput();
  progress->UpdateMovement();
  ScreenMng::GetInstance()->Draw();
  CombatMng::GetInstance()->Update();
  // Effects come last, so what a click queued in DispatchInput has already run when Frame returns.
  ProgressMng::ApplyQueue(progress->mainQueue);
}

void BattleScreenTest::Click(int x, int y, int buttons) {
  const char keys[256] = {};
  // The first frame has no button down, so that the mouse is in place and the next frame sees a
  // new press. The third is the release.
  UpdateInputFrom(x, y, 0, 0, keys);
  Frame();
  UpdateInputFrom(x, y, buttons, 0, keys);
  Frame();
  UpdateInputFrom(x, y, 0, 0, keys);
  Frame();
}

void BattleScreenTest::ClickHex(int column, int row, int buttons) {
  MapChipObject* cell = view->CellAt(column, row);
  // The assertion leaves only this helper. The calling test goes on, without the click.
  ASSERT_NE(cell, nullptr);
  // Cells have map coordinates and the mouse has screen ones: a cell at x = 500 with a scroll of
  // 120 is clicked at 380.
  Click(static_cast<int>(cell->x - ScreenMng::GetInstance()->scrollX),
        static_cast<int>(cell->y - ScreenMng::GetInstance()->scrollY), buttons);
}

void BattleScreenTest::ClickUnit(const Unit* unit, int buttons) {
  ASSERT_NE(unit->hex, nullptr);
  ClickHex(static_cast<int>(unit->hex->column), static_cast<int>(unit->hex->row), buttons);
}

void BattleScreenTest::Hover(int x, int y) {
  const char keys[256] = {};
  UpdateInputFrom(x, y, 0, 0, keys);
  Frame();
}

Unit* BattleScreenTest::Retyped(int id, int catalogueId) {
  Unit* unit = FindUnit(id);
  // The unit shares the catalogue's own entry, so a change made through unit->type reaches other
  // units of that type too.
  unit->type = CatalogueUnitMng::GetInstance()->FindCatalogueUnit(catalogueId);
  return unit;
}

void BattleScreenTest::Show(Unit* unit) {
  WindowMng::GetInstance()->SelectUnit(unit);
  Hover(700, 200);
  ClearQueue();
}

UnitInformationWindowObject* BattleScreenTest::Information() const {
  auto* menu = dynamic_cast<MenuWindow*>(WindowMng::GetInstance()->menuWindow);
  if (menu == nullptr) return nullptr;
  return dynamic_cast<UnitInformationWindowObject*>(menu->GetUnitInformation());
}

std::vector<std::string> BattleScreenTest::IconRow() const {
  std::vector<std::string> row;
  // Information may return null when there is no menu window, so IconRow and Icon need the menu to
  // be open.
  for (const sp<Object>& child : Information()->children) {
    if (auto* icon = dynamic_cast<IconButtonObject*>(child.Get())) {
      row.push_back(std::string(icon->Caption()) + "@" + std::to_string(static_cast<int>(icon->x)));
    }
  }
  return row;
}

Object* BattleScreenTest::Icon(const char* caption) const {
  for (const sp<Object>& child : Information()->children) {
    auto* icon = dynamic_cast<IconButtonObject*>(child.Get());
    if (icon != nullptr && std::string(icon->Caption()) == caption) return icon;
  }
  return nullptr;
}

std::vector<std::string> BattleScreenTest::QueuedSounds() const {
  const char* names[] = {"se_perc_05_50-3.ogg", "se_perc_01_50-6.ogg", "se_perc_04_50+3.ogg"};
  std::vector<std::string> sounds;
  SoundMng* sound = SoundMng::GetInstance();
  for (const sp<Effect>& effect : ProgressMng::GetInstance()->mainQueue) {
    if (dynamic_cast<PlayForceSoundEffect*>(effect.Get()) == nullptr) continue;
    std::string name = "?";
    for (const char* each : names) {
      // A queued sound carries only the number FindSound gives, so the name is found by looking up
      // each known file and comparing.
      if (sound->FindSound(each) == effect->param) name = each;
    }
    sounds.push_back(name);
  }
  return sounds;
}

void BattleScreenTest::ApplyQueue() {
  ProgressMng::ApplyQueue(ProgressMng::GetInstance()->mainQueue);
}

void BattleScreenTest::ClearQueue() {
  // The effects are thrown away without being run, unlike in ApplyQueue.
  ProgressMng::GetInstance()->mainQueue.clear();
}

}  // namespace vhtest
