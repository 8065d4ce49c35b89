// The battle screen to play by hand or by script: the field of
// battle_demo.txt in a single battle, with the map view, the side panel and
// its icons, the log, the minimap and every pop-up. The computer's side
// passes its phases until the computer opponent plays them. Run from the
// repository root:
//   battle_demo                     (a window; play with the mouse)
//   battle_demo --headless --script tests/programs/battle_demo.script --frames 400
// --show NAME opens one pop-up at frame 5 for a capture: stack, combat,
// transport, turn, bombard, direct, confirm, sheet, options.
#include <cstdio>
#include <string>
#include <vector>

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "combat/combat_mng.h"
#include "combat/interface_effects.h"
#include "combat/log_mng.h"
#include "core/game_frame.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/game_mode.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/scene_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "ui/battle_windows.h"
#include "ui/hex_window.h"
#include "ui/map_chip_object.h"
#include "ui/window_mng.h"

namespace {

constexpr int64_t kShowFrame = 5;
// The names main accepts. Each needs its branch in Show: a name without one passes the check and
// then opens nothing, and a branch missing here can't be reached from the command line.
const char* const kShows[] = {"stack",  "combat",  "transport", "turn",   "bombard",
                              "direct", "confirm", "sheet",     "options"};

// Needs the field loaded first. It skips deployment and starts in phase 1 with side 0 both to move
// and played by the user, so the first phase takes input at once.
void StartBattle() {
  OperationMng* operation = OperationMng::GetInstance();
  operation->deploying = 0;
  operation->battleFinished = 0;
  operation->phase = 1;
  operation->sideToMove = 0;
  operation->phaseLimit = 21;
  PlayerMng::GetInstance()->side = 0;
  GameSettingMng::GetInstance()->gameMode = sp<GameMode>(new SingleMode);
  // The battle screen stays: no scene switch takes it away.
  SceneMng* scenes = SceneMng::GetInstance();
  scenes->nextScene = scenes->currentScene.Get();
  WindowMng* windows = WindowMng::GetInstance();
  windows->BuildTacticsScreen();
  vhtest::RefreshSight();
}

// Null for an unknown unit or one that stands on no hex; MouseOn ignores null, so the two can be
// chained unchecked.
MapChipObject* CellOf(int id) {
  Unit* unit = vhtest::FindUnit(id);
  return unit != nullptr && unit->hex != nullptr ? unit->hex->GetMapChipObject() : nullptr;
}

// Sets the game's own mouse variables and the platform's pointer together, so that neither is left
// at the old place.
void MouseOn(const MapChipObject* cell) {
  if (cell == nullptr) return;
  mouseX = static_cast<int>(cell->x);
  mouseY = static_cast<int>(cell->y);
  platform::SetMousePosition(mouseX, mouseY);
}

void Select(int id) {
  Unit* unit = vhtest::FindUnit(id);
  WindowMng::GetInstance()->SelectUnit(unit);
}

// The unit numbers belong to battle_demo.txt. Several branches use the found unit and its hex
// without a check, so units 4, 12, 13, 14 and 29 must exist, and 12, 13 and 29 must stand on the
// map.
void Show(const std::string& name) {
  WindowMng* windows = WindowMng::GetInstance();
  if (name == "stack") {
    MouseOn(CellOf(12));
    // The window is handed the address of the hex's own unit list, not a copy made here.
    windows->CreateStackWindow(&vhtest::FindUnit(12)->hex->units);
  } else if (name == "combat") {
    Select(9);
    Unit* enemy = vhtest::FindUnit(29);
    MouseOn(CellOf(29));
    windows->CreateCombatStackWindow(&enemy->hex->units);
  } else if (name == "transport") {
    Select(13);
    MouseOn(CellOf(13));
    windows->CreateTransportWindow(&vhtest::FindUnit(13)->hex->units);
  } else if (name == "turn") {
    Select(4);
    windows->CreateTurnAngleWindow(vhtest::FindUnit(4)->facing);
    mouseX = 640;
    mouseY = 260;
    platform::SetMousePosition(mouseX, mouseY);
  } else if (name == "bombard") {
    Select(14);
    Unit* mage = vhtest::FindUnit(14);
    // The target hex is set before the window is created, so the window opens with a target
    // already chosen.
    mage->bombardmentHex = MapChipMng::GetInstance()->GetChip(17, 10).Get();
    windows->CreateBombardmentWindow();
  } else if (name == "direct") {
    Select(9);
    windows->CreateDirectAttackWindow();
    MouseOn(CellOf(29));
  } else if (name == "confirm") {
    windows->CreateConfirmWindow();
  } else if (name == "sheet") {
    windows->CreateUnitDataWindow(1020000);
  } else if (name == "options") {
    windows->CreateConfigWindow();
  }
}

void Report() {
  const OperationMng* operation = OperationMng::GetInstance();
  const Unit* unit = vhtest::FindUnit(9);
  const Unit* enemy = vhtest::FindUnit(29);
  int lines = 0;
  if (auto* log = dynamic_cast<LogWindow*>(WindowMng::GetInstance()->logWindow)) {
    lines = log->lineCount;
  }
  std::printf(
      "battle_demo: phase %d, unit 9 on (%d,%d), booked %zu, log lines %d, red unit 29 loss %.2f, "
      "selected %s\n",
      operation->phase, unit != nullptr && unit->hex ? static_cast<int>(unit->hex->column) : -1,
      unit != nullptr && unit->hex ? static_cast<int>(unit->hex->row) : -1,
      CombatMng::GetInstance()->bookedCombats.size(), lines,
      enemy != nullptr ? enemy->lossRate + enemy->pendingLoss : -1.0,
      WindowMng::GetInstance()->selectedUnit != nullptr ? "yes" : "no");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> rest;
  platform::Options options = platform::ParseArgs(argc, argv, &rest);
  std::string show;
  // Goes over what ParseArgs left and stops at the first bad argument. Since ++i steps onto the
  // value, "--show foo" reports "foo", while a "--show" with nothing after it reports itself.
  for (size_t i = 0; i < rest.size() && options.verdict == platform::ArgsVerdict::Run; ++i) {
    bool known = false;
    if (rest[i] == "--show" && i + 1 < rest.size()) {
      show = rest[++i];
      for (const char* name : kShows) known = known || show == name;
    }
    if (!known) {
      options.verdict = platform::ArgsVerdict::Bad;
      options.argsError = "unknown flag or --show value: " + rest[i];
    }
  }
  if (options.verdict != platform::ArgsVerdict::Run) return platform::ReportArgs(options, argv[0]);
  platform::SetBackBufferSize(1920, 1080);
  platform::SetClientSize(800, 600);
  platform::SetUserResizable(true);
  platform::SetWindowTitle("Vornhale battle demo");
  if (StartUp(options) != 0) return 1;
  GraphMng::GetInstance();
  SoundMng::GetInstance();
  // Gives pending loads up to 100 updates before the battle is set up, then goes on even if some
  // are left.
  for (int i = 0; i < 100 && IsLoadPending(); ++i) LoadingMng::GetInstance()->Update();
  std::string error;
  if (!vhtest::LoadBattleField(vhtest::ReadRepoText("tests/programs/battle_demo.txt"), &error)) {
    std::fprintf(stderr, "battle_demo: %s\n", error.c_str());
    return 1;
  }
  StartBattle();
  ProgressMng* progress = ProgressMng::GetInstance();
  ScreenMng* screen = ScreenMng::GetInstance();
  while (platform::ProcessMessages() && !progress->IsExitRequested()) {
    // Equality with the frame count makes the pop-up open once, before that frame is run, rather
    // than again on every later frame.
    if (!show.empty() && platform::FrameCount() == kShowFrame) Show(show);
    RunGameFrame(progress, screen);
  }
  // Has to come before ShutDown, as it reads the managers and the units.
  Report();
  ShutDown();
  return 0;
}
