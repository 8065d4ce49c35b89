// One player's part of a play-by-e-mail game played at the screen by
// vhtest::HandPlayer; tests/programs/hand_pbem.sh runs the parts one after the
// other, each a process of its own, in a base folder of its own. VH_PBEM_ROLE
// names the part:
//   setup  side 0: PBEM MODE on the title, the set-up screen's scenario
//          chooser (the script's `dialog NAME` answers it) and "決定", the
//          password typed into the password window over the formation screen,
//          a platoon of infantry bought there, the start icon: the first turn
//          file; the title.
//   play   LOAD GAME on the title (the script's dialog answer names the turn
//          file), on the formation screen if it shows a platoon bought and
//          the start icon, the password
//          typed (with VH_PBEM_WRONG the other side's first: the window must
//          stay), the replay icon to watch the other side's phase (from phase
//          2 on: it must run and end with the battle screen back), then the
//          side's deployment or phase played as HandBattle plays it, to the
//          next turn file and the title; on the result window the finish icon.
//          It prints the replay's first step of the other side in its sight
//          and its first shot in flight; VH_PBEM_CAPTURE, a PNG path with %s,
//          is made "move" and "shot" at those frames.
// The state digest is written right after a load (before the password) to
// VH_PBEM_DIGEST_IN and, as the battle goes into the turn file, to
// VH_PBEM_DIGEST_OUT; the driver compares them.
//   VH_PBEM_ROLE=setup hand_pbem --headless --frames 4000 --script setup.script
// It prints "battle over" once the result window's finish icon is taken.
// Exit 0 when the part did all it must, 1 otherwise (the reason on stderr).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "combat/replay_graph_objects.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "flow/replay_move.h"
#include "flow/replay_unit.h"
#include "flow/save_mng.h"
#include "flow/scene_class.h"
#include "media/key_input_mng.h"
#include "platform/platform.h"
#include "support/battle_digest.h"
#include "support/game_run.h"
#include "support/hand_battle.h"
#include "support/hand_player.h"
#include "support/hand_screen.h"
#include "ui/option_objects.h"
#include "ui/password_window.h"
#include "ui/screen_windows.h"
#include "ui/window_mng.h"

