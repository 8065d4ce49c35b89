/*
 * Turns booked orders into flying shots. Init marks the attacker when an attack is booked; Execute
 * later checks that the units and hexes still exist, picks a weapon, adds shot objects to the
 * combat manager and gives each one a damage step that resolves on landing. Aimed shots share
 * CreateCombatGraphObject, while fire at a hex builds its shots itself because it has no target
 * unit. Launching also writes replay records and queues spotting, and each damage step holds the
 * record of its own shot so that results can be added to it later.
 */
#include "combat/combat.h"

#include <cmath>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/record_io.h"
#include "battlefield/unit.h"
#include "combat/battlefield_effects.h"
#include "combat/combat_effect.h"
#include "combat/combat_graph_objects.h"
#include "combat/combat_mng.h"
#include "combat/interface_effects.h"
#include "combat/replay_effects.h"
#include "core/delegate.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/replay_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"

namespace {

// Shells start this far apart above their landing points (12.5 x 0.5 x 30).
constexpr double kShellSpacing = 187.5;
// Smoke at the firing unit of a bombardment, on top of the weapon's level.
constexpr int kLaunchSmoke = 20;

bool InDeployment() {
  return OperationMng::GetInstance()->deploying != 0;
}

bool IsAlive(const Unit* unit) {
  return unit != nullptr && unit->alive != 0;
}

// Both ends of an aimed shot are on the map and alive.
bool CanFire(const Unit* attacker, const Unit* target) {
  return IsAlive(attacker) && IsAlive(target) && attacker->hex != nullptr && target->hex != nullptr;
}

Magic* WeaponA(const Unit* unit) {
  return unit->type != nullptr ? unit->type->weaponA : nullptr;
}

void RecordAttackingFlag(Unit* unit, int flag) {
  // The unit may be null here, because Init passes on its attacker unchecked.
  auto* record = new RegisterChangeAttackingFlag;
  record->unit = unit;
  record->flag = static_cast<uint8_t>(flag);
  ReplayMng::GetInstance()->Record(record);
}

void RecordCombatSound(int handle) {
  auto* sound = new PlayCombatSoundEffect;
  sound->param = handle;
  ReplayMng::GetInstance()->Record(sound);
}

// A replay record of a shot, kept by the replay and named by the shot's
// damage step.
template <class Record>
sp<Effect> RecordShot(Magic* weapon, Unit* target, Unit* attacker) {
  // The replay and the returned pointer share one object. Callers put it in the damage step, so
  // what is written on landing, or by the caller after this returns, reaches the recorded shot.
  sp<Effect> record(new Record);
  record->magic = weapon;
  record->unit = target;
  record->secondUnit = attacker;
  ReplayMng::GetInstance()->Record(record.Get());
  return record;
}

void QueueSpotting(Unit* attacker) {
  // Spotting waits in the deferred queue instead of running in the middle of the launch; the
  // effect checks again that the unit is alive.
  auto* spot = new ApplyCalcSpotOnMoveEffect;
  spot->unit = attacker;
  ProgressMng::GetInstance()->AddDeferredEffect(spot);
}

void RaiseFireSignature(Unit* attacker, const Magic* weapon) {
  attacker->fireSignature += weapon->GetLevel();
}

// Ordinary attacks and return fire: one aimed shot with its damage step.
template <class Step>
CombatEffect* LaunchAimedShot(Combat* combat, Magic* weapon) {
  // The caller must have passed CanFire and found a weapon, since creating the shot reads both
  // hexes unchecked. The shot takes over the step; the returned pointer is only for attaching the
  // replay record.
  CombatGraphObject* shot = combat->CreateCombatGraphObject(weapon);
  auto* step = new Step;
  shot->combatEffect.Reset(step);
  step->Init(combat->attacker, combat->target, weapon);
  return step;
}

}  // namespace

Combat::~Combat() = default;

void Combat::Execute() {}

void Combat::Init(Unit* newAttacker, Unit* newTarget) {
  attacker = newAttacker;
  target = newTarget;
  // Set at booking rather than at firing, so the unit counts as attacking while the order waits.
  // ActiveCombat and DirectAttackCombat clear it when they execute.
  if (newAttacker != nullptr) newAttacker->attackingFlag = 1;
  // Raised before the flag is recorded, so that the record falls under the step this booking
  // opens.
  ++ReplayMng::GetInstance()->sequenceKey;
  RecordAttackingFlag(newAttacker, 1);
}

