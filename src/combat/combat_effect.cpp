/*
 * Resolves a shot when it lands. The shot object calls Resolve, which checks that what it needs
 * has survived the flight, works out the hit chance, has the combat manager roll the shots and
 * adds a log line. Sounds go to the main effect queue, while smoke and end flags go to the
 * deferred one. Smoke and impact sounds stand outside the survival checks, so a shot whose
 * attacker or target died in flight still leaves its traces.
 */
#include "combat/combat_effect.h"

#include "ai/unit_ai.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "combat/battlefield_effects.h"
#include "combat/combat_mng.h"
#include "combat/hit_chance.h"
#include "combat/interface_effects.h"
#include "combat/log_mng.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "flow/game_mode.h"
#include "flow/operation_mng.h"
#include "media/graph_mng.h"
#include "media/sound_mng.h"

namespace {

constexpr int kSmokePicture = 112;  // misticon.png
constexpr int kSmokeShellFactor = 4;
constexpr int kSmokeShellBase = 15;

bool IsAlive(const Unit* unit) {
  return unit != nullptr && unit->alive != 0;
}

int SizeOf(const Unit* unit) {
  return unit->type != nullptr ? unit->type->size : 0;
}

MapChip* HexOf(const Unit* unit) {
  return unit != nullptr ? unit->hex : nullptr;
}

// Smoke shells leave a cloud where they land instead of a blast.
bool IsSmokeWeapon(const Magic* weapon) {
  // Either the kind's picture index or the loaded picture marks a smoke weapon. The test for 0
  // keeps a weapon without a picture from matching a lookup that returns 0.
  if (Magic::PictureIndexOfKind(weapon->kind) == kSmokePicture) return true;
  return weapon->picture != 0 &&
         weapon->picture == GraphMng::GetInstance()->GetPicture(kSmokePicture);
}

void QueueImpactSound() {
  QueueCombatSoundEffect(SoundMng::GetInstance()->GetSoundEffect(sound_effect::Bom8));
}

// The smoke of an aimed shot: where it was fired, then where it struck.
void SmokeBothEnds(const Unit* attacker, MapChip* struck, const Magic* weapon) {
  // A lost weapon counts as level 0, and QueueSmoke drops a null hex, so callers need not check
  // either end.
  const int level = weapon != nullptr ? weapon->GetLevel() : 0;
  QueueSmoke(HexOf(attacker), level);
  QueueSmoke(struck, level);
}

// An ordinary attack or return fire: every shot of the weapon at the target,
// with the move-point ratio `f` of the side that moved.
void ResolveVolley(Unit* attacker, Unit* target, Magic* weapon, Effect* record, bool answering) {
  double p = 0;
  const double chance = GetHitChance(attacker, target, weapon, &p);
  // The ratio belongs to the side whose move it is: the attacker in an ordinary attack, but the
  // target when fire is returned, as the target then made the first attack.
  const double f = (answering ? target : attacker)->GetMovePointRatio();
  CombatMng::GetInstance()->ResolveShots(attacker, target, weapon, weapon->shots, target->hex,
                                         record, 0, chance, p, f);
  const double z = GetTargetSizeFactor(SizeOf(target));
  // The chance that at least one shot hits, for the log only. With a size factor of 0.5, a chance
  // of 0.4 and a full ratio, each shot hits at 0.2, so three shots give 1 - 0.8 x 0.8 x 0.8 =
  // 0.488.
  const double estimate = 1 - IntegerPower(1 - z * chance * f, weapon->shots);
  AddAttackLogLine(attacker, target, weapon, record, estimate);
}

bool FacesComputer(const Unit* target) {
  // True only for a unit of side 1 that has an AI, in a game mode with a computer opponent;
  // callers may use its ai pointer after that.
  if (target->side != 1 || !target->ai) return false;
  sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode();
  return mode && mode->HasComputerOpponent();
}

}  // namespace

void QueueSmoke(MapChip* hex, int amount) {
  if (hex == nullptr) return;
  auto* smoke = new IncreaseMistEffect;
  smoke->hex = hex;
  smoke->param = amount;
  ProgressMng::GetInstance()->AddDeferredEffect(smoke);
}

void QueueCombatSoundEffect(int handle) {
  auto* sound = new PlayCombatSoundEffect;
  sound->param = handle;
  ProgressMng::GetInstance()->AddEffect(sound);
}

CombatEffect::~CombatEffect() = default;

