/*
 * Reads skill levels of either side from the player objects and refunds the local player's,
 * leaving the last level read in the shared instance.
 */
#include "flow/skill_lookup.h"

#include "flow/player_mng.h"

SkillLookup* SkillLookup::GetInstance() {
  static SkillLookup instance;
  return &instance;
}

int SkillLookup::GetSkillLevel(int side, int index) {
  int answer = 0;
  if (index >= 0 && index < kSkillCount) {
    PlayerMng* player = PlayerMng::GetInstance();
    answer =
        side == player->side ? player->skills[index] : OpponentPlayer::GetInstance()->skills[index];
  }
  GetInstance()->level = answer;
  return answer;
}

void SkillLookup::ResetSkillPoints() {
  PlayerMng* player = PlayerMng::GetInstance();
  for (int& level : player->skills) {
    // Each level is worth one point, added before it is cleared: levels 2 and 3 return 5.
    player->skillPoints += level;
    level = 0;
  }
}
