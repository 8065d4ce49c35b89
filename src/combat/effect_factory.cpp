/*
 * Turns a saved type id into a new, default-built effect of the matching class. CreateEffect hands
 * the id to one switch and wraps the result in an sp, so a caller never holds the bare pointer.
 * The fields are then for the caller to fill, for example with Effect::Load, which reads a record
 * from just after its type id. An id without a case of its own gives the callback effect, never
 * null.
 */
#include "combat/effect_factory.h"

#include "combat/battlefield_effects.h"
#include "combat/interface_effects.h"
#include "combat/replay_effects.h"

namespace {

// The case numbers are part of the save format: a record begins with its type id, so moving a
// number to another class would make existing records load as the wrong effect. A new class needs
// the next free number here, the same number in its constructor and a higher kEffectTypeCount.
Effect* NewEffect(int typeId) {
  switch (typeId) {
    case 1:
      return new CreateStackWindowEffect;
    case 2:
      return new RemoveStackWindowEffect;
    case 3:
      return new CreateUnitDataWindowEffect;
    case 4:
      return new RemoveUnitDataWindowEffect;
    case 5:
      return new CreateConfigWindowEffect;
    case 6:
      return new RemoveConfigWindowEffect;
    case 7:
      return new CreateCombatStackWindowEffect;
    case 8:
      return new RemoveCombatStackWindowEffect;
    case 9:
      return new CreateTurnAngleWindowEffect;
    case 10:
      return new CreateTransportWindowEffect;
    case 11:
      return new RemoveTurnAngleWindowEffect;
    case 12:
      return new UnitSelectEffect;
    case 13:
      return new RemoveObjectEffect;
    case 14:
      return new RemoveReplayObjectEffect;
    case 15:
      return new FinishTurnAngleInterruptShotEffect;
    case 16:
      return new PlayBGMEffect;
    case 17:
      return new PlayJingleEffect;
    case 18:
      return new PlaySoundEffect;
    case 19:
      return new PlayCombatSoundEffect;
    case 20:
      return new PlayForceSoundEffect;
    case 21:
      return new FocusTargetMapChipEffect;
    case 22:
      return new RegisterReplayMoveEffect;
    case 23:
      return new SetReplaySearchPointEffect;
    case 24:
      return new RegisterReplayInterruptEffect;
    case 25:
      return new RegisterReplayActiveCombatEffect;
    case 26:
      return new RegisterReplayDirectAttackCombatEffect;
    case 27:
      return new RegisterReplayBombardmentCombatEffect;
    case 28:
      return new AddFormationEffect;
    case 29:
      return new RemoveFormationEffect;
    case 30:
      return new RegisterObjectListEffect;
    case 31:
      return new SetCurrentCombatGraphObjectEffect;
    case 32:
      return new SetCurrentReplayCombatGraphObjectEffect;
    case 33:
      return new ApplyCalcSpotOnMoveEffect;
    case 34:
      return new SetUnitEndFlag;
    case 35:
      return new RegisterRemoveDestroyUnitEffect;
    case 36:
      return new ResetLogWindowScrollEffect;
    case 37:
      return new ChangeFinishBattleFlagEffect;
    case 38:
      return new DealDamageLossRateEffect;
    case 39:
      return new DealDamageSuppressionEffect;
    case 40:
      return new RegisterReplayPlaceMine;
    case 41:
      return new RegisterChangeAttackingFlag;
    case 42:
      return new RegisterChangeEndFlag;
    case 43:
      return new ApplyTurnAngleEnemy;
    case 44:
      return new SetPassengerFlagEffect;
    // Id 0 has no case and lands here, together with negative ids and those above 44.
    default:
      return new ApplyDelegateEffect;
  }
}

}  // namespace

sp<Effect> EffectFactory::CreateEffect(int typeId) const {
  return sp<Effect>(NewEffect(typeId));
}
