// The battle's result: the share, the grade and the rewards.
#include <algorithm>
#include <cmath>

#include "battlefield/unit_mng.h"
#include "flow/operation_mng.h"
#include "media/sound_mng.h"

namespace {

// 1 - lost / total, kept to 0..1; a side with no value kept nothing.
double Survival(double lost, int total) {
  // Also keeps the division below from a zero total.
  if (total <= 0) return 0.0;
  const double survival = 1.0 - lost / total;
  if (!std::isfinite(survival)) return 0.0;
  return std::clamp(survival, 0.0, 1.0);
}

int Reward(int base, double share) {
  // Three quarters of the base are fixed and up to half comes with the share, cut to a whole
  // number twice. For base 150 and share 0.5, 37.5 becomes 37, and 37 + 112.5 gives 149.
  return static_cast<int>(static_cast<int>((base / 2) * share) + base * 0.75);
}

}  // namespace

double OperationMng::CalcShare() const {
  const UnitMng* units = UnitMng::GetInstance();
  const double a = Survival(units->blueLost, units->blueTotal);
  const double b = Survival(units->redLost, units->redTotal);
  double share = a + b > 0.0 ? a / (b + a) : 0.5;
  const double points = static_cast<double>(blueScore) + redScore;
  // Survival of 0.75 against 0.25 gives 0.75; with points 10 to 30 the result is (0.25 + 0.75) *
  // 0.5 = 0.5.
  if (points != 0.0) share = (blueScore / points + share) * 0.5;
  if (!std::isfinite(share)) return 0.5;
  return std::clamp(share, 0.0, 1.0);
}

int OperationMng::GradeOfShare(double share) {
  static const double kBelow[] = {0.333, 0.4, 0.47, 0.53, 0.6, 0.666};
  for (int row = 0; row < 6; ++row) {
    // A share of 0.5 first falls below 0.53, at row 3, and gets grade 4.
    if (share < kBelow[row]) return 7 - row;
  }
  return 1;
}

void OperationMng::CalcGrade(int side) {
  const int blueGrade = GradeOfShare(CalcShare());
  // Side 1 gets the mirrored grade: 2 becomes 6, and 4 stays a draw for both.
  grade = side == 0 ? blueGrade : 8 - blueGrade;
}

int OperationMng::CalcResearchReward() const {
  return Reward(researchRewardBase, CalcShare());
}

int OperationMng::CalcFormationReward() const {
  return Reward(formationRewardBase, CalcShare());
}

int OperationMng::GetResultJingle() const {
  SoundMng* sound = SoundMng::GetInstance();
  // CalcGrade has to run first, as the 0 left by Reset would also land here.
  if (grade < 4) return sound->GetMusic(music::Win);
  if (grade == 4) return sound->GetMusic(music::Hikiwake);
  return sound->GetMusic(music::GameOver);
}
