/*
 * Shows the battle result as a timed sequence that drawing itself drives. Each Draw paints what
 * the current resultFrame allows, starts the sounds due on that frame and then lets Advance move
 * the counter, so time here counts draws, not seconds. Until battleFinished is 1 nothing is drawn
 * and the counter stands still. Scores come first, then losses, the grade and the two rewards; the
 * late frames also wait for the music.
 */
#include "ui/finish_battle_window.h"

#include "battlefield/unit_mng.h"
#include "combat/interface_effects.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/battle_windows.h"

namespace {

// Figures and rewards test for a later frame, so the scores first show at 61; sounds test for the
// exact frame and rely on the counter passing it once.
constexpr int kFiguresFrame = 60;
constexpr int kRollJingleFrame = 100;
constexpr int kLossesFrame = 120;
constexpr int kGradeFrame = 180;
constexpr int kResearchFrame = 240;
constexpr int kFormationFrame = 300;
constexpr int kQuietFrame = 330;
constexpr int kAfterQuietFrame = 361;
constexpr int kLastFrame = 451;

const char* const kGradeTexts[] = {"決定的勝利", "勝利", "限定的勝利", "引き分け",
                                   "限定的敗北", "敗北", "致命的敗北"};

// "label  blue：red" with the figures in their sides' colours.
void DrawPair(int left, int top, const char* label, int blue, int red, bool showFigures) {
  platform::DrawText(left + 5, top, label, colorBlack, fontHandle18);
  if (!showFigures) return;
  // The figures start 5 pixels after the label, and each further piece is placed by the measured
  // width of the one before.
  int at = left + 10 + platform::TextWidth(label, fontHandle18);
  platform::DrawFormatText(at, top, colorBlue, fontHandle18, "%d", blue);
  at += platform::FormatTextWidth(fontHandle18, "%d", blue);
  platform::DrawText(at, top, "：", colorBlack, fontHandle18);
  at += platform::TextWidth("：", fontHandle18);
  platform::DrawFormatText(at, top, colorRed, fontHandle18, "%d", red);
}

void DrawCentred(int left, int width, int top, const char* text, int font) {
  const int textWidth = platform::TextWidth(text, font);
  // Text 100 wide in a box of 300 starts 100 from the left; text wider than the box sticks out on
  // both sides.
  platform::DrawText(left + (width - textWidth) / 2, top, text, colorBlack, font);
}

}  // namespace

const char* GetGradeText(int grade) {
  // Grades count from 1, the table from 0: grade 1 reads entry 0 and grade 7 entry 6. Other values
  // give an empty string, never null, so the result can be drawn as it is.
  return grade >= 1 && grade <= 7 ? kGradeTexts[grade - 1] : "";
}

FinishBattleWindowObject::FinishBattleWindowObject() {
  x = 250;
  y = 200;
  width = 300;
  height = 200;
  active = 1;
  outerColor = {166, 36, 16};
  innerColor = {146, 166, 16};
  fillColor = {232, 242, 196};
}

Object* FinishBattleWindowObject::HitTest(double, double, double, double) {
  // The box stands in screen coordinates, so no window offset is added, and Draw ignores its
  // arguments likewise.
  return ContainsMouse(0, 0) ? this : nullptr;
}

void FinishBattleWindowObject::Draw(double, double, double, double) {
  if (OperationMng::GetInstance()->battleFinished != 1) return;
  const int left = static_cast<int>(x);
  const int top = static_cast<int>(y);
  DrawFrame(left, top, left + static_cast<int>(width), top + static_cast<int>(height), outerColor,
            innerColor, fillColor);
  DrawCentred(left, static_cast<int>(width), top + 5, "戦闘結果", fontHandle18);
  DrawFigures(left, top);
  if (resultFrame == kRollJingleFrame) {
    SoundMng* sound = SoundMng::GetInstance();
    sound->PlayJingle(sound->GetMusic(music::RollJan));
  }
  DrawGrade(left, top);
  DrawRewards(left, top);
  if (resultFrame == kQuietFrame) {
    SoundMng* sound = SoundMng::GetInstance();
    sound->StopBGM();
    auto* quiet = new PlayBGMEffect;
    quiet->param = sound->GetMusic(music::EventSilent);
    ProgressMng::GetInstance()->AddEffect(quiet);
    // Past frame 300 Advance may hold the counter for many draws. Jumping from 330 to 361 keeps
    // this block from stopping the music and adding the effect again on each of them.
    resultFrame = kAfterQuietFrame;
  }
  Advance();
}

void FinishBattleWindowObject::DrawFigures(int left, int top) const {
  const OperationMng* operation = OperationMng::GetInstance();
  DrawPair(left, top + 28, "目標達成比", operation->blueScore, operation->redScore,
           resultFrame > kFiguresFrame);
  const UnitMng* units = UnitMng::GetInstance();
  DrawPair(left, top + 51, "損害比", static_cast<int>(units->blueLost),
           static_cast<int>(units->redLost), resultFrame > kLossesFrame);
}

void FinishBattleWindowObject::DrawGrade(int left, int top) {
  OperationMng* operation = OperationMng::GetInstance();
  const char* text;
  if (resultFrame < kGradeFrame) {
    // A new random entry on every draw makes the grade appear to roll until frame 180.
    text = kGradeTexts[platform::GetRand(6)];
  } else {
    // Worked out before the grade is read, and again on each draw from here on.
    operation->CalcGrade(PlayerMng::GetInstance()->side);
    text = GetGradeText(operation->grade);
  }
  DrawCentred(left, static_cast<int>(width), top + 92, text, fontHandle24);
  // The counter does not wait this early, so the jingle is added on one draw only.
  if (resultFrame == kGradeFrame) {
    auto* jingle = new PlayJingleEffect;
    jingle->param = operation->GetResultJingle();
    ProgressMng::GetInstance()->AddEffect(jingle);
  }
}

void FinishBattleWindowObject::DrawRewards(int left, int top) const {
  const OperationMng* operation = OperationMng::GetInstance();
  if (resultFrame > kResearchFrame) {
    platform::DrawFormatText(left + 5, top + 150, colorBlack, fontHandle18, "獲得研究ポイント %d",
                             operation->CalcResearchReward());
  }
  if (resultFrame > kFormationFrame) {
    platform::DrawFormatText(left + 5, top + 169, colorBlack, fontHandle18, "獲得編成ポイント %d",
                             operation->CalcFormationReward());
  }
}

void FinishBattleWindowObject::Advance() {
  if (resultFrame <= kFormationFrame) {
    ++resultFrame;
  } else {
    // The last steps wait for the result jingle to end.
    const int current = SoundMng::GetInstance()->currentMusic;
    // With no current music there is nothing to wait for and the counter runs on.
    if (current == 0 || !platform::IsSoundPlaying(current)) ++resultFrame;
  }
  // The counter rests at 451, however long the box stays open.
  if (resultFrame > kLastFrame - 1) resultFrame = kLastFrame;
}
