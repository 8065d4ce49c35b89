// A single battle started from the title through its set-up screen: the
// script chooses "meadow.sce" in the scenario dialog, takes 決定 and the
// formation screen's start icon; the battle must stand on that map.
//   single_setup_battle --headless --frames 520 --script tests/programs/single_setup_battle.script
// Exit 0 when the battle of the chosen scenario is on screen, 1 otherwise.
#include <cstdio>

#include "battlefield/map_chip_mng.h"
#include "battlefield/unit_mng.h"
#include "core/shell.h"
#include "flow/scenario_selection.h"
#include "flow/scene_mng.h"
#include "support/game_run.h"

int main(int argc, char** argv) {
  const int refused =
      vhtest::RunGameFrames(argc, argv, "single_setup_battle", [](int) { return false; });
  if (refused >= 0) return refused;
  const std::string scenario = ScenarioSelection::GetInstance()->scenarioName;
  const bool battle = SceneMng::GetInstance()->IsTacticsScene();
  const size_t hexes = MapChipMng::GetInstance()->grid.size();
  const size_t blue = UnitMng::GetInstance()->blueOnMap.size();
  ShutDown();
  std::printf("scenario %s, battle scene %d, %zu hexes, %zu units of side 0\n", scenario.c_str(),
              battle ? 1 : 0, hexes, blue);
  if (scenario != "meadow.sce" || !battle || hexes == 0 || blue == 0) {
    std::fprintf(stderr, "single_setup_battle: the chosen battle is not on screen\n");
    return 1;
  }
  return 0;
}
