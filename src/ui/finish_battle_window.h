// The battle's result on the menu panel: the objective and loss figures one
// after the other, the grade spun like a roulette until it stops on the real
// one with its jingle, then the rewards.
#pragma once

#include <cstdint>

#include "ui/object.h"

class FinishBattleWindowObject : public Object {
 public:
  FinishBattleWindowObject();
  Object* HitTest(double originX, double originY, double scrollX, double scrollY) override;
  // Screen coordinates: the panel's origin is ignored.
  void Draw(double scrollX, double scrollY, double originX, double originY) override;

  int32_t resultFrame = 0;

 private:
  void DrawFigures(int left, int top) const;
  void DrawGrade(int left, int top);
  void DrawRewards(int left, int top) const;
  void Advance();
};

// "決定的勝利" .. "致命的敗北" for grades 1 to 7; "" otherwise.
const char* GetGradeText(int grade);
