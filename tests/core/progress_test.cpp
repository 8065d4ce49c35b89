#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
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

TEST_F(Queues, WhileLoadsPendNothingElseHappensNotEvenAStepChange) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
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
}

}  // namespace
