#include "flow/replay_move.h"

ReplayMove* ReplayMove::GetInstance() {
  static ReplayMove instance;
  return &instance;
}

ReplayMove::~ReplayMove() = default;

void ReplayMove::Step() {}
void ReplayMove::Draw(double, double, double, double) const {}
