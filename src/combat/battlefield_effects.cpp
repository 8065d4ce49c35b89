/*
 * Each effect carries one pending change to a unit, a hex or the operation. Its creator fills the
 * inherited fields after construction, and Apply makes the change when it is run, often after
 * shots have landed. Those that act on a unit do nothing without one. End flags are held back
 * during deployment, so no effect here ends a unit's turn then.
 */
#include "combat/battlefield_effects.h"

#include <algorithm>

#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "flow/operation_mng.h"

namespace {

constexpr double kMaxSuppression = 99.99;
constexpr double kFinishingSuppression = 60.0;

bool InDeployment() {
  return OperationMng::GetInstance()->deploying != 0;
}

}  // namespace

ApplyDelegateEffect::ApplyDelegateEffect() {
  typeId = 0;
}

void ApplyDelegateEffect::Apply() {
  // An effect whose delegate was left empty does nothing.
  if (DelegateBase* call = delegate.Get()) call->Invoke();
}

ApplyCalcSpotOnMoveEffect::ApplyCalcSpotOnMoveEffect() {
  typeId = 33;
}

void ApplyCalcSpotOnMoveEffect::Apply() {
  // Firing queues this as a deferred effect, so the unit may have died before it runs.
  if (unit != nullptr && unit->alive != 0) CalcSpotOnMove(unit);
}

SetUnitEndFlag::SetUnitEndFlag() {
  typeId = 34;
}

void SetUnitEndFlag::Apply() {
  if (unit != nullptr && !InDeployment()) unit->endFlag = 1;
}

RegisterRemoveDestroyUnitEffect::RegisterRemoveDestroyUnitEffect() {
  typeId = 35;
}

void RegisterRemoveDestroyUnitEffect::Apply() {
  if (unit != nullptr) UnitMng::GetInstance()->RemoveDestroyedUnit(unit);
}

ChangeFinishBattleFlagEffect::ChangeFinishBattleFlagEffect() {
  typeId = 37;
}

void ChangeFinishBattleFlagEffect::Apply() {
  OperationMng* operation = OperationMng::GetInstance();
  // The flag is stored first, so the scores are refreshed with the new state in place.
  operation->battleFinished = param;
  operation->RefreshScores();
}

DealDamageLossRateEffect::DealDamageLossRateEffect() {
  typeId = 38;
}

void DealDamageLossRateEffect::Apply() {
  if (unit != nullptr) unit->AddLoss(value);
}

DealDamageSuppressionEffect::DealDamageSuppressionEffect() {
  typeId = 39;
}

void DealDamageSuppressionEffect::Apply() {
  if (unit == nullptr) return;
  // The cap keeps suppression below 100: 95 plus 10 gives 99.99. The test below reads the capped
  // sum, and exactly 60 already ends the unit.
  unit->suppression = std::min(unit->suppression + value, kMaxSuppression);
  if (unit->suppression >= kFinishingSuppression && !InDeployment()) unit->endFlag = 1;
}

ApplyTurnAngleEnemy::ApplyTurnAngleEnemy() {
  typeId = 43;
}

void ApplyTurnAngleEnemy::Apply() {
  if (unit == nullptr) return;
  unit->movePoints -= 1;
  // Only the point that empties the unit ends it: a unit that had none
  // (a fort) still fires after turning.
  if (unit->movePoints == 0 && !InDeployment()) unit->endFlag = 1;
  unit->ClearMoveRange();
  unit->facing = value;
}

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

void RetreatUnitEffect::Apply() {
  if (unit != nullptr) UnitMng::GetInstance()->RetreatUnit(unit);
}
