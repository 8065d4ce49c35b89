/*
 * Runs LoadingMng with scripted jobs on the virtual clock and checks which jobs run in which
 * frame. A Job logs its name, advances the clock by its cost and lowers the pending count once its
 * runs are used up, so the log shows the order and the count shows what is left. The loader is a
 * shared singleton, which is why the fixture empties it on both sides of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// A loader job that records its runs, spends `cost` microseconds of the
// virtual clock and may queue a follower.
struct Job {
  std::vector<std::string>* log;
  std::string name;
  int64_t cost;
  int runsLeft;  // invocations until its work is done
  Job* follower = nullptr;
  bool busy = true;

  // The loader can invoke a finished job again while others still pend, so the busy check keeps it
  // from logging or lowering the count twice. With a follower the count goes 1, 0, 1 within this
  // call: the job gives back its own share before the next one is added.
  void Step() {
    if (!busy) return;
    log->push_back(name);
    platform::AdvanceVirtualClock(cost);
    if (--runsLeft > 0) return;
    busy = false;
    LoadingMng::GetInstance()->LowerPending();
    if (follower != nullptr) {
      LoadingMng::GetInstance()->RaisePending();
      LoadingMng::GetInstance()->AddDelegate(Delegate<Job>::Create(follower, &Job::Step));
    }
  }
};

class Loading : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    loader = LoadingMng::GetInstance();
    loader->jobs.clear();
    loader->pendingCount = 0;
  }
  void TearDown() override {
    loader->jobs.clear();
    loader->pendingCount = 0;
  }
  // The count is raised before the job is added, and Step lowers it again; a job added without its
  // raise would drive the count below zero.
  void Add(Job* job) {
    loader->RaisePending();
    loader->AddDelegate(Delegate<Job>::Create(job, &Job::Step));
  }
  LoadingMng* loader = nullptr;
  std::vector<std::string> log;
};

TEST_F(Loading, AJobPastTheSliceCarriesTheRestToTheNextFrame) {
  // 20000 microseconds use up the frame's slice, so the two 10 microsecond jobs wait although they
  // are short. The count drops from 3 to 2 in the first frame and to 0 in the second.
  Job first{&log, "first", 20000, 1};
  Job second{&log, "second", 10, 1};
  Job third{&log, "third", 10, 1};
  Add(&first);
  Add(&second);
  Add(&third);
  loader->Update();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_EQ(loader->pendingCount, 2);
  EXPECT_EQ(loader->jobs.size(), 3u);  // finished jobs stay until nothing pends
  loader->Update();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(loader->pendingCount, 0);
  EXPECT_TRUE(loader->jobs.empty());
}

TEST_F(Loading, TheFirstJobRunsEvenWhenEachRunUsesAWholeSlice) {
  // Three runs of 17000 microseconds take three frames, one run per Update.
  Job slow{&log, "slow", 17000, 3};
  Add(&slow);
  for (int frame = 0; frame < 3; ++frame) loader->Update();
  EXPECT_EQ(log.size(), 3u);
  EXPECT_FALSE(loader->IsPending());
}

TEST_F(Loading, AChainHandsOnWithinOneFrameWhileTimeIsLeft) {
  Job next{&log, "next", 10, 1};
  Job head{&log, "head", 10, 1, &next};
  Add(&head);
  loader->Update();
  EXPECT_EQ(log, (std::vector<std::string>{"head", "next"}));
  EXPECT_FALSE(loader->IsPending());
}

TEST_F(Loading, UnderflowReportsAndAsksForTheExit) {
  ProgressMng* progress = ProgressMng::GetInstance();
  const uint8_t saved = progress->exitRequested;
  // SetUp left the count at 0, so this lowering has no matching raise.
  loader->LowerPending();
  EXPECT_TRUE(progress->IsExitRequested());
  progress->exitRequested = saved;
}

TEST(LoadingOverlay, DotsCycleEvery120Frames) {
  // The text gains a dot every 40 frames: 0 to 39 show one, 40 to 79 two, 80 to 119 three, and 120
  // starts over with one.
  EXPECT_EQ(OverlayText(false, 0), "Now Loading.");
  EXPECT_EQ(OverlayText(false, 39), "Now Loading.");
  EXPECT_EQ(OverlayText(false, 40), "Now Loading..");
  EXPECT_EQ(OverlayText(false, 80), "Now Loading...");
  EXPECT_EQ(OverlayText(false, 119), "Now Loading...");
  EXPECT_EQ(OverlayText(true, 120), "Now Saving.");
}

}  // namespace
