// A single battle played at the screen by vhtest::HandPlayer: Single MODE on
// the title, the set-up screen's scenario chooser (the script's `dialog NAME`
// answers it) and "決定", the formation screen's start icon, the battle
// played by side 0 against the computer to its result, the finish icon, and
// the title again.
//   hand_single --headless --frames N --script FILE
// It prints the frame of each stage; exit 0 once the title is back after the
// result and every screen showed what it should, 1 otherwise.
#include <cstdio>
#include <string>

#include "core/shell.h"
#include "flow/scenario_selection.h"
#include "flow/scene_class.h"
#include "support/game_run.h"
#include "support/hand_battle.h"
#include "support/hand_player.h"
#include "support/hand_screen.h"
#include "ui/option_objects.h"
#include "ui/screen_windows.h"
#include "ui/window_mng.h"

namespace {

class SingleRun {
 public:
  SingleRun() : battle_(&hand_, 0, true) {}

  bool Frame(int frame) {
    screen_.NotePhase(frame);
    if (!hand_.Ready(frame) || !screen_.Settled(frame)) return hand_.failed();
    WindowMng* windows = WindowMng::GetInstance();
    if (vhtest::SceneShown<TitleSceneClass>()) return Title();
    if (windows->singleSettingWindow != nullptr) return SetUp();
    if (windows->formationWindow != nullptr) return Formation();
    if (windows->hexWindow != nullptr) {
      if (!battleSeen_)
        screen_.Stage("battle on " + ScenarioSelection::GetInstance()->scenarioName);
      battleSeen_ = true;
      battle_.Act(frame);
      if (battle_.finished) screen_.Stage("the finish icon taken");
    }
    return false;
  }

  bool Passed() const { return done_ && !hand_.failed(); }

 private:
  bool Title() {
    if (battle_.finished) {
      screen_.Stage("title after the battle");
      std::printf("side 0: %d moves, %d volleys booked\n", battle_.moves, battle_.volleys);
      done_ = hand_.TextShown("Single MODE");
      if (!done_) hand_.Fail("the title came back without its entries");
      return true;
    }
    if (titleLeft_) {
      hand_.Fail("back on the title before the battle's result");
      return true;
    }
    screen_.Stage("title");
    titleLeft_ = hand_.ClickText("Single MODE");
    return false;
  }

  // The chooser first (the dialog answers with the script's name), then 決定
  // once the chosen scenario shows.
  bool SetUp() {
    screen_.Stage("single set-up screen");
    auto* setting =
        dynamic_cast<SingleSettingWindow*>(WindowMng::GetInstance()->singleSettingWindow);
    const bool chosen = setting == nullptr || !setting->scenarioName.empty();
    return vhtest::SetUpScreen<SelectLoadSingleScenarioObject>(&hand_, chosen, &chooserClicked_);
  }

  // A single game's formation screen offers no save: its save would carry no
  // scenario to load.
  bool Formation() {
    screen_.Stage("formation screen");
    if (hand_.IconShown("セーブ")) {
      hand_.Fail("the single game's formation screen shows a save icon");
      return true;
    }
    hand_.ClickIcon("戦闘開始");
    return false;
  }

  vhtest::HandPlayer hand_;
  vhtest::HandBattle battle_;
  vhtest::ScreenWatch screen_;
  bool titleLeft_ = false;
  bool chooserClicked_ = false;
  bool battleSeen_ = false;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  SingleRun run;
  const int refused =
      vhtest::RunGameFrames(argc, argv, "hand_single", [&](int frame) { return run.Frame(frame); });
  if (refused >= 0) return refused;
  ShutDown();
  if (!run.Passed()) {
    std::fprintf(stderr, "hand_single: the run did not reach its end\n");
    return 1;
  }
  return 0;
}
