/*
 * Drives ProgressMng frame by frame and checks what a frame does with its two effect queues,
 * pending loads, the tail file, the replay and computer counters, input and panel ticks. Recording
 * effects and ticking panels write their names into file-wide lists, and the tests read the order
 * from there. The managers are shared singletons, so Queues clears their state before and after a
 * test, and FrameDriver does the same for windows, the moving unit and the computer's turn.
 * Setting hexWindow is what puts a frame inside a battle.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ai/ai_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "combat/combat_mng.h"
#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "flow/game_mode.h"
#include "flow/operation_mng.h"
#include "flow/replay_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "media/sound_mng.h"
#include "support/headless.h"
#include "ui/hex_window.h"
#include "ui/object.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {

// Kept outside the effects because they are gone from the queue once applied; Clear empties it
// between tests.
std::vector<std::string> applied;

// Records its name when applied; may queue a follower on the main queue.
class Recording : public Effect {
 public:
  explicit Recording(std::string name, std::string follower = "")
      : name_(std::move(name)), follower_(std::move(follower)) {}
  void Apply() override {
    applied.push_back(name_);
    // The follower is added while the main queue is being walked, which is the case the ordering
    // tests need. An empty follower name ends the chain.
    if (!follower_.empty()) ProgressMng::GetInstance()->AddEffect(new Recording(follower_));
  }

 private:
  std::string name_;
  std::string follower_;
};

class Queues : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    progress = ProgressMng::GetInstance();
    // Made now: its first use queues the sound loads and raises the count.
    SoundMng::GetInstance();
    // Has to follow the first use of the sound manager, so that the loads it queued and their
    // count are wiped too. A count left above zero would make Update wait and apply nothing.
    Clear();
  }
  void TearDown() override {
    Clear();
    // hexWindow points at the fixture's own map, which dies with the test, so the pointer must not
    // outlive it.
    WindowMng::GetInstance()->hexWindow = nullptr;
  }
  void Clear() {
    applied.clear();
    progress->mainQueue.clear();
    progress->deferredQueue.clear();
    CombatMng::GetInstance()->graphObjects.clear();
    LoadingMng::GetInstance()->jobs.clear();
    LoadingMng::GetInstance()->pendingCount = 0;
    GameSettingMng* settings = GameSettingMng::GetInstance();
    // With both steps equal no step change is pending, and Update has none to carry out in the
    // next test.
    settings->requestedStep = settings->currentStep;
  }
  void EnterBattle() { WindowMng::GetInstance()->hexWindow = &map; }
  // The tail job on a tail of no records, its load chain's count raised.
  void LoadEmptyTail() {
    // The file holds one 32-bit zero, the record count. LoadTail takes over the open file and
    // closes it, so it is not closed here. The pending count starts at 1 because the job lowers it
    // once when done; from 0 it would underflow.
    FILE* file = std::tmpfile();
    const int32_t none = 0;
    std::fwrite(&none, 4, 1, file);
    std::rewind(file);
    LoadingMng::GetInstance()->pendingCount = 1;
    progress->tailFile = file;
    progress->tailPending = 1;
    progress->LoadTail();
  }

  ProgressMng* progress = nullptr;
  HexWindow map;
};

TEST_F(Queues, AnEffectQueuedDuringTheWalkRunsInTheSamePassAfterTheEarlierOnes) {
  // The follower goes to the end of the queue, behind "b" which was already waiting, so one Update
  // applies a, b and then a-follower.
  progress->AddEffect(new Recording("a", "a-follower"));
  progress->AddEffect(new Recording("b"));
  progress->Update();
  EXPECT_EQ(applied, (std::vector<std::string>{"a", "b", "a-follower"}));
  EXPECT_TRUE(progress->mainQueue.empty());

  applied.clear();
  // The same walk inside a battle: a follower does not have to wait for the next frame there
  // either.
  EnterBattle();
  progress->AddEffect(new Recording("c", "c-follower"));
  progress->Update();
  EXPECT_EQ(applied, (std::vector<std::string>{"c", "c-follower"}));
}

TEST_F(Queues, TheCombatStepRunsOnlyInFramesThatBeginWithAnEmptyMainQueue) {
  EnterBattle();
  progress->AddDeferredEffect(new Recording("deferred"));
  progress->AddEffect(new Recording("main"));
  // This frame begins with "main" queued, so "deferred" stays put even though the main queue is
  // empty by the end of the frame. The second Update finds it empty from the start and lets the
  // combat step run.
  progress->Update();
  EXPECT_EQ(applied, (std::vector<std::string>{"main"}));
  EXPECT_EQ(progress->deferredQueue.size(), 1u);
  progress->Update();
  EXPECT_EQ(applied, (std::vector<std::string>{"main", "deferred"}));
  EXPECT_TRUE(progress->deferredQueue.empty());
}

TEST_F(Queues, TheDeferredQueueWaitsForTheLastShotAndThenRunsInOrder) {
  EnterBattle();
  // One object left in graphObjects is enough to hold the deferred queue back, here for two frames
  // with an empty main queue. Once the list is cleared, a single Update applies both effects in
  // the order they were added.
  CombatMng::GetInstance()->graphObjects.push_back(sp<Object>(new Object));
  progress->AddDeferredEffect(new Recording("loss"));
  progress->AddDeferredEffect(new Recording("suppression"));
  progress->Update();
  progress->Update();
  EXPECT_TRUE(applied.empty());
  CombatMng::GetInstance()->graphObjects.clear();
  progress->Update();
  EXPECT_EQ(applied, (std::vector<std::string>{"loss", "suppression"}));
}

TEST_F(Queues, OutsideABattleTheDeferredQueueNeverRuns) {
  // No EnterBattle here, so hexWindow stays null and the effect remains queued although the main
  // queue is empty.
  progress->AddDeferredEffect(new Recording("deferred"));
  progress->Update();
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(progress->deferredQueue.size(), 1u);
}

// Takes every step and runs none: only the step change itself is watched.
class AnyStepMode : public GameMode {
 public:
  int GetKind() override { return 0; }
  bool HasStep(int) const override { return true; }
};

// Gives the scene manager a current scene whose entry does nothing, so a step change touches no
// real scene.
class QuietScene : public SceneClass {
 public:
  void Enter() override {}
};

TEST_F(Queues, WhileLoadsPendNothingElseHappensNotEvenAStepChange) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->gameMode.Reset(new AnyStepMode);
  SceneMng* scenes = SceneMng::GetInstance();
  scenes->currentScene.Reset(new QuietScene);
  // Next and current scene are the same, so no scene switch is waiting to interfere with the step
  // change.
  scenes->nextScene = scenes->currentScene.Get();
  const int before = settings->currentStep;
  settings->requestedStep = before + 1;
  // One pending load blocks the whole frame: neither the queued effect nor the requested step goes
  // through. After the count returns to 0, a single Update does both.
  LoadingMng::GetInstance()->pendingCount = 1;
  progress->AddEffect(new Recording("waits"));
  progress->Update();
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(settings->currentStep, before);
  LoadingMng::GetInstance()->pendingCount = 0;
  progress->Update();
  EXPECT_EQ(applied, (std::vector<std::string>{"waits"}));
  EXPECT_EQ(settings->currentStep, before + 1);
  // The mode and scene were made for this test; they are dropped here because Clear does not reset
  // them.
  settings->gameMode.Reset();
  scenes->currentScene.Reset();
  scenes->nextScene = nullptr;
}

}  // namespace

namespace {

TEST_F(Queues, TheTailIsWrittenFromTheDeferredQueueAndReadPastOnLoad) {
  char path[] = "/tmp/vh_tail_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // Id 38 and the unknown id 99 both yield an effect that can be saved, and each takes one record
  // of the same size in the tail.
  sp<Effect> first = progress->effectFactory->CreateEffect(38);
  sp<Effect> second = progress->effectFactory->CreateEffect(99);  // an unknown id
  first->value = 0.25;
  // An empty holder in the queue writes no record and is not counted.
  progress->deferredQueue = {first, sp<Effect>(), second};
  // SaveTail runs as a load job: it needs one raised count to lower, its pending flag set and an
  // open file to write to.
  LoadingMng::GetInstance()->pendingCount = 1;
  progress->tailFile = std::fopen(path, "wb");
  progress->tailPending = 1;
  progress->SaveTail();
  EXPECT_EQ(LoadingMng::GetInstance()->pendingCount, 0);
  // In this mode the file can be read from the start while writes go to its end, so the marker
  // text lands right behind the tail.
  FILE* file = std::fopen(path, "ab+");
  ASSERT_NE(file, nullptr);
  std::fseek(file, 0, SEEK_END);
  const long tailEnd = std::ftell(file);
  // Four bytes for the count plus two records; the empty holder between them adds nothing, or the
  // size would come to three records.
  EXPECT_EQ(tailEnd, 4 + 2 * kEmptyEffectRecordBytes);
  std::fputs("REPLAY", file);
  std::rewind(file);
  // The name goes away now, but the open stream keeps the file's contents readable until it is
  // closed.
  std::remove(path);

  progress->deferredQueue.clear();
  // The records are read only to move the file position past them; the queue, emptied just before,
  // stays empty. Stopping one byte off would make the reader of the replay section start in the
  // wrong place.
  EXPECT_TRUE(progress->ReadTailRecords(file));
  EXPECT_EQ(std::ftell(file), tailEnd);  // the replay section starts here
  EXPECT_TRUE(progress->deferredQueue.empty());

  // A tail cut short stops the reading.
  std::rewind(file);
  // Three bytes fewer leave the count and the first record whole and cut into the second, so the
  // count promises more than the file holds.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(tailEnd) - 3);
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  FILE* cut = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), cut);
  std::rewind(cut);
  EXPECT_FALSE(progress->ReadTailRecords(cut));
  std::fclose(cut);
}

TEST_F(Queues, TheTailJobLowersThePendingCountOnceAndClosesTheFile) {
  LoadEmptyTail();
  EXPECT_EQ(LoadingMng::GetInstance()->pendingCount, 0);
  EXPECT_EQ(progress->tailPending, 0);
  EXPECT_EQ(progress->tailFile, nullptr);
  // The loader may invoke a finished job again while other jobs pend. A second lowering would take
  // the count from 0 to -1.
  progress->LoadTail();  // a finished job does nothing when invoked again
  EXPECT_EQ(LoadingMng::GetInstance()->pendingCount, 0);
}

TEST_F(Queues, TheReplayCounterRisesOnlyWhileIdleAndStopsAt1000) {
  ReplayMng* replay = ReplayMng::GetInstance();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  const int interval = settings->stepInterval;
  settings->stepInterval = 5000;  // no step is due
  replay->active = 1;
  replay->frameCounter = 998;
  // Five idle calls starting at 998 give 999 and 1000, then the counter stays at 1000.
  for (int i = 0; i < 5; ++i) progress->UpdateReplay();
  EXPECT_EQ(replay->frameCounter, 1000);
  replay->frameCounter = 0;
  replay->paused = 1;
  progress->UpdateReplay();
  EXPECT_EQ(replay->frameCounter, 0);
  replay->paused = 0;
  // An object in the replay's combat means a shot is still shown, so the counter holds just as it
  // does while paused.
  replay->combat->objects.push_back(sp<Object>(new Object));
  progress->UpdateReplay();
  EXPECT_EQ(replay->frameCounter, 0);
  replay->combat->objects.clear();
  replay->active = 0;
  settings->stepInterval = interval;
}

}  // namespace

namespace {

// An element that counts the clicks reaching it, and a panel that records
// its ticks by name.
class ClickTarget : public Object {
 public:
  ClickTarget() {
    width = 800;
    height = 600;
    active = 1;
  }
  void OnLeftClick(double, double) override { ++clicks; }
  int clicks = 0;
};

std::vector<std::string> ticks;

class TickingPanel : public Window {
 public:
  explicit TickingPanel(std::string name) : name_(std::move(name)) {
    width = 800;
    height = 600;
  }
  void Tick() override { ticks.push_back(name_); }

 private:
  std::string name_;
};

class FrameDriver : public Queues {
 protected:
  void SetUp() override {
    Queues::SetUp();
    // Lets outstanding loads finish, since a pending load would hold the frame back. The bound of
    // 100 keeps a load that never ends from hanging the test.
    for (int i = 0; i < 100 && IsLoadPending(); ++i) LoadingMng::GetInstance()->Update();
    WindowMng::GetInstance()->ClearWindows();
    // A scene switch left fading by an earlier test would hold the input back.
    SceneMng::GetInstance()->fadeCounter = 0;
    ticks.clear();
  }
  void TearDown() override {
    // Panels, the moving unit and the computer's turn live in shared managers and would change how
    // the next test's frames behave, so they are cleared before the base fixture cleans up.
    WindowMng::GetInstance()->ClearWindows();
    MoveMng::GetInstance()->movingUnit.Reset();
    AIMng::GetInstance()->active = 0;
    Queues::TearDown();
  }
  // Press and release over the screen's middle, one input frame each.
  int Click(ClickTarget* target) {
    const int before = target->clicks;
    const char keys[256] = {};
    // The first frame sets a released button at the target position, the next two press and
    // release, and the last is an idle frame that leaves no click event behind for the following
    // call. Returning the difference lets one target be clicked several times in a test.
    for (int buttons : {0, 1, 0, 0}) {
      UpdateInputFrom(400, 300, buttons, 0, keys);
      progress->DispatchInput();
    }
    return target->clicks - before;
  }
};

}  // namespace

// No click reaches the panels while a unit moves or the computer plays.
TEST_F(FrameDriver, InputIsHeldBackWhileAUnitMovesAndInTheComputersTurn) {
  auto* panel = new TickingPanel("map");
  auto* target = new ClickTarget;
  panel->AddChild(target);
  WindowMng::GetInstance()->AddWindow(panel);
  // Shows that the click arrives at all; without it the zeros below would prove nothing.
  ASSERT_EQ(Click(target), 1);
  MoveMng::GetInstance()->movingUnit.Reset(new Unit);
  EXPECT_EQ(Click(target), 0);
  MoveMng::GetInstance()->movingUnit.Reset();
  EXPECT_EQ(Click(target), 1);
  AIMng::GetInstance()->active = 1;
  EXPECT_EQ(Click(target), 0);
  AIMng::GetInstance()->active = 0;
  EXPECT_EQ(Click(target), 1);
}

// The computer takes a step whenever its counter has reached the interval;
// the step starts the count again.
TEST_F(FrameDriver, TheComputerStepsEveryIntervalOfFrames) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  const int interval = settings->stepInterval;
  settings->stepInterval = 3;
  AIMng* ai = AIMng::GetInstance();
  ai->frameCounter = 0;
  std::vector<int> counts;
  progress->UpdateAI();  // not its turn: nothing
  EXPECT_EQ(ai->frameCounter, 0);
  ai->active = 1;
  for (int frame = 0; frame < 8; ++frame) {
    progress->UpdateAI();
    counts.push_back(ai->frameCounter);
  }
  // The counter reaches 3 on the third call. The fourth call finds it at the interval, takes the
  // step, restarts the count and still adds its own frame, so it ends at 1 and not 0.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2}));
  settings->stepInterval = interval;
}

// A loaded tail switches to the other army's music, as a phase change does.
TEST_F(FrameDriver, LoadingATailSwitchesTheArmyMusic) {
  OperationMng* operation = OperationMng::GetInstance();
  SoundMng* sound = SoundMng::GetInstance();
  const int playing = sound->currentMusic;
  operation->armyBGM[0] = 4;
  operation->armyBGM[1] = 6;
  // Playing either army's track selects the other one, 4 to 6 and 6 to 4. A track that belongs to
  // neither army, here 2, selects army 0's track, 4.
  for (auto [current, next] : {std::pair{4, 6}, std::pair{6, 4}, std::pair{2, 4}}) {
    sound->currentMusic = current;
    progress->mainQueue.clear();
    LoadEmptyTail();
    // The music change is queued as an effect and not applied at once, so it is looked for at the
    // front of the main queue.
    ASSERT_EQ(progress->mainQueue.size(), 1u) << current;
    auto* music = dynamic_cast<PlayBGMEffect*>(progress->mainQueue.front().Get());
    ASSERT_NE(music, nullptr) << current;
    EXPECT_EQ(music->param, next) << current;
  }
  progress->mainQueue.clear();
  sound->currentMusic = playing;
}

// In a battle every panel ticks once a frame, in window order; outside one
// no panel ticks.
TEST_F(FrameDriver, PanelsTickOnceAFrameInABattle) {
  WindowMng* windows = WindowMng::GetInstance();
  windows->AddWindow(new TickingPanel("first"));
  windows->AddWindow(new TickingPanel("second"));
  progress->Update();
  EXPECT_TRUE(ticks.empty());
  EnterBattle();
  progress->Update();
  EXPECT_EQ(ticks, (std::vector<std::string>{"first", "second"}));
  progress->Update();
  // Two panels over two battle frames make four entries; the frame before the battle added none.
  EXPECT_EQ(ticks.size(), 4u);
}
