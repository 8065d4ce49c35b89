// One story operation played headless to its end under the computer: a new
// story game (the starting army of the first battle) goes from the title
// straight to the operation's battle step, vhtest::HandBattle plays side 0 at
// the screen, by clicks (each phase ended at once, or with --attack advancing on the objectives
// side 0 does not own and firing) and the computer (AIMng) fights side 1.
//   operation_run --operation N [--attack] [--expect EVENT]... --headless --frames 60000
// It prints the phase each of the script's events fired in and the end. Exit 1
// unless the opening and every event due by the phase reached fired at its
// phase, every event named by --expect fired (e.g. "the extension"), every
// reinforcement due came, and the battle ended at its phase
// limit with a grade whose finish led on (a win to the closing messages, a
// defeat to the title), or operation 13 ended early to the title.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/game_mode.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "support/game_run.h"
#include "support/hand_battle.h"
#include "support/hand_player.h"
#include "ui/window_mng.h"

namespace {

constexpr int kTakeOverFrame = 120;  // the title is on screen
// The battle step of each operation in the story's step machine.
constexpr int kBattleSteps[] = {4, 10, 14, 18, 22, 26, 30, 34, 38, 42, 47, 52, 56};

// One of the script's events: a flag and the phase it must fire in (0: no
// phase of its own, e.g. operation 10's extension).
struct Event {
  const char* name;
  const uint8_t* flag;
  int atPhase;
  int firedAt = -1;
};

std::vector<Event> EventsOf(OperationClass* script) {
  std::vector<Event> events{{"opening messages", &script->openingShown, 1}};
  if (auto* op3 = dynamic_cast<Operation03Class*>(script)) {
    events.push_back({"Operation03C.csv", &op3->phase3Shown, 3});
    events.push_back({"Operation03D.csv", &op3->phase11Shown, 11});
  } else if (auto* op10 = dynamic_cast<Operation10Class*>(script)) {
    events.push_back({"the extension", &op10->extensionDone, 0});
  } else if (auto* op13 = dynamic_cast<Operation13Class*>(script)) {
    events.push_back({"Operation13C.csv", &op13->phase3Shown, 3});
    events.push_back({"Operation13D.csv", &op13->phase7Shown, 7});
    events.push_back({"Operation13E.csv", &op13->phase23Shown, 23});
    events.push_back({"the early end", &op13->earlyEndDone, 0});
  }
  return events;
}

// A new story's player and army at the operation's battle step.
void StartAtBattle(int number) {
  PlayerMng* player = PlayerMng::GetInstance();
  player->Reset();
  for (int skill : {0, 1, 7}) player->SpendSkillPoint(skill);
  player->skillPoints = 0;
  FormationMng* army = FormationMng::GetInstance();
  army->SetDefaultFormations();
  army->UpdatePoints();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->gameMode = sp<GameMode>(new StoryMode);
  settings->nextStep = kBattleSteps[number - 1];
  settings->requestedStep = kBattleSteps[number - 1];
}

class Run {
 public:
  Run(int number, bool attack, std::vector<std::string> expected)
      : number_(number), player_(&hand_, 0, attack), expected_(std::move(expected)) {}

  // True once the run has reached its end.
  bool Frame(int frame) {
    GameSettingMng* settings = GameSettingMng::GetInstance();
    OperationMng* operation = OperationMng::GetInstance();
    if (frame == kTakeOverFrame) {
      settings->unitSpeed = 3;  // the quickest the options offer
      StartAtBattle(number_);
      return false;
    }
    if (frame < kTakeOverFrame) return false;
    // Held: the flags are read after the battle, when a later step may
    // have replaced the script.
    const sp<OperationClass> script = operation->operation;
    if (script && !(script_ == script) && script->operationNumber == number_) {
      script_ = script;
      events_ = EventsOf(script.Get());
    }
    if (!script_) return false;
    if (operation->phase != phase_) {
      phase_ = operation->phase;
      if (phase_ == 1) CountReinforcements(&dueAtStart_);
      std::printf("frame %d: phase %d of %d\n", frame, phase_, operation->phaseLimit);
    }
    for (Event& event : events_) {
      if (event.firedAt < 0 && *event.flag != 0) {
        event.firedAt = phase_;
        std::printf("frame %d: %s in phase %d\n", frame, event.name, phase_);
      }
    }
    if (operation->battleFinished != 0 && grade_ == 0 && operation->grade != 0) {
      grade_ = operation->grade;
      lastPhase_ = phase_;
      limit_ = operation->phaseLimit;
      std::printf("frame %d: result window, grade %d\n", frame, grade_);
    }
    if (player_.finished && lastPhase_ > 0 && reinforcementsLeft_ < 0) {
      reinforcementsLeft_ = DueReinforcementsLeft(lastPhase_);
    }
    // The finish has led on: the closing messages of a win or the title.
    const bool title = dynamic_cast<TitleSceneClass*>(SceneMng::GetInstance()->currentScene.Get());
    if (player_.finished && settings->currentStep == FollowUpStep()) {
      endedAt_ = "the closing messages";
      return true;
    }
    if ((player_.finished || EarlyEnd()) && title) {
      if (lastPhase_ == 0) lastPhase_ = phase_;
      if (reinforcementsLeft_ < 0) reinforcementsLeft_ = DueReinforcementsLeft(lastPhase_);
      endedAt_ = "the title";
      return true;
    }
    if (hand_.Ready(frame)) player_.Act(frame);
    return hand_.failed();
  }

