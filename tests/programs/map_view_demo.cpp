// The battle map for looking at: the river valley of map_view_demo.txt in
// the map view, scrolled at the edges, a unit selected, its route shown and
// the move made, then the window enlarged. Run from the repository root:
//   map_view_demo --headless --script tests/programs/map_view_demo.script
//     --capture /tmp/map%d.png --capture-at 40,80,120 --frames 130
#include <cstdio>
#include <string>
#include <vector>

#include "battlefield/map_chip.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "ui/hex_window.h"
#include "ui/window_mng.h"

namespace {

void Report(int id) {
  const Unit* unit = vhtest::FindUnit(id);
  if (unit == nullptr || unit->hex == nullptr) return;
  std::printf("frame %lld: unit %d on (%d,%d), move points %d, scroll (%d,%d)\n",
              static_cast<long long>(platform::FrameCount()), id,
              static_cast<int>(unit->hex->column), static_cast<int>(unit->hex->row),
              unit->movePoints, static_cast<int>(ScreenMng::GetInstance()->scrollX),
              static_cast<int>(ScreenMng::GetInstance()->scrollY));
}

}  // namespace

int main(int argc, char** argv) {
  if (int refused = vhtest::StartDemo(argc, argv, "tests/programs/map_view_demo.txt", true)) {
    return refused;
  }
  vhtest::OpenDemoBattle();
  ProgressMng* progress = ProgressMng::GetInstance();
  ScreenMng* screen = ScreenMng::GetInstance();
  while (platform::ProcessMessages()) {
    platform::ClearScreen();
    LoadingMng::GetInstance()->Update();
    UpdateInput();
    screen->WatchWindowSize();
    progress->DispatchInput();
    progress->UpdateMovement();
    screen->Draw();
    CombatMng::GetInstance()->Update();
    ProgressMng::ApplyQueue(progress->mainQueue);
    if (platform::FrameCount() % 20 == 0) Report(4);
    platform::Flip();
  }
  Report(4);
  ShutDown();
  return 0;
}
