// The story played at the screen by vhtest::HandPlayer, from the title:
// STORY MODE, the introduction's messages, the pre-setting screen's "決定",
// operation 1's deployment, its turns of moves and fire, the result window's
// finish icon, the closing messages and the event scene, operation 2's
// formation screen where a unit is bought, and operation 2's battle.
//   hand_story [--lose | --save-at PHASE | --load] --headless --frames N [--script FILE]
// --lose: side 0 only ends its phases; operation 1 is lost and the finish icon
//   must lead back to the title.
// --save-at PHASE: in side 0's phase PHASE, before its turn end, the save icon;
//   the script's `dialog NAME` answers the save dialog. The run ends once the
//   file is written.
// --load: LOAD GAME on the title, the script's `dialog NAME` answers the load
//   dialog, and the battle is played on from there.
// VH_DIGEST_OUT (with --save-at) and VH_DIGEST_IN (with --load) name files for
// the battle's state as saved and as loaded.
// It prints the frame of each stage it reaches; exit 0 once the run's last
// stage is on screen as it should be, 1 otherwise (the reason on stderr).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "support/battle_digest.h"
#include "support/game_run.h"
#include "support/hand_battle.h"
#include "support/hand_player.h"
#include "support/hand_screen.h"
#include "ui/window_mng.h"

namespace {

constexpr int kFadeIn = 30;          // frames a new screen is left to come in
constexpr int kFormationStep = 9;    // the formation screen before operation 2
constexpr int kOperation2Step = 10;  // operation 2's battle
constexpr int kInfantryCost = 50;    // the first type the infantry tab offers
constexpr int kMostSold = 8;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

enum class Mode { Win, Lose, Save, Load };

class StoryRun {
 public:
  StoryRun(Mode mode, int savePhase)
      : mode_(mode), savePhase_(savePhase), battle_(&hand_, 0, mode != Mode::Lose) {}

  // One frame; true when the run is over (done or failed).
  bool Frame(int frame) {
    frame_ = frame;
    screen_.NotePhase(frame);
    if (!hand_.Ready(frame)) return hand_.failed();
    if (!screen_.Settled(frame)) return false;
    if (battle_.finished && !resultSeen_) {
      resultSeen_ = true;
      std::printf("frame %d: the finish icon taken, grade %d\n", battle_.finishFrame,
                  battle_.grade);
    }
    if (vhtest::SceneShown<TitleSceneClass>()) return Title();
    if (WindowMng::GetInstance()->hexWindow != nullptr) return Battle();
    if (WindowMng::GetInstance()->messageWindow != nullptr) {
      hand_.ClickMessage();
      return false;
    }
    if (vhtest::SceneShown<PreSettingSceneClass>() && hand_.TextShown("決定")) {
      Stage("pre-setting screen");
      hand_.ClickText("決定");
      return false;
    }
    if (WindowMng::GetInstance()->formationWindow != nullptr) return Formation();
    return false;
  }

  bool Passed() const { return done_ && !hand_.failed(); }

 private:
  bool Title() {
    if (battle_.finished) {
      Stage("title after the battle");
      done_ = mode_ == Mode::Lose;
      if (!done_) hand_.Fail("the battle's end led back to the title");
      return true;
    }
    if (titleLeft_) {
      hand_.Fail("back on the title: nothing was started or loaded");
      return true;
    }
    const char* entry = mode_ == Mode::Load ? "LOAD GAME" : "STORY MODE";
    Stage("title");
    titleLeft_ = hand_.ClickText(entry);
    return false;
  }

  bool Battle() {
    if (GameSettingMng::GetInstance()->currentStep == kOperation2Step) return Operation2();
    if (!battleSeen_) {
      battleSeen_ = true;
      Stage("battle screen");
      if (mode_ == Mode::Load) LoadedBattle();
    }
    const OperationMng* operation = OperationMng::GetInstance();
    if (mode_ == Mode::Save) {
      battle_.endPhases = operation->phase < savePhase_;
      if (battle_.AtPhaseEnd() && operation->phase == savePhase_) return Save();
    }
    battle_.Act(frame_);
    return false;
  }