  // The faults of the run, one a line; empty when it went as it must.
  std::string Faults() const {
    std::string faults;
    auto fault = [&faults](const std::string& text) { faults += text + "\n"; };
    if (hand_.failed()) fault("side 0's player: " + hand_.failure());
    if (!script_) return faults + "the operation's script never started\n";
    if (endedAt_.empty()) fault("the run did not reach its end");
    const bool early = EarlyEnd();
    if (!early && grade_ == 0) fault("no result window with a grade");
    if (!early && grade_ != 0 && lastPhase_ != limit_) {
      fault("the battle ended in phase " + std::to_string(lastPhase_) + ", its limit is " +
            std::to_string(limit_));
    }
    const bool won = grade_ >= 1 && grade_ <= 3;
    const std::string expected = won ? "the closing messages" : "the title";
    if (!endedAt_.empty() && endedAt_ != expected) fault("the finish led to " + endedAt_);
    for (const Event& event : events_) {
      // The early end takes the place of a table due in its own phase.
      const bool due =
          event.atPhase > 0 && (early ? event.atPhase < lastPhase_ : event.atPhase <= lastPhase_);
      if (due && event.firedAt != event.atPhase) {
        fault(std::string(event.name) + " fired in phase " + std::to_string(event.firedAt) +
              ", due in phase " + std::to_string(event.atPhase));
      }
      if (event.atPhase > 0 && event.firedAt > 0 && event.firedAt != event.atPhase) {
        fault(std::string(event.name) + " fired in phase " + std::to_string(event.firedAt));
      }
    }
    for (const std::string& name : expected_) {
      bool fired = false;
      for (const Event& event : events_) fired = fired || (name == event.name && event.firedAt > 0);
      if (!fired) fault(name + " never fired");
    }
    if (reinforcementsLeft_ > 0) {
      fault(std::to_string(reinforcementsLeft_) + " reinforcements due never came");
    }
    return faults;
  }

  void Report() const {
    std::printf("operation %d: grade %d in phase %d of %d, %d reinforcements came, ended at %s\n",
                number_, grade_, lastPhase_, limit_, arrived_, endedAt_.c_str());
    std::printf("side 0: %d moves, %d volleys booked\n", player_.moves, player_.volleys);
  }

 private:
  int FollowUpStep() const {
    auto* story = dynamic_cast<StoryOperationClass*>(script_.Get());
    return story != nullptr ? story->followUpStep : -1;
  }
  bool EarlyEnd() const {
    auto* op13 = dynamic_cast<Operation13Class*>(script_.Get());
    return op13 != nullptr && op13->earlyEndDone != 0;
  }
  static void CountReinforcements(int* count) {
    *count = static_cast<int>(UnitMng::GetInstance()->reinforcements.size());
  }
  // The reinforcements still waiting whose turn has come for their side.
  int DueReinforcementsLeft(int phase) {
    int left = 0;
    const auto& waiting = UnitMng::GetInstance()->reinforcements;
    arrived_ = dueAtStart_ - static_cast<int>(waiting.size());
    for (const sp<Unit>& unit : waiting) {
      const int turn = unit->side == 0 ? (phase + 1) / 2 : phase / 2;
      if (unit->arrivalTurn <= turn) ++left;
    }
    return left;
  }

  int number_;
  vhtest::HandPlayer hand_;
  vhtest::HandBattle player_;
  std::vector<std::string> expected_;  // events that must fire in this run
  sp<OperationClass> script_;
  std::vector<Event> events_;
  int phase_ = -1;
  int grade_ = 0;
  int lastPhase_ = 0;
  int limit_ = 0;
  int dueAtStart_ = 0;
  int arrived_ = 0;
  int reinforcementsLeft_ = -1;
  std::string endedAt_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string operationText;
  const bool given = vhtest::TakeFlag(&argc, argv, "--operation", &operationText);
  const bool attack = vhtest::TakeFlag(&argc, argv, "--attack");
  std::vector<std::string> expected;
  for (std::string name; vhtest::TakeFlag(&argc, argv, "--expect", &name);) {
    expected.push_back(name);
  }
  const int number = given ? std::atoi(operationText.c_str()) : 0;
  if (number < 1 || number > 13) {
    std::fprintf(stderr, "operation_run: --operation takes an operation 1 to 13\n");
    return 2;
  }
  Run run(number, attack, expected);
  const int refused = vhtest::RunGameFrames(argc, argv, "operation_run",
                                            [&](int frame) { return run.Frame(frame); });
  if (refused >= 0) return refused;
  ShutDown();
  run.Report();
  const std::string faults = run.Faults();
  if (!faults.empty()) {
    std::fprintf(stderr, "operation_run: operation %d:\n%s", number, faults.c_str());
    return 1;
  }
  return 0;
}