namespace {

constexpr const char* kPasswords[2] = {"kagiA42", "kagiB77"};

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class PbemRun {
 public:
  explicit PbemRun(std::string role) : role_(std::move(role)) {}

  bool Frame(int frame) {
    // The battle as it goes into the turn file: the first frame of the save.
    if (battleSeen_ && digestOut_.empty() && SaveMng::GetInstance()->saving != 0) {
      digestOut_ = vhtest::BattleDigest();
      vhtest::WriteDigestFile(Env("VH_PBEM_DIGEST_OUT"), digestOut_);
    }
    // A short replay may run and end between two of the player's looks.
    if (replayClicked_ && ReplayMng::GetInstance()->active != 0) {
      replaySeen_ = true;
      WatchReplay(frame);
    }
    screen_.NotePhase(frame);
    if (!hand_.Ready(frame) || !screen_.Settled(frame)) return hand_.failed();
    WindowMng* windows = WindowMng::GetInstance();
    if (vhtest::SceneShown<TitleSceneClass>()) return Title();
    left_ = true;
    if (windows->messageWindow != nullptr) return hand_.ClickMessage(), false;
    if (windows->inputPasswordWindow != nullptr) return Password();
    if (windows->pbemSettingWindow != nullptr) return SetUp();
    if (windows->formationWindow != nullptr) return Formation();
    if (windows->hexWindow != nullptr) return Battle(frame);
    return false;
  }

  bool Passed() const { return done_ && !hand_.failed(); }
  bool WroteTurnFile() const { return !digestOut_.empty(); }
  bool over = false;  // the finish icon was taken

 private:
  static int Side() { return PlayerMng::GetInstance()->side; }

  bool Title() {
    if (left_) {
      screen_.Stage("title");
      done_ = true;
      return true;
    }
    if (titleClicked_) return false;
    screen_.Stage("title");
    titleClicked_ = hand_.ClickText(role_ == "setup" ? "PBEM MODE" : "LOAD GAME");
    return false;
  }

  bool SetUp() {
    screen_.Stage("play-by-e-mail set-up screen");
    auto* setting = dynamic_cast<PBEMSettingWindow*>(WindowMng::GetInstance()->pbemSettingWindow);
    const bool chosen = setting == nullptr || !setting->scenarioName.empty();
    return vhtest::SetUpScreen<SelectLoadScenarioObject>(&hand_, chosen, &chooserClicked_);
  }

  // The side's army: the infantry tab, a platoon right, three infantry;
  // then the start icon.
  bool Formation() {
    screen_.Stage("formation screen");
    const int left = FormationMng::GetInstance()->remainingPoints;
    switch (formationStep_++) {
      case 0:
        hand_.ClickText("歩兵");
        break;
      case 1:
        pointsBefore_ = left;
        hand_.ClickText("小隊編成権");
        break;
      case 2:
      case 3:
      case 4:
        hand_.ClickFormationRow(false, 0);
        break;
      case 5:
        std::printf("points left %d before the purchase, %d after\n", pointsBefore_, left);
        if (left >= pointsBefore_) {
          hand_.Fail("the units clicked on the formation screen were not bought");
          return true;
        }
        hand_.ClickIcon("戦闘開始");
        break;
      default:
        break;
    }
    return false;
  }

  // The box takes typing at once; a closed one is opened with a click. A
  // wrong entry must leave the window up.
  bool Password() {
    screen_.Stage("password window");
    if (!digestIn_) {
      digestIn_ = true;
      vhtest::WriteDigestFile(Env("VH_PBEM_DIGEST_IN"), vhtest::BattleDigest());
    }
    if (typed_) {
      typed_ = false;
      hand_.PressKey("ENTER");
      return false;
    }
    if (KeyInputMng::GetInstance()->owner.Get() == nullptr) {
      hand_.ClickKind<InputPasswordObject>("the password box");
      return false;
    }
    if (entered_) {
      if (!wrongTyped_ || stayed_) {
        hand_.Fail("the right password left the password window up");
        return true;
      }
      stayed_ = true;
      std::printf("a wrong password keeps the password window\n");
    }
    const bool wrong = wrong_ && !wrongTyped_;
    wrongTyped_ = wrongTyped_ || wrong;
    entered_ = true;
    hand_.Type(kPasswords[wrong ? 1 - Side() : Side()]);
    typed_ = true;
    return false;
  }

  bool Battle(int frame) {
    if (wrong_ && !stayed_) {
      hand_.Fail("a wrong password closed the password window");
      return true;
    }
    if (!battleSeen_) {
      battleSeen_ = true;
      battle_ = std::make_unique<vhtest::HandBattle>(&hand_, Side(), true);
      screen_.Stage("battle screen, side " + std::to_string(Side()));
    }
    if (!Watched()) return hand_.failed();
    battle_->Act(frame);
    if (battle_->finished && !over) {
      over = true;
      std::printf("frame %d: battle over, grade %d\n", frame, battle_->grade);
    }
    return false;
  }

  // From phase 2 on, the other side's phase in the replay first: true once
  // it is watched (or there is none to watch).
  bool Watched() {
    ReplayMng* replay = ReplayMng::GetInstance();
    const OperationMng* operation = OperationMng::GetInstance();
    if (watched_ || operation->phase < 2 || operation->battleFinished != 0) return true;
    if (!replayClicked_) {
      replayClicked_ = hand_.ClickIcon("リプレイ");
      return false;
    }
    if (replay->active != 0) {
      screen_.Stage("the replay of phase " + std::to_string(operation->phase - 1));
      return false;
    }
    if (!replaySeen_) {
      hand_.Fail("the replay icon started no replay");
      return false;
    }
    watched_ = true;
    screen_.Stage("replay over");
    if (WindowMng::GetInstance()->hexWindow == nullptr || !hand_.IconShown("ターンエンド")) {
      hand_.Fail("the battle screen did not come back after the replay");
      return false;
    }
    return true;
  }

  // What the replay shows, frame by frame: a step of the other side in the
  // watcher's sight, a shot on its way; the first of each is captured.
  void WatchReplay(int frame) {
    const ReplayUnit* unit = ReplayMove::GetInstance()->unit.Get();
    if (!moveSeen_ && unit != nullptr && ReplayMove::GetInstance()->frame == 3 &&
        unit->IsOnSeenHex() && unit->searchPoint >= 1) {
      moveSeen_ = true;
      Capture("move");
      std::printf("frame %d: replayed move in sight\n", frame);
    }
    bool shot = false;
    for (const sp<Object>& object : ReplayMng::GetInstance()->combat->objects) {
      shot = shot || dynamic_cast<ReplayShotObject*>(object.Get()) != nullptr;
    }
    // A few frames into its flight.
    if (!shotSeen_ && shot && ++shotFrames_ > 4) {
      shotSeen_ = true;
      Capture("shot");
      std::printf("frame %d: replayed shot\n", frame);
    }
  }

  static void Capture(const char* what) {
    std::string pattern = Env("VH_PBEM_CAPTURE");
    const size_t mark = pattern.find("%s");
    if (mark == std::string::npos) return;
    pattern.replace(mark, 2, what);
    if (!platform::SavePng(pattern.c_str())) std::fprintf(stderr, "cannot capture %s\n", what);
  }

  std::string role_;
  vhtest::HandPlayer hand_;
  vhtest::ScreenWatch screen_;
  std::unique_ptr<vhtest::HandBattle> battle_;
  std::string digestOut_;
  int formationStep_ = 0;
  int pointsBefore_ = 0;
  bool left_ = false;
  bool titleClicked_ = false;
  bool chooserClicked_ = false;
  bool digestIn_ = false;
  bool entered_ = false;
  bool typed_ = false;
  bool wrongTyped_ = false;
  bool stayed_ = false;
  bool battleSeen_ = false;
  bool replayClicked_ = false;
  bool replaySeen_ = false;
  bool watched_ = false;
  bool moveSeen_ = false;
  bool shotSeen_ = false;
  int shotFrames_ = 0;
  bool done_ = false;
  const bool wrong_ = !Env("VH_PBEM_WRONG").empty();
};

}  // namespace

int main(int argc, char** argv) {
  const std::string role = Env("VH_PBEM_ROLE");
  if (role != "setup" && role != "play") {
    std::fprintf(stderr, "hand_pbem: VH_PBEM_ROLE must be setup or play\n");
    return 2;
  }
  PbemRun run(role);
  const int refused =
      vhtest::RunGameFrames(argc, argv, "hand_pbem", [&](int frame) { return run.Frame(frame); });
  if (refused >= 0) return refused;
  const int side = PlayerMng::GetInstance()->side;
  ShutDown();
  std::printf("%s: local side %d\n", role.c_str(), side);
  if (!run.Passed()) {
    std::fprintf(stderr, "hand_pbem %s: the part did not reach its end\n", role.c_str());
    return 1;
  }
  if (role == "play" && !run.WroteTurnFile() && !run.over) {
    std::fprintf(stderr, "hand_pbem play: the part wrote no turn file\n");
    return 1;
  }
  return 0;
}