void CombatEffect::Init(Unit* newAttacker, Unit* newTarget, Magic* newWeapon) {
  attacker = newAttacker;
  // The hex stays unset here, just as InitForHex leaves the target unset. Each Resolve reads only
  // the fields its own launch filled in.
  target = newTarget;
  weapon = newWeapon;
}

void CombatEffect::InitForHex(Unit* newAttacker, Magic* newWeapon, MapChip* newHex) {
  attacker = newAttacker;
  weapon = newWeapon;
  hex = newHex;
}

void CombatEffect::Resolve() {}

void InterruptCombatEffect::Resolve() {
  Unit* a = attacker;
  Unit* t = target;
  if (IsAlive(a) && IsAlive(t) && weapon != nullptr && t->hex != nullptr) {
    double p = 0;
    const double chance = GetHitChance(a, t, weapon, &p);
    // Reaction fire is a single shot whatever the weapon's count, and no move-point ratio lowers
    // it, hence the 1 and the 1.0.
    CombatMng::GetInstance()->ResolveShots(a, t, weapon, 1, t->hex, record.Get(), 0, chance, p,
                                           1.0);
    // Reaction fire shows the hit chance itself.
    AddAttackLogLine(a, t, weapon, record.Get(), chance);
    if (FacesComputer(t)) t->ai->MarkThreatened(a, t, weapon, chance);
  }
  SmokeBothEnds(a, HexOf(t), weapon);
}

void ActiveCombatEffect::Resolve() {
  Unit* a = attacker;
  Unit* t = target;
  if (IsAlive(a) && IsAlive(t) && weapon != nullptr && t->hex != nullptr) {
    ResolveVolley(a, t, weapon, record.Get(), false);
  }
  // Queued even when the volley was skipped: an attacker whose target died during the flight has
  // still used its turn. Return fire queues no such flag.
  if (a != nullptr) {
    auto* end = new SetUnitEndFlag;
    end->unit = a;
    ProgressMng::GetInstance()->AddDeferredEffect(end);
  }
  SmokeBothEnds(a, HexOf(t), weapon);
}

void CounterCombatEffect::Resolve() {
  Unit* a = attacker;
  Unit* t = target;
  if (IsAlive(a) && IsAlive(t) && weapon != nullptr && t->hex != nullptr) {
    ResolveVolley(a, t, weapon, record.Get(), true);
  }
  SmokeBothEnds(a, HexOf(t), weapon);
}

void DirectAttackCombatEffect::Resolve() {
  Unit* a = attacker;
  MapChip* h = hex;
  if (IsAlive(a) && weapon != nullptr && h != nullptr) {
    // Falls with the attacker's losses: a loss rate of 0.25 gives 0.75 x 0.01 = 0.0075. No unit is
    // aimed at, so a flat 0.01 stands where aimed fire uses GetHitChance.
    const double nearChance = (1 - a->lossRate) * 0.01;
    const bool moving = a->side == OperationMng::GetInstance()->sideToMove;
    const double f = moving ? a->GetMovePointRatio() : nearChance;
    CombatMng::GetInstance()->ResolveShots(a, nullptr, weapon, weapon->shots, h, record.Get(), 0,
                                           0.01, nearChance, f);
    AddHexAttackLogLine(a, h, weapon);
  }
  QueueImpactSound();
  SmokeBothEnds(a, h, weapon);
}

void BombardmentCombatEffect::Resolve() {
  Unit* a = attacker;
  MapChip* h = hex;
  if (IsAlive(a) && weapon != nullptr && h != nullptr) {
    // One shot per shell, because the launch already made a shell for each shot of the weapon;
    // passing the full count would multiply the salvo by itself.
    CombatMng::GetInstance()->ResolveShots(a, nullptr, weapon, 1, h, record.Get(), 0, 0.01,
                                           (1 - a->lossRate) * 0.01, 1.0);
    AddHexAttackLogLine(a, h, weapon);
  }
  if (weapon == nullptr) return;
  const int level = weapon->GetLevel();
  if (IsSmokeWeapon(weapon)) {
    QueueCombatSoundEffect(weapon->sound);
    // A level 5 smoke shell leaves 5 x 4 + 15 = 35, against 5 for an ordinary shell of that level.
    QueueSmoke(h, level * kSmokeShellFactor + kSmokeShellBase);
  } else {
    QueueSmoke(h, level);
    QueueImpactSound();
  }
}
