#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "flow/game_mode.h"
#include "flow/replay_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "media/sound_mng.h"
#include "support/headless.h"
#include "ui/hex_window.h"
#include "ui/object.h"
#include "ui/window_mng.h"

namespace {

std::vector<std::string> applied;

// Records its name when applied; may queue a follower on the main queue.
class Recording : public Effect {
 public:
  explicit Recording(std::string name, std::string follower = "")
      : name_(std::move(name)), follower_(std::move(follower)) {}
  void Apply() override {
    applied.push_back(name_);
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
    Clear();
  }
  void TearDown() override {
    Clear();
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
    settings->requestedStep = settings->currentStep;
  }
  void EnterBattle() { WindowMng::GetInstance()->hexWindow = &map; }

  ProgressMng* progress = nullptr;
  HexWindow map;
};

TEST_F(Queues, AnEffectQueuedDuringTheWalkRunsInTheSamePassAfterTheEarlierOnes) {
  progress->AddEffect(new Recording("a", "a-follower"));
  progress->AddEffect(new Recording("b"));
  progress->Update();
  EXPECT_EQ(applied, (std::vector<std::string>{"a", "b", "a-follower"}));
  EXPECT_TRUE(progress->mainQueue.empty());

  applied.clear();
  EnterBattle();
  progress->AddEffect(new Recording("c", "c-follower"));
  progress->Update();
  EXPECT_EQ(applied, (std::vector<std::string>{"c", "c-follower"}));
}

TEST_F(Queues, TheCombatStepRunsOnlyInFramesThatBeginWithAnEmptyMainQueue) {
  EnterBattle();
  progress->AddDeferredEffect(new Recording("deferred"));
  progress->AddEffect(new Recording("main"));
  progress->Update();
  EXPECT_EQ(applied, (std::vector<std::string>{"main"}));
  EXPECT_EQ(progress->deferredQueue.size(), 1u);
  progress->Update();
  EXPECT_EQ(applied, (std::vector<std::string>{"main", "deferred"}));
  EXPECT_TRUE(progress->deferredQueue.empty());
}

TEST_F(Queues, TheDeferredQueueWaitsForTheLastShotAndThenRunsInOrder) {
  EnterBattle();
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

class QuietScene : public SceneClass {
 public:
  void Enter() override {}
};

TEST_F(Queues, WhileLoadsPendNothingElseHappensNotEvenAStepChange) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->gameMode.Reset(new AnyStepMode);
  SceneMng* scenes = SceneMng::GetInstance();
  scenes->currentScene.Reset(new QuietScene);
  scenes->nextScene = scenes->currentScene.Get();
  const int before = settings->currentStep;
  settings->requestedStep = before + 1;
  LoadingMng::GetInstance()->pendingCount = 1;
  progress->AddEffect(new Recording("waits"));
  progress->Update();
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(settings->currentStep, before);
  LoadingMng::GetInstance()->pendingCount = 0;
  progress->Update();
  EXPECT_EQ(applied, (std::vector<std::string>{"waits"}));
  EXPECT_EQ(settings->currentStep, before + 1);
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
  sp<Effect> first = progress->effectFactory->CreateEffect(38);
  sp<Effect> second = progress->effectFactory->CreateEffect(99);  // an unknown id
  first->value = 0.25;
  // An empty holder in the queue writes no record and is not counted.
  progress->deferredQueue = {first, sp<Effect>(), second};
  LoadingMng::GetInstance()->pendingCount = 1;
  progress->tailFile = std::fopen(path, "wb");
  progress->tailPending = 1;
  progress->SaveTail();
  EXPECT_EQ(LoadingMng::GetInstance()->pendingCount, 0);
  FILE* file = std::fopen(path, "ab+");
  ASSERT_NE(file, nullptr);
  std::fseek(file, 0, SEEK_END);
  const long tailEnd = std::ftell(file);
  EXPECT_EQ(tailEnd, 4 + 2 * kEmptyEffectRecordBytes);
  std::fputs("REPLAY", file);
  std::rewind(file);
  std::remove(path);

  progress->deferredQueue.clear();
  EXPECT_TRUE(progress->ReadTailRecords(file));
  EXPECT_EQ(std::ftell(file), tailEnd);  // the replay section starts here
  EXPECT_TRUE(progress->deferredQueue.empty());

  // A tail cut short stops the reading.
  std::rewind(file);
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
  FILE* file = std::tmpfile();
  const int32_t none = 0;
  std::fwrite(&none, 4, 1, file);
  std::rewind(file);
  LoadingMng::GetInstance()->pendingCount = 1;
  progress->tailFile = file;
  progress->tailPending = 1;
  progress->LoadTail();
  EXPECT_EQ(LoadingMng::GetInstance()->pendingCount, 0);
  EXPECT_EQ(progress->tailPending, 0);
  EXPECT_EQ(progress->tailFile, nullptr);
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
  for (int i = 0; i < 5; ++i) progress->UpdateReplay();
  EXPECT_EQ(replay->frameCounter, 1000);
  replay->frameCounter = 0;
  replay->paused = 1;
  progress->UpdateReplay();
  EXPECT_EQ(replay->frameCounter, 0);
  replay->paused = 0;
  replay->combat->objects.push_back(sp<Object>(new Object));
  progress->UpdateReplay();
  EXPECT_EQ(replay->frameCounter, 0);
  replay->combat->objects.clear();
  replay->active = 0;
  settings->stepInterval = interval;
}

}  // namespace
