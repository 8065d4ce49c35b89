// A play-by-e-mail game started from the title through its set-up screen:
// the script chooses "fords.sce", takes 決定 and, on the first player's
// formation screen, types the password into the password window.
//   pbem_setup_password --headless --frames 400 --script tests/programs/pbem_setup_password.script
// Exit 0 when the password is set and the formation screen is uncovered.
#include <cstdio>

#include "core/shell.h"
#include "flow/player_mng.h"
#include "flow/scenario_selection.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "support/game_run.h"
#include "ui/window_mng.h"

int main(int argc, char** argv) {
  const int refused =
      vhtest::RunGameFrames(argc, argv, "pbem_setup_password", [](int) { return false; });
  if (refused >= 0) return refused;
  const std::string scenario = ScenarioSelection::GetInstance()->scenarioName;
  const bool formation = SceneMng::GetInstance()->CurrentSceneId() == kFormationSceneId;
  const WindowMng* windows = WindowMng::GetInstance();
  const bool uncovered =
      windows->formationWindow != nullptr && windows->inputPasswordWindow == nullptr;
  const PlayerMng* player = PlayerMng::GetInstance();
  const bool set =
      player->password.size() == kStoredPasswordMax && player->MatchesPassword("kagi42");
  ShutDown();
  std::printf("scenario %s, formation scene %d, password window closed %d, password set %d\n",
              scenario.c_str(), formation ? 1 : 0, uncovered ? 1 : 0, set ? 1 : 0);
  if (scenario != "fords.sce" || !formation || !uncovered || !set) {
    std::fprintf(stderr, "pbem_setup_password: the password did not open the formation screen\n");
    return 1;
  }
  return 0;
}
