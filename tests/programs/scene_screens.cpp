// The pre-setting screen after the campaign has been finished once (with the
// nations) and the rising credits of the ending, for looking at.
//   scene_screens --headless --frames 1200 --capture /tmp/s%d.png --capture-at 2,1199
// The pre-setting screen is on frames 0 to 9, the credits from frame 10.
#include <string>
#include <vector>

#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/shell.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "platform/platform.h"
#include "ui/window_mng.h"

int main(int argc, char** argv) {
  std::vector<std::string> rest;
  platform::Options options = platform::ParseArgs(argc, argv, &rest);
  if (StartUp(options) != 0) return 1;
  GraphMng::GetInstance();
  GameSettingMng::GetInstance()->endingSeen = 1;
  PlayerMng* player = PlayerMng::GetInstance();
  player->nation = 2;
  player->skills[0] = 2;
  player->skills[9] = 3;
  player->skillPoints = 4;
  WindowMng* windows = WindowMng::GetInstance();
  windows->BuildPreSettingScreen();
  while (platform::ProcessMessages()) {
    if (platform::FrameCount() == 10) {
      windows->ClearWindows();
      windows->BuildEndingScreen();
    }
    UpdateInput();
    platform::ClearScreen();
    windows->DrawWindows(0, 0);
    platform::Flip();
  }
  ShutDown();
  return 0;
}
