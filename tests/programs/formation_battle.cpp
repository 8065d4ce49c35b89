// A story game taken to the formation screen before operation 2 with the
// nation's starting army and the points after the first operation; the script buys on the screen
// and starts the battle. At the end every formation must stand on the map with all its units, and
// the army must be larger than the one it started with.
//   formation_battle --headless --frames 600 --script tests/programs/formation_battle.script
// Exit 0 when the bought units are on the map, 1 otherwise.
#include <cstdio>
#include <map>
#include <string>

#include "battlefield/catalogue_unit.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/game_mode.h"
#include "flow/player_mng.h"
#include "support/game_run.h"

namespace {

constexpr int kTakeOverFrame = 120;  // the title is on screen
constexpr int kFormationStep = 9;    // before operation 2
// The story's 1800 starting points and what a won first operation adds:
// the starting army alone costs more than 1800.
constexpr int kPointsAfterFirstOperation = 2600;

// A new story's player and army, then straight to the formation step.
void StartAtFormation() {
  PlayerMng* player = PlayerMng::GetInstance();
  player->Reset();
  for (int skill : {0, 1, 7}) player->SpendSkillPoint(skill);
  player->skillPoints = 0;
  player->formationPoints = kPointsAfterFirstOperation;
  FormationMng::GetInstance()->SetDefaultFormations();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->gameMode = sp<GameMode>(new StoryMode);
  settings->nextStep = kFormationStep;
  settings->requestedStep = kFormationStep;
}

std::map<int, int> ArmyCounts() {
  std::map<int, int> counts;
  for (const auto& [id, line] : FormationMng::GetInstance()->formations) {
    if (line) counts[id] = line->count;
  }
  return counts;
}

std::map<int, int> BlueUnitsOnMap() {
  std::map<int, int> counts;
  for (const sp<Unit>& unit : UnitMng::GetInstance()->blueOnMap) {
    if (unit && unit->type != nullptr) ++counts[unit->type->id];
  }
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<int, int> started;
  const int refused = vhtest::RunGameFrames(argc, argv, "formation_battle", [&](int frame) {
    if (frame == kTakeOverFrame) {
      StartAtFormation();
      started = ArmyCounts();
    }
    return false;
  });
  if (refused >= 0) return refused;
  const std::map<int, int> army = ArmyCounts();
  const std::map<int, int> onMap = BlueUnitsOnMap();
  ShutDown();
  int bought = 0;
  bool whole = true;
  for (const auto& [id, count] : army) {
    const auto before = started.find(id);
    bought += count - (before == started.end() ? 0 : before->second);
    const auto placed = onMap.find(id);
    const int found = placed == onMap.end() ? 0 : placed->second;
    std::printf("formation %d: %d units, %d on the map\n", id, count, found);
    whole = whole && found == count;
  }
  std::printf("bought %d units on the formation screen\n", bought);
  if (bought <= 0 || !whole || army.empty()) {
    std::fprintf(stderr, "formation_battle: the bought army is not on the map\n");
    return 1;
  }
  return 0;
}