CombatGraphObject* Combat::CreateCombatGraphObject(Magic* weapon) {
  Unit* from = attacker;
  Unit* to = target;
  // Firing breaks off any entrenching that has begun. The attacker, the target, both their hexes
  // and the weapon must be non-null here.
  from->entrenchmentStarted = 0;
  auto* shot = new CombatGraphObject;
  // The list holds the shot from here on; the raw pointer is used only to finish setting it up.
  CombatMng::GetInstance()->graphObjects.push_back(sp<Object>(shot));
  shot->Aim(HexElementX(from->hex), HexElementY(from->hex), GetHexAngle(from->hex, to->hex),
            to->hex);
  shot->picture = weapon->picture;
  // The sound is stored, not played: the shot queues it once it is close enough to become the
  // current one.
  shot->value = weapon->sound;
  shot->rate = weapon->coefficient;
  to->hex->CenterMapView();
  RaiseFireSignature(from, weapon);
  QueueSpotting(from);
  auto* alert = new ApplyDelegateEffect;
  alert->delegate = sp<DelegateBase>(Delegate<Unit>::Create(to, &Unit::SetAlerted));
  ProgressMng::GetInstance()->AddDeferredEffect(alert);
  return shot;
}

void Combat::Save(FILE* file) const {
  using namespace record_io;
  // The kind comes first so that a reader can pick the class with CreateCombatOfKind before the
  // rest. Each reference follows as a 1 or 0 and, only after a 1, its data. An ordinary attack by
  // unit 3 on unit 7 without a hex writes 1, 1, 3, 1, 7, 0. A reader has to follow the same order,
  // with column and row as doubles.
  WriteInt(file, kind);
  const Unit* a = attacker;
  const Unit* t = target;
  const MapChip* h = targetHex;
  WriteInt(file, a != nullptr ? 1 : 0);
  if (a != nullptr) WriteInt(file, a->id);
  WriteInt(file, t != nullptr ? 1 : 0);
  if (t != nullptr) WriteInt(file, t->id);
  WriteInt(file, h != nullptr ? 1 : 0);
  if (h != nullptr) {
    WriteDouble(file, h->column);
    WriteDouble(file, h->row);
  }
}

Combat* CreateCombatOfKind(int kind) {
  // The caller owns the result and still has to set its units and hex. The numbers are saved in
  // files, so changing them would turn old orders into other kinds.
  switch (kind) {
    case combat_kind::Interrupt:
      return new InterruptCombat;
    case combat_kind::Active:
      return new ActiveCombat;
    case combat_kind::Counter:
      return new CounterCombat;
    case combat_kind::DirectAttack:
      return new DirectAttackCombat;
    case combat_kind::Bombardment:
      return new BombardmentCombat;
    default:
      return nullptr;
  }
}

void InterruptCombat::Execute() {
  Unit* from = attacker;
  Unit* to = target;
  // Units may have died or left the map since the booking; the order then lapses without a shot or
  // a replay record.
  if (!CanFire(from, to)) return;
  Magic* weapon = from->SelectMagic(to);
  if (weapon == nullptr) return;
  CombatEffect* step = LaunchAimedShot<InterruptCombatEffect>(this, weapon);
  // Set only once a shot is really launched, so a reaction without a usable weapon interrupts
  // nobody.
  CombatMng::GetInstance()->interruptedUnit = to;
  step->record = RecordShot<RegisterReplayInterruptEffect>(weapon, to, from);
  RecordCombatSound(weapon->sound);
}

void ActiveCombat::Execute() {
  Unit* from = attacker;
  Unit* to = target;
  // Cleared before the checks, so an attacker whose order lapses does not stay marked as
  // attacking.
  if (from != nullptr) from->attackingFlag = 0;
  if (!CanFire(from, to)) return;
  Magic* weapon = from->SelectMagic(to);
  if (weapon == nullptr) return;
  CombatEffect* step = LaunchAimedShot<ActiveCombatEffect>(this, weapon);
  step->record = RecordShot<RegisterReplayActiveCombatEffect>(weapon, to, from);
  RecordAttackingFlag(from, 0);
  RecordCombatSound(weapon->sound);
}

void CounterCombat::Execute() {
  Unit* from = attacker;
  Unit* to = target;
  if (!CanFire(from, to)) return;
  Magic* weapon = from->SelectMagic(to);
  if (weapon == nullptr) return;
  CombatEffect* step = LaunchAimedShot<CounterCombatEffect>(this, weapon);
  // The replay shows return fire as an ordinary attack.
  step->record = RecordShot<RegisterReplayActiveCombatEffect>(weapon, to, from);
  RecordCombatSound(weapon->sound);
}

