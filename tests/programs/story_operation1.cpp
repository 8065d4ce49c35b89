// The story from the title through operation 1 to the formation screen of
// operation 2. The script clicks STORY MODE, the introduction and the
// pre-setting screen (tests/programs/story_operation1.script); from the first
// battle step on vhtest::HandBattle plays side 0 at the screen, by clicks,
// while the computer (AIMng) fights side 1: a player who does little (each phase ended at once), or
// with --attack one who advances on the village and fires at what it meets.
//   story_operation1 [--attack] [--expect-win] --headless --frames 6000
//     --script tests/programs/story_operation1.script
// It prints the frame of each stage it reaches and the grade. Exit 0 once the
// result has led where its grade says (the formation screen before operation
// 2 after a win, the title after a defeat), 1 otherwise; with --expect-win
// also 1 unless side 0 won.
#include <cstdio>

#include "battlefield/unit_mng.h"
#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "support/game_run.h"
#include "support/hand_battle.h"
#include "support/hand_player.h"
#include "ui/window_mng.h"

namespace {

constexpr int kMessageStep = 7;       // operation 1's closing messages
constexpr int kEventStep = 8;         // the scene after operation 1
constexpr int kFormationStep = 9;     // before operation 2
constexpr int kFormationLinger = 90;  // frames on the formation screen

enum class Outcome { None, Formation, Title };

// The stages of the run as they are reached; the outcome once it is known.
class Watch {
 public:
  Outcome outcome = Outcome::None;

  bool See(int frame, const vhtest::HandBattle& player) {
    GameSettingMng* settings = GameSettingMng::GetInstance();
    OperationMng* operation = OperationMng::GetInstance();
    if (operation->deploying != 0 && operation->operation) Report(frame, 0, "deployment");
    if (operation->phase > 1) Report(frame, 1, "battle under way");
    if (player.finished) {
      if (Report(frame, 2, "result window")) {
        const UnitMng* units = UnitMng::GetInstance();
        std::printf("grade %d: scores %d to %d, value lost %.0f of %d to %.0f of %d\n",
                    player.grade, operation->blueScore, operation->redScore, units->blueLost,
                    units->blueTotal, units->redLost, units->redTotal);
      }
    }
    if (settings->currentStep == kMessageStep) Report(frame, 3, "closing messages");
    if (settings->currentStep == kEventStep) Report(frame, 4, "event scene");
    if (settings->currentStep == kFormationStep && WindowMng::GetInstance()->formationWindow) {
      if (Report(frame, 5, "formation screen before operation 2")) formationFrame_ = frame;
      outcome = Outcome::Formation;
      // A little longer on the screen, for a capture once it has faded in.
      return frame >= formationFrame_ + kFormationLinger;
    }
    if (player.finished &&
        dynamic_cast<TitleSceneClass*>(SceneMng::GetInstance()->currentScene.Get())) {
      Report(frame, 6, "title: the campaign is lost");
      outcome = Outcome::Title;
      return true;
    }
    return false;
  }

 private:
  bool Report(int frame, int stage, const char* what) {
    if (reported_[stage]) return false;
    reported_[stage] = true;
    std::printf("frame %d: %s\n", frame, what);
    return true;
  }

  bool reported_[7] = {};
  int formationFrame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const bool attack = vhtest::TakeFlag(&argc, argv, "--attack");
  const bool expectWin = vhtest::TakeFlag(&argc, argv, "--expect-win");
  vhtest::HandPlayer hand;
  vhtest::HandBattle player(&hand, 0, attack);
  Watch watch;
  int phase = 0;
  const int refused = vhtest::RunGameFrames(argc, argv, "story_operation1", [&](int frame) {
    if (watch.See(frame, player)) return true;
    // Past the battle, the closing messages and the event scene's are clicked through too.
    if (hand.Ready(frame) && !player.Act(frame) && player.finished &&
        WindowMng::GetInstance()->messageWindow != nullptr) {
      hand.ClickMessage();
    }
    if (hand.failed()) return true;
    if (OperationMng::GetInstance()->phase != phase) {
      phase = OperationMng::GetInstance()->phase;
      std::printf("frame %d: phase %d\n", frame, phase);
    }
    return false;
  });
  if (refused >= 0) return refused;
  ShutDown();
  std::printf("side 0: %d moves, %d volleys booked\n", player.moves, player.volleys);
  // A won battle (grade 1 to 3) must lead to the formation screen, a lost one to the title.
  const bool won = player.grade >= 1 && player.grade <= 3;
  const Outcome expected = won ? Outcome::Formation : Outcome::Title;
  if (hand.failed()) {
    std::fprintf(stderr, "story_operation1: side 0's player: %s\n", hand.failure().c_str());
    return 1;
  }
  if (!player.finished) {
    std::fprintf(stderr, "story_operation1: the battle never reached its result window\n");
    return 1;
  }
  if (watch.outcome != expected) {
    std::fprintf(stderr, "story_operation1: the result did not lead to %s\n",
                 won ? "the formation screen of operation 2" : "the title");
    return 1;
  }
  if (expectWin && !won) {
    std::fprintf(stderr, "story_operation1: side 0 did not win (grade %d)\n", player.grade);
    return 1;
  }
  return 0;
}
