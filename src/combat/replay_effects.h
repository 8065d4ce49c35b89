// Effects that record the replay of a phase: moves, spot levels, combats,
// mines and the flags of the replay copies.
#pragma once

#include "combat/effect.h"

// Queued by a shot as it lands, so the combat's list does not change while the shot is still
// updating.
class RemoveReplayObjectEffect : public Effect {
 public:
  RemoveReplayObjectEffect();
  void Apply() override;
};

// Needs at least two hexes the replay knows; with fewer the replayed move has no unit.
class RegisterReplayMoveEffect : public Effect {
 public:
  RegisterReplayMoveEffect();
  void Apply() override;
};

class SetReplaySearchPointEffect : public Effect {
 public:
  SetReplaySearchPointEffect();
  void Apply() override;
};

// Unlike RegisterReplayActiveCombatEffect it also marks the target in the replay's combat; unit is
// the target, secondUnit the one that fires.
class RegisterReplayInterruptEffect : public Effect {
 public:
  RegisterReplayInterruptEffect();
  void Apply() override;
  void Release() override;
};

class RegisterReplayActiveCombatEffect : public Effect {
 public:
  RegisterReplayActiveCombatEffect();
  void Apply() override;
  void Release() override;
};

// Carries log lines although it shows nothing, so Release still has them to clear.
class RegisterReplayDirectAttackCombatEffect : public Effect {
 public:
  RegisterReplayDirectAttackCombatEffect();
  void Apply() override;
  void Release() override;
};

// Starts from a stored point, not from a unit's hex, so it flies without a firing unit.
class RegisterReplayBombardmentCombatEffect : public Effect {
 public:
  RegisterReplayBombardmentCombatEffect();
  void Apply() override;
  void Release() override;
};

class SetCurrentReplayCombatGraphObjectEffect : public Effect {
 public:
  SetCurrentReplayCombatGraphObjectEffect();
  void Apply() override;
};

class RegisterReplayPlaceMine : public Effect {
 public:
  RegisterReplayPlaceMine();
  void Apply() override;
};

class RegisterChangeAttackingFlag : public Effect {
 public:
  RegisterChangeAttackingFlag();
  void Apply() override;
};

class RegisterChangeEndFlag : public Effect {
 public:
  RegisterChangeEndFlag();
  void Apply() override;
};

class SetPassengerFlagEffect : public Effect {
 public:
  SetPassengerFlagEffect();
  void Apply() override;
};
