#include "combat/replay_effects.h"

#include "combat/log.h"

RemoveReplayObjectEffect::RemoveReplayObjectEffect() {
  typeId = 14;
}

void RemoveReplayObjectEffect::Apply() {}

RegisterReplayMoveEffect::RegisterReplayMoveEffect() {
  typeId = 22;
}

void RegisterReplayMoveEffect::Apply() {}

SetReplaySearchPointEffect::SetReplaySearchPointEffect() {
  typeId = 23;
}

void SetReplaySearchPointEffect::Apply() {}

RegisterReplayInterruptEffect::RegisterReplayInterruptEffect() {
  typeId = 24;
}

void RegisterReplayInterruptEffect::Apply() {}

void RegisterReplayInterruptEffect::Release() {
  for (const sp<LogList>& line : logLines) {
    if (line) line->pieces.clear();
  }
}

RegisterReplayActiveCombatEffect::RegisterReplayActiveCombatEffect() {
  typeId = 25;
}

void RegisterReplayActiveCombatEffect::Apply() {}

void RegisterReplayActiveCombatEffect::Release() {
  for (const sp<LogList>& line : logLines) {
    if (line) line->pieces.clear();
  }
}

RegisterReplayDirectAttackCombatEffect::RegisterReplayDirectAttackCombatEffect() {
  typeId = 26;
}

// Recorded only: replaying it shows nothing.
void RegisterReplayDirectAttackCombatEffect::Apply() {}

void RegisterReplayDirectAttackCombatEffect::Release() {
  for (const sp<LogList>& line : logLines) {
    if (line) line->pieces.clear();
  }
}

RegisterReplayBombardmentCombatEffect::RegisterReplayBombardmentCombatEffect() {
  typeId = 27;
}

void RegisterReplayBombardmentCombatEffect::Apply() {}

void RegisterReplayBombardmentCombatEffect::Release() {
  for (const sp<LogList>& line : logLines) {
    if (line) line->pieces.clear();
  }
}

SetCurrentReplayCombatGraphObjectEffect::SetCurrentReplayCombatGraphObjectEffect() {
  typeId = 32;
}

void SetCurrentReplayCombatGraphObjectEffect::Apply() {}

RegisterReplayPlaceMine::RegisterReplayPlaceMine() {
  typeId = 40;
}

void RegisterReplayPlaceMine::Apply() {}

RegisterChangeAttackingFlag::RegisterChangeAttackingFlag() {
  typeId = 41;
}

void RegisterChangeAttackingFlag::Apply() {}

RegisterChangeEndFlag::RegisterChangeEndFlag() {
  typeId = 42;
}

void RegisterChangeEndFlag::Apply() {}

SetPassengerFlagEffect::SetPassengerFlagEffect() {
  typeId = 44;
}

void SetPassengerFlagEffect::Apply() {}
