// The result window's timeline: nothing before the end is applied, the
// roulette until frame 180, the jingle of the grade, the quiet music once
// the jingle has ended, and the frame's colours on screen.
#include "ui/finish_battle_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "battlefield/unit_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "support/battle_reset.h"
#include "ui_fixture.h"

namespace {

// Counts the queued effects of one type and gives the param of the last one; without a match,
// param keeps its old value. The whole queue is emptied, other types included, so each call sees
// only what came after the one before.
int TakeQueued(int typeId, int* param) {
  int count = 0;
  for (const sp<Effect>& e : ProgressMng::GetInstance()->mainQueue) {
    if (e->typeId != typeId) continue;
    ++count;
    *param = e->param;
  }
  ProgressMng::GetInstance()->mainQueue.clear();
  return count;
}

class ResultWindow : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    uitest::StartUi();
    operation->Reset();
    PlayerMng::GetInstance()->side = 0;
    UnitMng* units = UnitMng::GetInstance();
    // Blue keeps all its strength and red half of it, a share of 1 / 1.5. The scores give blue 120
    // / 160.
    units->blueLost = 0;
    units->redLost = 50;
    units->blueTotal = 100;
    units->redTotal = 100;
    operation->blueScore = 120;
    operation->redScore = 40;
    ProgressMng::GetInstance()->mainQueue.clear();
  }
  void TearDown() override {
    // Drawing writes the grade into the shared OperationMng, so it is reset for the next test.
    operation->Reset();
    ProgressMng::GetInstance()->mainQueue.clear();
  }
  void Draw() {
    platform::ClearScreen();
    window.Draw(0, 0, 100, 300);  // the panel's origin does not move it
  }

  OperationMng* operation = OperationMng::GetInstance();
  FinishBattleWindowObject window;
};

}  // namespace

TEST_F(ResultWindow, ShowsNothingUntilTheEndOfTheBattleIsApplied) {
  for (int i = 0; i < 5; ++i) Draw();
  EXPECT_EQ(window.resultFrame, 0);
  EXPECT_EQ(platform::ReadPixel(250, 200), platform::GetColor(0, 0, 0));
  operation->battleFinished = 1;
  Draw();
  EXPECT_EQ(window.resultFrame, 1);
  // Three pixels along the diagonal from the corner cross the outer, inner and outer rings. The
  // box runs from 250, 200 up to but not including 550, 400.
  EXPECT_EQ(platform::ReadPixel(250, 200), platform::GetColor(166, 36, 16));
  EXPECT_EQ(platform::ReadPixel(251, 201), platform::GetColor(146, 166, 16));
  EXPECT_EQ(platform::ReadPixel(252, 202), platform::GetColor(166, 36, 16));
  EXPECT_EQ(platform::ReadPixel(549, 399), platform::GetColor(166, 36, 16));
  EXPECT_EQ(platform::ReadPixel(300, 390), platform::GetColor(232, 242, 196));
}

TEST_F(ResultWindow, TimelineOfFiguresGradeJingleAndQuietMusic) {
  operation->battleFinished = 1;
  SoundMng* sound = SoundMng::GetInstance();
  int param = 0;
  while (window.resultFrame < 180) {
    Draw();
    EXPECT_EQ(operation->grade, 0) << window.resultFrame;
    EXPECT_EQ(TakeQueued(17, &param), 0) << window.resultFrame;
    // The counter is already one ahead of the frame just drawn, so 101 means that frame 100 is
    // done.
    if (window.resultFrame == 101) {
      EXPECT_EQ(sound->currentMusic, sound->GetMusic(music::RollJan));
    }
  }
  Draw();  // frame 180: the grade and its jingle
  // share (120 / 160 + 1 / 1.5) / 2, about 0.71: a decisive victory for side 0
  EXPECT_EQ(operation->grade, 1);
  EXPECT_EQ(TakeQueued(17, &param), 1);
  EXPECT_EQ(param, sound->GetMusic(music::Win));
  while (window.resultFrame < 300) Draw();
  // The jingle is queued once, at frame 180, and not again on the way to 300.
  EXPECT_EQ(TakeQueued(17, &param), 0);
  Draw();  // frame 300 still counts
  if (const char* path = std::getenv("VH_RESULT_CAPTURE")) platform::SavePng(path);

  // Above 300 it counts only while no music plays.
  sound->PlayBGM(sound->GetMusic(music::Win));
  ASSERT_TRUE(platform::IsSoundPlaying(sound->currentMusic));
  const int held = window.resultFrame;
  for (int i = 0; i < 5; ++i) Draw();
  EXPECT_EQ(window.resultFrame, held);
  sound->StopBGM();
  while (window.resultFrame < 330) Draw();
  Draw();  // frame 330: the quiet music, and on to 361
  EXPECT_EQ(TakeQueued(16, &param), 1);
  EXPECT_EQ(param, sound->GetMusic(music::EventSilent));
  // The draw at frame 330 jumps to 361 and then counts on by one, which gives 362.
  EXPECT_EQ(window.resultFrame, 362);
  for (int i = 0; i < 200; ++i) Draw();
  // The counter stops at 451; 200 free draws would have taken it to 562.
  EXPECT_EQ(window.resultFrame, 451);
}

TEST_F(ResultWindow, SideOneSeesItsOwnGradeAndTheJingleFollowsIt) {
  operation->battleFinished = 1;
  PlayerMng::GetInstance()->side = 1;
  // Setting the counter to 180 skips the roulette and goes straight to the draw that decides the
  // grade.
  window.resultFrame = 180;
  Draw();
  // The figures that give side 0 grade 1 give side 1 grade 7, the other end of the scale.
  EXPECT_EQ(operation->grade, 7);
  int param = 0;
  EXPECT_EQ(TakeQueued(17, &param), 1);
  EXPECT_EQ(param, SoundMng::GetInstance()->GetMusic(music::GameOver));
  for (int grade = 1; grade <= 7; ++grade) {
    operation->grade = grade;
    // Grades 1 to 3 get the Win music, 4 gets Hikiwake and 5 to 7 get GameOver.
    const int expected = grade < 4 ? music::Win : (grade == 4 ? music::Hikiwake : music::GameOver);
    EXPECT_EQ(operation->GetResultJingle(), SoundMng::GetInstance()->GetMusic(expected));
  }
  EXPECT_STREQ(GetGradeText(1), "決定的勝利");
  EXPECT_STREQ(GetGradeText(7), "致命的敗北");
  EXPECT_STREQ(GetGradeText(0), "");
}
