#include "combat/battlefield_effects.h"

#include "battlefield/map_chip.h"

ApplyDelegateEffect::ApplyDelegateEffect() {
  typeId = 0;
}

void ApplyDelegateEffect::Apply() {
  if (DelegateBase* call = delegate.Get()) call->Invoke();
}

ApplyCalcSpotOnMoveEffect::ApplyCalcSpotOnMoveEffect() {
  typeId = 33;
}

void ApplyCalcSpotOnMoveEffect::Apply() {}

SetUnitEndFlag::SetUnitEndFlag() {
  typeId = 34;
}

void SetUnitEndFlag::Apply() {}

RegisterRemoveDestroyUnitEffect::RegisterRemoveDestroyUnitEffect() {
  typeId = 35;
}

void RegisterRemoveDestroyUnitEffect::Apply() {}

ChangeFinishBattleFlagEffect::ChangeFinishBattleFlagEffect() {
  typeId = 37;
}

void ChangeFinishBattleFlagEffect::Apply() {}

DealDamageLossRateEffect::DealDamageLossRateEffect() {
  typeId = 38;
}

void DealDamageLossRateEffect::Apply() {}

DealDamageSuppressionEffect::DealDamageSuppressionEffect() {
  typeId = 39;
}

void DealDamageSuppressionEffect::Apply() {}

ApplyTurnAngleEnemy::ApplyTurnAngleEnemy() {
  typeId = 43;
}

void ApplyTurnAngleEnemy::Apply() {}

IncreaseMistEffect::IncreaseMistEffect() {
  typeId = 0;
}

// Mist moves between hexes only through this effect.
void IncreaseMistEffect::Apply() {
  if (hex != nullptr) hex->AddMist(param);
}

RetreatUnitEffect::RetreatUnitEffect() {
  typeId = 0;
}

void RetreatUnitEffect::Apply() {}