void DirectAttackCombat::Execute() {
  Unit* from = attacker;
  MapChip* hex = targetHex;
  if (from != nullptr) from->attackingFlag = 0;
  if (!IsAlive(from) || from->hex == nullptr || hex == nullptr) return;
  // With no enemy unit to choose a weapon against, SelectMagic cannot be used; fire at a hex takes
  // weaponA, and a unit without a type has none.
  Magic* weapon = WeaponA(from);
  if (weapon == nullptr) return;
  from->entrenchmentStarted = 0;
  auto* shot = new CombatGraphObject;
  CombatMng::GetInstance()->graphObjects.push_back(sp<Object>(shot));
  const double startX = static_cast<int>(HexElementX(from->hex));
  const double startY = static_cast<int>(HexElementY(from->hex));
  // The start is cut to whole pixels first and the heading measured from that same point, so the
  // flight line runs through the target position.
  const double heading = std::atan2(HexElementY(hex) - startY, HexElementX(hex) - startX);
  shot->Aim(startX, startY, heading, hex);
  shot->picture = weapon->picture;
  shot->value = weapon->sound;
  shot->rate = weapon->coefficient;
  // The turn ends at launch here, whereas an ordinary attack queues its end flag when the shot
  // lands.
  if (!InDeployment()) from->endFlag = 1;
  QueueCombatSoundEffect(weapon->sound);
  RaiseFireSignature(from, weapon);
  auto* step = new DirectAttackCombatEffect;
  shot->combatEffect.Reset(step);
  step->InitForHex(from, weapon, hex);
  QueueSpotting(from);
  step->record = RecordShot<RegisterReplayDirectAttackCombatEffect>(weapon, nullptr, from);
  RecordCombatSound(weapon->sound);
}

void BombardmentCombat::Execute() {
  Unit* from = attacker;
  MapChip* hex = targetHex;
  if (!IsAlive(from) || from->hex == nullptr || hex == nullptr) return;
  Magic* weapon = WeaponA(from);
  if (weapon == nullptr) return;
  const int shots = weapon->shots;
  from->entrenchmentStarted = 0;
  from->setUpCountdown = 2;
  // Distance and replay step are settled once before the loop, so all shells of the salvo scatter
  // over the same range and share one step.
  const int d = GetHexDistance(from->hex, hex);
  ++ReplayMng::GetInstance()->sequenceKey;
  QueueCombatSoundEffect(SoundMng::GetInstance()->GetSoundEffect(sound_effect::Bombardment));
  const double screenHeight = ScreenMng::GetInstance()->screenHeight;
  for (int i = 0; i < shots; ++i) {
    MapChip* landing = from->ScatterTarget(weapon, hex, d);
    // When scattering yields no hex, the shell falls on the hex aimed at.
    if (landing == nullptr) landing = hex;
    auto* shell = new BombardmentGraphObject;
    CombatMng::GetInstance()->graphObjects.push_back(sp<Object>(shell));
    // All shells start above the column of the aimed hex and slant towards their own landing
    // points. Each begins a screen height above its landing row, and 187.5 pixels higher per
    // shell: with a landing row at 600 and a screen height of 1000, the first three start at -400,
    // -587.5 and -775. At 6.25 pixels an update, straight falls land 30 updates apart.
    const double startX = static_cast<int>(HexElementX(hex));
    const double startY = static_cast<int>(HexElementY(landing)) - screenHeight - i * kShellSpacing;
    const double heading = std::atan2(HexElementY(landing) - startY, HexElementX(landing) - startX);
    shell->Aim(startX, startY, heading, landing);
    shell->picture = weapon->picture;
    shell->rate = weapon->coefficient;
    shell->value = weapon->sound;
    shell->flag = 1;
    if (!InDeployment()) from->endFlag = 1;
    auto* step = new BombardmentCombatEffect;
    shell->combatEffect.Reset(step);
    step->InitForHex(from, weapon, landing);
    sp<Effect> record = RecordShot<RegisterReplayBombardmentCombatEffect>(weapon, nullptr, from);
    // The replay needs the scattered hex and the starting point to show the same fall, as neither
    // follows from the attacker alone.
    record->hex = landing;
    record->param = weapon->sound;
    record->point.x = startX;
    record->point.y = startY;
    step->record = record;
  }
  // Done once for the salvo, not per shell. The launch smoke belongs here because the shells'
  // damage steps put smoke only where they land; a level 5 weapon leaves 25.
  RaiseFireSignature(from, weapon);
  QueueSmoke(from->hex, weapon->GetLevel() + kLaunchSmoke);
  QueueSpotting(from);
}