  void LoadedBattle() {
    vhtest::WriteDigestFile(Env("VH_DIGEST_IN"), vhtest::BattleDigest());
    std::printf("loaded: phase %d\n", OperationMng::GetInstance()->phase);
  }

  // The save icon, then the end once the file is written.
  bool Save() {
    if (!saveClicked_) {
      Stage("save icon");
      vhtest::WriteDigestFile(Env("VH_DIGEST_OUT"), vhtest::BattleDigest());
      saveClicked_ = hand_.ClickIcon("セーブ");
      return false;
    }
    Stage("saved");
    done_ = true;
    return true;
  }

  // The formation screen before operation 2: the infantry tab; the army
  // carried over may cost more than the points (残りポイント below 0), so
  // units of the first formation are sold until the first buyable type is
  // paid for; it is bought, then the start icon.
  bool Formation() {
    if (GameSettingMng::GetInstance()->currentStep != kFormationStep) return false;
    Stage("formation screen before operation 2");
    const int left = FormationMng::GetInstance()->remainingPoints;
    if (formationStep_ == 0) {
      ++formationStep_;
      hand_.ClickText("歩兵");
    } else if (formationStep_ == 1 && left < kInfantryCost && sold_ < kMostSold) {
      ++sold_;
      hand_.ClickFormationRow(true, 0, true);
    } else if (formationStep_ == 1) {
      ++formationStep_;
      pointsBefore_ = left;
      hand_.ClickFormationRow(false, 0);
    } else if (formationStep_ == 2) {
      ++formationStep_;
      std::printf("points left %d before the purchase, %d after; %d units sold first\n",
                  pointsBefore_, left, sold_);
      if (left >= pointsBefore_) {
        hand_.Fail("the buyable type clicked on the formation screen was not bought");
        return true;
      }
      Stage("a unit bought");
      hand_.ClickIcon("戦闘開始");
    }
    return false;
  }

  // Operation 2's battle is on screen, in its deployment.
  bool Operation2() {
    Stage("operation 2's battle");
    const OperationMng* operation = OperationMng::GetInstance();
    if (operation->deploying == 0 || !hand_.IconShown("配置終了")) {
      hand_.Fail("operation 2's battle does not open in its deployment");
      return true;
    }
    done_ = mode_ == Mode::Win || mode_ == Mode::Load;
    if (!done_) hand_.Fail("operation 2 reached in a run that should not reach it");
    return true;
  }

  void Stage(const std::string& what) { screen_.Stage(what); }

  Mode mode_;
  int savePhase_;
  vhtest::HandPlayer hand_;
  vhtest::HandBattle battle_;
  int frame_ = 0;
  int formationStep_ = 0;
  int pointsBefore_ = 0;
  int sold_ = 0;
  bool titleLeft_ = false;
  bool battleSeen_ = false;
  bool resultSeen_ = false;
  bool saveClicked_ = false;
  bool done_ = false;
  vhtest::ScreenWatch screen_;
};

}  // namespace

int main(int argc, char** argv) {
  Mode mode = Mode::Win;
  std::string savePhase;
  if (vhtest::TakeFlag(&argc, argv, "--lose")) mode = Mode::Lose;
  if (vhtest::TakeFlag(&argc, argv, "--load")) mode = Mode::Load;
  if (vhtest::TakeFlag(&argc, argv, "--save-at", &savePhase)) mode = Mode::Save;
  const int phase = std::atoi(savePhase.c_str());
  if (mode == Mode::Save && phase < 1) {
    std::fprintf(stderr, "hand_story: --save-at needs a phase of 1 or more\n");
    return 2;
  }
  StoryRun run(mode, phase);
  const int refused =
      vhtest::RunGameFrames(argc, argv, "hand_story", [&](int frame) { return run.Frame(frame); });
  if (refused >= 0) return refused;
  ShutDown();
  if (!run.Passed()) {
    std::fprintf(stderr, "hand_story: the run did not reach its end\n");
    return 1;
  }
  return 0;
}
