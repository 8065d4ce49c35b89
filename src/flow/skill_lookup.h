// Skill levels by side: the local player's when the side is theirs, else the
// opponent's.
#pragma once

#include <cstdint>

class SkillLookup {
 public:
  static SkillLookup* GetInstance();

  // Stores the answer in `level` and returns it; an index outside 0-13 is 0.
  static int GetSkillLevel(int side, int index);
  // Gives the local player's spent skill points back and clears every level.
  static void ResetSkillPoints();

  int32_t level = 0;
};
