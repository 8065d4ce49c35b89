// Effects of the interface: pop-ups opened and closed, selection, shot
// objects removed, music and sounds, map focus, formation purchases.
#pragma once

#include "combat/effect.h"

// Declares effects that differ from their base only in the type id set by the constructor and in
// what Apply does. They add no fields: the inputs travel in the members of Effect, so the base
// class can save and load them without knowing the subclass. A creator must therefore fill the
// right inherited member before queueing, as a forgotten one just keeps its default.
class CreateStackWindowEffect : public Effect {
 public:
  CreateStackWindowEffect();
  void Apply() override;
};

class RemoveStackWindowEffect : public Effect {
 public:
  RemoveStackWindowEffect();
  void Apply() override;
};

class CreateUnitDataWindowEffect : public Effect {
 public:
  CreateUnitDataWindowEffect();
  void Apply() override;
};

class RemoveUnitDataWindowEffect : public Effect {
 public:
  RemoveUnitDataWindowEffect();
  void Apply() override;
};

class CreateConfigWindowEffect : public Effect {
 public:
  CreateConfigWindowEffect();
  void Apply() override;
};

class RemoveConfigWindowEffect : public Effect {
 public:
  RemoveConfigWindowEffect();
  void Apply() override;
};

class CreateCombatStackWindowEffect : public Effect {
 public:
  CreateCombatStackWindowEffect();
  void Apply() override;
};

class RemoveCombatStackWindowEffect : public Effect {
 public:
  RemoveCombatStackWindowEffect();
  void Apply() override;
};

// Reads value as the angle to open with.
class CreateTurnAngleWindowEffect : public Effect {
 public:
  CreateTurnAngleWindowEffect();
  void Apply() override;
};

class CreateTransportWindowEffect : public Effect {
 public:
  CreateTransportWindowEffect();
  void Apply() override;
};

class RemoveTurnAngleWindowEffect : public Effect {
 public:
  RemoveTurnAngleWindowEffect();
  void Apply() override;
};

// Selects the front unit of hex; a hex that is none or empty leaves the selection as it was.
class UnitSelectEffect : public Effect {
 public:
  UnitSelectEffect();
  void Apply() override;
};

// Reads object, which is run time only, so a saved record does not bring it back.
class RemoveObjectEffect : public Effect {
 public:
  RemoveObjectEffect();
  void Apply() override;
};

// Reads value as the new facing and acts on the unit selected at the time of Apply, not on the
// unit member.
class FinishTurnAngleInterruptShotEffect : public Effect {
 public:
  FinishTurnAngleInterruptShotEffect();
  void Apply() override;
};

// For the five sound effects from here on, param holds what is to be played.
class PlayBGMEffect : public Effect {
 public:
  PlayBGMEffect();
  void Apply() override;
};

class PlayJingleEffect : public Effect {
 public:
  PlayJingleEffect();
  void Apply() override;
};

class PlaySoundEffect : public Effect {
 public:
  PlaySoundEffect();
  void Apply() override;
};

class PlayCombatSoundEffect : public Effect {
 public:
  PlayCombatSoundEffect();
  void Apply() override;
};

class PlayForceSoundEffect : public Effect {
 public:
  PlayForceSoundEffect();
  void Apply() override;
};

// Moves the map only when hex is not already in view.
class FocusTargetMapChipEffect : public Effect {
 public:
  FocusTargetMapChipEffect();
  void Apply() override;
};

class AddFormationEffect : public Effect {
 public:
  AddFormationEffect();
  void Apply() override;
};

class RemoveFormationEffect : public Effect {
 public:
  RemoveFormationEffect();
  void Apply() override;
};

class RegisterObjectListEffect : public Effect {
 public:
  RegisterObjectListEffect();
  void Apply() override;
};

// Leaves the combat manager without a current object when the named shot is no longer listed.
class SetCurrentCombatGraphObjectEffect : public Effect {
 public:
  SetCurrentCombatGraphObjectEffect();
  void Apply() override;
};

class ResetLogWindowScrollEffect : public Effect {
 public:
  ResetLogWindowScrollEffect();
  void Apply() override;
};

// Reads point as a map position. Its id 0 is also that of the callback effect, so EffectFactory
// never makes this class.
class FocusMousePositionEffect : public Effect {
 public:
  FocusMousePositionEffect();
  void Apply() override;
};

// Queues the forced play of an interface sound (an index of SoundMng's
// effect table: decide, refusal, hover).
void QueueForceSound(int soundEffect);
