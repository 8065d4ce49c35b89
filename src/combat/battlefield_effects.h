// Effects that act on the battlefield: losses, suppression, removal of
// destroyed units, end flags, turning, smoke, spotting, retreat, the end of
// the battle and the general callback.
#pragma once

#include "combat/effect.h"

class ApplyDelegateEffect : public Effect {
 public:
  ApplyDelegateEffect();
  void Apply() override;
};

class ApplyCalcSpotOnMoveEffect : public Effect {
 public:
  ApplyCalcSpotOnMoveEffect();
  void Apply() override;
};

class SetUnitEndFlag : public Effect {
 public:
  SetUnitEndFlag();
  void Apply() override;
};

class RegisterRemoveDestroyUnitEffect : public Effect {
 public:
  RegisterRemoveDestroyUnitEffect();
  void Apply() override;
};

class ChangeFinishBattleFlagEffect : public Effect {
 public:
  ChangeFinishBattleFlagEffect();
  void Apply() override;
};

class DealDamageLossRateEffect : public Effect {
 public:
  DealDamageLossRateEffect();
  void Apply() override;
};

class DealDamageSuppressionEffect : public Effect {
 public:
  DealDamageSuppressionEffect();
  void Apply() override;
};

class ApplyTurnAngleEnemy : public Effect {
 public:
  ApplyTurnAngleEnemy();
  void Apply() override;
};

class IncreaseMistEffect : public Effect {
 public:
  IncreaseMistEffect();
  void Apply() override;
};

class RetreatUnitEffect : public Effect {
 public:
  RetreatUnitEffect();
  void Apply() override;
};
