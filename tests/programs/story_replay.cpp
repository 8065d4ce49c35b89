// Operation 1 of the story until the computer has fired in one of its
// phases; then side 0's player clicks the replay icon and watches that phase
// again.
// The script is the one of story_operation1 (title, introduction, pre-setting
// screen); from the first battle step on vhtest::HandBattle plays side 0 at
// the screen, by clicks: it clicks through the messages, ends the deployment
// and side 0's phases and waits out the computer's; after the first of the
// computer's phases that fired it takes the replay icon.
//   story_replay --headless --frames 4000 --script tests/programs/story_operation1.script
// It prints the frames of a replayed move and of a replayed shot (for
// --capture-at) and exits 0 once the replay has shown both, ended, and left
// the battle screen as it found it; 1 otherwise.
#include <cstdio>

#include "combat/replay_graph_objects.h"
#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/replay_mng.h"
#include "flow/replay_move.h"
#include "flow/replay_unit.h"
#include "media/screen_mng.h"
#include "support/game_run.h"
#include "support/hand_battle.h"
#include "support/hand_player.h"

namespace {

constexpr int kFirstBattleStep = 4;
constexpr int kArmyMusicStep = 6;
constexpr int kAfterFrames = 10;

bool InBattleStep() {
  const int step = GameSettingMng::GetInstance()->currentStep;
  return step == kFirstBattleStep || step == kArmyMusicStep;
}

bool ShotInFlight() {
  for (const sp<Object>& object : ReplayMng::GetInstance()->combat->objects) {
    if (dynamic_cast<ReplayShotObject*>(object.Get()) != nullptr) return true;
  }
  return false;
}

// The computer's phase fired: the replay is worth watching.
bool HasShots(const ReplayMng& replay) {
  for (const auto& [key, effect] : replay.playEvents) {
    if (effect && (effect->typeId == 24 || effect->typeId == 25)) return true;
  }
  return false;
}

bool SeenMove() {
  const ReplayUnit* unit = ReplayMove::GetInstance()->unit.Get();
  return unit != nullptr && unit->IsOnSeenHex() && unit->searchPoint >= 1 &&
         ReplayMove::GetInstance()->frame == 3;
}

struct Watcher {
  int moveFrame = -1;
  int shotFrame = -1;
  int started = -1;
  int ended = -1;
  double scrollX = 0;
  double scrollY = 0;
  bool restored = false;
  bool clicked = false;
  vhtest::HandPlayer hand;
  vhtest::HandBattle battle{&hand, 0, false};

  // True when the run is over.
  bool Act(int frame) {
    ReplayMng* replay = ReplayMng::GetInstance();
    if (clicked && started < 0 && replay->active != 0) {
      started = frame;
      std::printf("frame %d: replay of phase %d starts, %zu events\n", frame,
                  OperationMng::GetInstance()->phase - 1, replay->playEvents.size());
    }
    if (started >= 0) return Watch(frame, replay);
    if (!InBattleStep()) return false;
    if (!hand.Ready(frame)) return hand.failed();
    if (clicked) {
      hand.Fail("the replay icon started no replay");
      return true;
    }
    // Once the computer has fired in its phase, side 0 stops before its turn
    // end and watches that phase.
    const OperationMng* operation = OperationMng::GetInstance();
    const bool worth = operation->sideToMove == 0 && operation->phase > 1 && HasShots(*replay);
    battle.endPhases = !worth;
    if (worth && battle.AtPhaseEnd()) {
      scrollX = ScreenMng::GetInstance()->scrollX;
      scrollY = ScreenMng::GetInstance()->scrollY;
      clicked = hand.ClickIcon("リプレイ");
      return false;
    }
    battle.Act(frame);
    return false;
  }

  bool Watch(int frame, ReplayMng* replay) {
    if (ended >= 0) return frame >= ended + kAfterFrames;  // the battle screen again
    if (replay->active != 0) {
      if (moveFrame < 0 && SeenMove()) {
        moveFrame = frame;
        std::printf("frame %d: replayed move\n", frame);
      }
      if (shotFrame < 0 && ShotInFlight()) {
        shotFrame = frame + 4;  // a few frames into its flight
        std::printf("frame %d: replayed shot\n", shotFrame);
      }
      return false;
    }
    ended = frame;
    const ScreenMng* screen = ScreenMng::GetInstance();
    restored = screen->scrollX == scrollX && screen->scrollY == scrollY &&
               !ReplayMove::GetInstance()->IsRunning() && replay->combat->objects.empty();
    std::printf("frame %d: replay over, screen %s\n", frame, restored ? "restored" : "changed");
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  Watcher watcher;
  const int refused = vhtest::RunGameFrames(argc, argv, "story_replay",
                                            [&](int frame) { return watcher.Act(frame); });
  if (refused >= 0) return refused;
  ShutDown();
  if (watcher.hand.failed()) {
    std::fprintf(stderr, "story_replay: side 0's player: %s\n", watcher.hand.failure().c_str());
    return 1;
  }
  if (watcher.ended < 0 || watcher.moveFrame < 0 || watcher.shotFrame < 0 || !watcher.restored) {
    std::fprintf(stderr,
                 "story_replay: the replay did not show a move and a shot and end cleanly\n");
    return 1;
  }
  return 0;
}
