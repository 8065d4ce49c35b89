// The story from the title through operation 1 to the formation screen of
// operation 2. The script clicks STORY MODE, the introduction and the
// pre-setting screen (tests/programs/story_operation1.script); from the first
// battle step on this program plays side 0 as a player who does little: it
// clicks through every message, ends the deployment where the units stand,
// ends each of its phases with the turn-end icon, and on the result window
// takes the finish icon. The computer (AIMng) fights side 1.
//   story_operation1 --headless --frames 6000 --script tests/programs/story_operation1.script
// It prints the frame of each stage it reaches; exit 0 once the formation
// screen before operation 2 is up, 1 otherwise.
#include <cstdio>
#include <string>

#include "ai/ai_mng.h"
#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "support/game_run.h"
#include "ui/icon_objects.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {

constexpr int kFirstBattleStep = 4;
constexpr int kArmyMusicStep = 6;  // the battle goes on after its messages
constexpr int kFormationStep = 9;  // before operation 2
constexpr int kClickEvery = 20;    // frames between the player's clicks

// One of side 0's clicks for the frame, or none; true once the formation
// screen before operation 2 is up.
enum class Outcome { None, Formation, Title };

class Player {
 public:
  Outcome outcome = Outcome::None;
  bool finished = false;  // the finish icon was taken on the result window
  bool wonGrade = false;

  bool Act(int frame) {
    GameSettingMng* settings = GameSettingMng::GetInstance();
    WindowMng* windows = WindowMng::GetInstance();
    if (settings->currentStep == kFormationStep && windows->formationWindow != nullptr) {
      Report(frame, 5, "formation screen before operation 2");
      outcome = Outcome::Formation;
      return true;
    }
    if (finished && dynamic_cast<TitleSceneClass*>(SceneMng::GetInstance()->currentScene.Get())) {
      Report(frame, 4, "title: the campaign is lost");
      outcome = Outcome::Title;
      return true;
    }
    if (settings->currentStep < kFirstBattleStep || frame < nextClick) return false;
    OperationMng* operation = OperationMng::GetInstance();
    if (windows->messageWindow != nullptr) {
      windows->messageWindow->OnLeftClick(nullptr, 0, 0);
    } else if ((settings->currentStep != kFirstBattleStep &&
                settings->currentStep != kArmyMusicStep) ||
               windows->menuWindow == nullptr) {
      return false;
    } else if (operation->battleFinished != 0) {
      if (operation->grade == 0 || finished) return false;  // still counting, or taken
      Report(frame, 3, "result window");
      std::printf("grade %d\n", operation->grade);
      FinishBattleIconObject().OnLeftClick(0, 0);
      finished = true;
      wonGrade = operation->grade < 4;
    } else if (operation->deploying != 0) {
      Report(frame, 0, "deployment");
      FinishDeployIconObject().OnLeftClick(0, 0);
    } else if (operation->sideToMove == 0 && AIMng::GetInstance()->active == 0 &&
               CombatMng::GetInstance()->bookedCombats.empty() &&
               !AIMng::GetInstance()->IsWaiting()) {
      if (operation->phase > 1) Report(frame, 2, "computer's turn done");
      std::printf("frame %d: phase %d ends\n", frame, operation->phase);
      TurnEndIconObject().OnLeftClick(0, 0);
    } else {
      return false;
    }
    nextClick = frame + kClickEvery;
    return false;
  }

 private:
  void Report(int frame, int stage, const char* what) {
    if (reported[stage]) return;
    reported[stage] = true;
    std::printf("frame %d: %s\n", frame, what);
  }

  int nextClick = 0;
  bool reported[6] = {};
};

}  // namespace

int main(int argc, char** argv) {
  Player player;
  const int refused = vhtest::RunGameFrames(argc, argv, "story_operation1",
                                            [&](int frame) { return player.Act(frame); });
  if (refused >= 0) return refused;
  ShutDown();
  // A won battle (grade 1 to 3) must lead to the formation screen, a lost one to the title.
  const Outcome expected = player.wonGrade ? Outcome::Formation : Outcome::Title;
  if (!player.finished || player.outcome != expected) {
    std::fprintf(stderr, "story_operation1: the result did not lead to %s\n",
                 player.wonGrade ? "the formation screen of operation 2" : "the title");
    return 1;
  }
  return 0;
}
