// A campaign map in the battle's map view, for looking at. Run from the
// repository root with a map's text form:
//   campaign_map_view --headless --frames 3 --capture /tmp/s01_%d.png --capture-at 2
//     tools/campaign/maps/scenario-S01.txt [scroll-x scroll-y]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

int main(int argc, char** argv) {
  std::vector<std::string> rest;
  platform::Options options = platform::ParseArgs(argc, argv, &rest);
  if (rest.empty()) {
    std::fprintf(stderr, "usage: campaign_map_view [options] MAP.txt [scroll-x scroll-y]\n");
    return 2;
  }
  platform::SetBackBufferSize(800, 600);
  platform::SetClientSize(800, 600);
  if (StartUp(options) != 0) return 1;
  GraphMng::GetInstance();
  std::string error;
  if (!vhtest::LoadBattleField(vhtest::ReadRepoText(rest[0]), &error)) {
    std::fprintf(stderr, "campaign_map_view: %s\n", error.c_str());
    return 1;
  }
  OperationMng* operation = OperationMng::GetInstance();
  operation->deploying = 1;  // the deployment areas show
  operation->phase = 0;
  operation->sideToMove = 0;
  PlayerMng::GetInstance()->side = 0;
  WindowMng* windows = WindowMng::GetInstance();
  windows->CreateHexWindow();
  windows->CreateMenuWindow();
  windows->CreateMiniMapWindow();
  windows->minimapShown = 1;
  vhtest::RefreshSight();
  ScreenMng* screen = ScreenMng::GetInstance();
  // As the game scrolls: clamped to the map, and the windows told.
  if (rest.size() >= 3) screen->Scroll(std::atoi(rest[1].c_str()), std::atoi(rest[2].c_str()));
  while (platform::ProcessMessages()) {
    platform::ClearScreen();
    LoadingMng::GetInstance()->Update();
    screen->Draw();
    platform::Flip();
  }
  if (const auto* map = dynamic_cast<const HexWindow*>(windows->hexWindow)) {
    const VisibleRange& range = map->Range();
    std::printf("scroll (%d, %d): columns %d-%d, rows %d-%d drawn\n",
                static_cast<int>(screen->scrollX), static_cast<int>(screen->scrollY),
                range.firstColumn, range.endColumn, range.firstRow, range.endRow);
  }
  ShutDown();
  return 0;
}
