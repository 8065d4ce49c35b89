// The objective of a hex: what it is worth and who holds it.
#pragma once

constexpr int kObjectiveCapture = 0;
constexpr int kObjectiveHold = 1;
constexpr int kObjectiveReach = 2;

struct ObjectiveHEX {
  int kind = kObjectiveCapture;
  int points = 0;
  int owner = 2;  // side 0, 1, or 2 for none
  int lost = 0;   // 1 once a hold objective has been taken
};
