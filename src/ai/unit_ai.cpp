/*
 * Decides for one unit where it goes and whom it attacks. ChooseGoal sets goalHex to an objective
 * or an enemy's hex, and MoveToGoal turns that into a route and starts the move. DecideAttack
 * filters the visible enemies, scores them with EvaluateTarget, lowers the score by suppression
 * and by the value already booked in AIMng, and books the best with CombatMng. The flags
 * threatened and blocked carry results between calls: a threatened unit skips the quality tests
 * and takes any target with a positive score.
 */
#include "ai/unit_ai.h"

#include <cmath>
#include <list>
#include <numbers>

#include "ai/ai_mng.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/battlefield_effects.h"
#include "combat/combat_graph_objects.h"
#include "combat/combat_mng.h"
#include "combat/hit_chance.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/replay_mng.h"
#include "platform/platform.h"

namespace {

constexpr double kThreatChance = 0.0333;
constexpr double kPenetrationFalloff = 0.975;
constexpr int kBeastCategory = 1;

bool Deploying() {
  return OperationMng::GetInstance()->deploying != 0;
}

int SpotLevel(const Unit* unit) {
  return static_cast<int>(unit->searchPoint);
}

int SizeOf(const Unit* unit) {
  return unit->type != nullptr ? unit->type->size : 0;
}

int CostOf(const Unit* unit) {
  return unit->type != nullptr ? unit->type->cost : 0;
}

bool CarriesPassenger(const Unit* unit) {
  return unit->link != nullptr && unit->link->IsPassenger();
}

// An objective without an owner always counts. One of the reach kind counts while side 1 owns it,
// any other kind while side 0 does.
bool ConsideredObjective(const ObjectiveHEX& objective) {
  if (objective.owner == kNoOwner) return true;
  if (objective.kind == kObjectiveReach) return objective.owner == 1;
  return objective.owner == 0;
}

// The spread of the judgement: the less is known of the target, the wider.
int RandomPercent(const Unit* target) {
  // The result is a percentage for EvaluateTarget: 80 scales a score by 0.8. Levels outside 1 to 3
  // give a plain 100 without a draw.
  switch (SpotLevel(target)) {
    case 1:
      return platform::GetRand(100) + 50;
    case 2:
      return target->IsBeast() ? platform::GetRand(10) + 95 : platform::GetRand(40) + 80;
    case 3:
      return platform::GetRand(10) + 95;
    default:
      return 100;
  }
}

bool HasSideOneUnit(const MapChip* hex) {
  for (const Unit* unit : hex->units) {
    if (unit->side == 1) return true;
  }
  return false;
}

// The quality tests of an attack that is not forced by a threat: false
// when the enemy is passed over; *near when it stands close enough for a
// beast to charge regardless of what is booked.
bool PassesQualityTests(const Unit* unit, const Unit* enemy, int distance, bool* near) {
  Magic* weapon = unit->SelectMagic(enemy);
  if (weapon == nullptr) return false;
  const double p = GetHitChance(unit, enemy, weapon, nullptr);
  // Reach in hexes, cut by accuracy: a range of 8 at accuracy 50 gives 4.0, so a beast charges a
  // non-beast at up to 2 hexes whatever its chance.
  const double reach = weapon->range * weapon->accuracy / 100.0;
  const double k = KillChance(p, SizeOf(unit), weapon->shots);
  const bool beast = unit->GetCategory() == kBeastCategory;
  const bool beastEnemy = enemy->GetCategory() == kBeastCategory;
  if (beast && !beastEnemy) {
    if (distance <= 0.5 * reach) {
      *near = true;
      return true;
    }
    return k >= 0.85;
  }
  // Between beasts at close range a chance of 0.15 is enough, and one that has already moved needs
  // none. Farther apart, they fall through to the common tests below.
  if (beast && beastEnemy && distance <= 0.75 * reach) return k >= 0.15 || unit->hexesMoved > 0;
  // Half the armour must not exceed the penetration: armour 100 rules out a weapon of 40 but not
  // one of 50.
  if (0.5 * GetEffectiveArmour(unit, enemy) > weapon->penetration) return false;
  return k >= 0.5;
}

// A unit with a narrow arc turns to face the enemy it has booked.
void TurnToward(Unit* unit, Unit* target) {
  if (unit->type == nullptr || (unit->type->features & kFiringArcFeature) == 0) return;
  // Two units in the same hex have no direction between them.
  if (target->hex == unit->hex) return;
  const double angle = ScreenAngle(unit->hex, target->hex);
  if (WithinTurn(unit->facing, angle, kFiringArcHalfWidth)) return;
  auto* turn = new ApplyTurnAngleEnemy;
  turn->unit = unit;
  turn->value = angle;
  // Interrupt fire is checked before the turn is queued. If immediate combats are waiting
  // afterwards, the turn goes to the deferred queue under a new replay key instead of the main
  // queue.
  UnitMng::GetInstance()->CheckInterruptFire(unit);
  if (CombatMng::GetInstance()->immediateCombats.empty()) {
    ProgressMng::GetInstance()->AddEffect(turn);
  } else {
    ++ReplayMng::GetInstance()->sequenceKey;
    ProgressMng::GetInstance()->AddDeferredEffect(turn);
  }
  // Only a real turn gets this far, and it costs the unit the entrenchment it had begun.
  unit->entrenchmentStarted = 0;
}

}  // namespace

// The chance that at least one shot tells, as one minus the chance that all miss. With a size
// factor of 1, a hit chance of 0.5 and 2 shots give 1 - 0.25 = 0.75. No shots or a non-finite
// chance give 0.
double KillChance(double hitChance, int size, int shots) {
  if (shots <= 0 || !std::isfinite(hitChance)) return 0.0;
  return 1.0 - IntegerPower(1.0 - hitChance * GetTargetSizeFactor(size), shots);
}

double ScreenAngle(const MapChip* from, const MapChip* to) {
  return std::atan2(HexElementY(to) - HexElementY(from), HexElementX(to) - HexElementX(from));
}

bool WithinTurn(double facing, double angle, double halfWidth) {
  // The remainder folds the difference into half a circle either way, so angles across the seam
  // stay close: a facing of 3.0 and an angle of -3.0 differ by about 0.28, not 6.0.
  return std::fabs(std::remainder(angle - facing, 2.0 * std::numbers::pi)) <= halfWidth;
}

UnitAI::~UnitAI() = default;

void UnitAI::ChooseGoal(Unit* unit) {
  // Mode 0 looks at objectives alone. Mode 1 prefers an enemy and falls back on an objective; in
  // other modes no worthwhile enemy means no goal.
  if (goalMode == 0) {
    SelectNearestObjective(unit);
    return;
  }
  SelectBestEnemyInRadius(unit);
  if (goalMode == 1 && !goalHex) SelectNearestObjective(unit);
}

void UnitAI::SelectNearestObjective(Unit* unit) {
  goalHex.Reset();
  if (unit->hex == nullptr) return;
  int best = 0;
  for (const sp<MapChip>& hex : MapChipMng::GetInstance()->objectives) {
    if (!hex || !hex->objective || !ConsideredObjective(*hex->objective)) continue;
    const int d = GetHexDistance(unit->hex, hex.Get());
    // An empty goalHex marks the first candidate, so best needs no special start value. At equal
    // distance the earlier objective in the list stays.
    if (!goalHex || d < best) {
      goalHex = hex;
      best = d;
    }
  }
}

void UnitAI::SelectBestEnemyInRadius(Unit* unit) {
  goalHex.Reset();
  if (unit->hex == nullptr) return;
  double best = 0.0;
  const std::list<sp<Unit>> enemies = UnitMng::GetInstance()->blueOnMap;
  for (const sp<Unit>& enemy : enemies) {
    if (!enemy || SpotLevel(enemy.Get()) < 1 || enemy->alive == 0 || enemy->IsPassenger()) continue;
    if (enemy->hex == nullptr || GetHexDistance(unit->hex, enemy->hex) > searchRadius) continue;
    const double score = EvaluateTarget(unit, enemy.Get());
    // Best starts at 0, so an enemy that scores 0 never becomes a goal. The goal is the hex, not
    // the enemy, and does not follow it when it moves.
    if (score > best) {
      best = score;
      goalHex = MapChipMng::GetInstance()->GetChip(static_cast<int>(enemy->hex->column),
                                                   static_cast<int>(enemy->hex->row));
    }
  }
}

void UnitAI::MoveToGoal(Unit* unit) {
  MapChip* goal = goalHex.Get();
  if (goal == nullptr || unit->hex == nullptr) return;
  // The route search must run first: the predecessor links read below are its result.
  unit->CalcRouteCosts(goal);
  // A goal the search never reached has no way to it this phase.
  if (goal->searchPredecessor == nullptr) {
    blocked = 1;
    return;
  }
  // With a side 1 unit already on the goal, the move ends one hex short of it, at the last step of
  // the route. If the unit already stands there, nothing is left to move and it counts as blocked.
  MapChip* target = HasSideOneUnit(goal) ? goal->searchPredecessor : goal;
  if (target == unit->hex) {
    blocked = 1;
    return;
  }
  // BeginMove receives only the unit, so the destination has to be stored in it beforehand.
  unit->moveTarget = target;
  MoveMng::GetInstance()->BeginMove(unit);
}

double UnitAI::EvaluateTarget(Unit* unit, Unit* target) {
  if (unit->hex == nullptr || target->hex == nullptr || target->type == nullptr) return 0.0;
  Magic* weapon = unit->SelectMagic(target);
  if (weapon == nullptr) return 0.0;
  const int d = GetHexDistance(unit->hex, target->hex);
  const double p = GetHitChance(unit, target, weapon, nullptr);
  const double k = KillChance(p, SizeOf(target), weapon->shots);
  const double cost = CostOf(target);
  // For a target that is no beast, damage 20 and cost 30 give a value of 50; a kill chance of 0.5
  // and a judgement of 80 percent make that a score of 20.
  double value = weapon->damage + cost;
  if (target->IsBeast()) {
    value = cost;
    // Penetration falls by 2.5 percent a hex, so at 4 hexes about 0.90 of it is left. A beast
    // whose armour still beats that is valued higher by its own weapon's penetration.
    const double reach = weapon->penetration * IntegerPower(kPenetrationFalloff, d);
    if (GetEffectiveArmour(unit, target) > reach && target->type->weaponA != nullptr) {
      value += target->type->weaponA->penetration;
    }
  }
  const double score = k * value * RandomPercent(target) / 100.0;
  return std::isfinite(score) ? score : 0.0;
}

void UnitAI::DecideAttack(Unit* unit) {
  if (unit == nullptr || unit->hex == nullptr || unit->type == nullptr) return;
  // Under threat, a loaded unit spends this call on letting its passenger out and books no attack.
  if (CarriesPassenger(unit) && threatened != 0) {
    unit->UnloadPassenger();
    return;
  }
  std::list<Unit*> candidates;
  UnitMng::GetInstance()->CollectVisibleEnemies(unit, &candidates);
  AIMng* ai = AIMng::GetInstance();
  // MoveTowardGoal will not move a unit below this same reserve. Counting it as threatened lowers
  // its standards, so it can fire from where it stands rather than hold out for a better shot.
  if (role != ai_role::Bombardment && role != ai_role::Defender &&
      unit->GetMovePointRatio() < fireReserveRatio && unit->GetCategory() != kUnitCategoryOther &&
      unit->link == nullptr) {
    threatened = 1;
  }
  double best = 0.0;
  Unit* chosen = nullptr;
  double chosenValue = 0.0;
  for (Unit* enemy : candidates) {
    if (enemy->alive == 0 || enemy->effective == 0 || !unit->IsReactionTarget(enemy)) continue;
    const int d = GetHexDistance(unit->hex, enemy->hex);
    if (d > unit->GetMaxRange() || SpotLevel(enemy) < 1 || unit->movePoints <= 0) continue;
    bool near = false;
    if (threatened == 0 && !PassesQualityTests(unit, enemy, d, &near)) continue;
    const double booked = ai->GetBookedValue(enemy);
    const double level = enemy->GetSuppressionLevel();
    // Enemies already suppressed or booked enough are left to stand, so that attacks spread out. A
    // threatened unit and a beast close enough to charge ignore this.
    if (threatened == 0 && !near && 0.5 * level + booked >= kBookedEnough) continue;
    const double value = EvaluateTarget(unit, enemy);
    // With a value of 30, a level of 2 and 0.5 booked, the score is 30 / 2 / 1.5 = 10.
    const double score = value / (0.5 * level + 1.0) / (booked + 1.0);
    if (score > best) {
      best = score;
      chosen = enemy;
      // A target of no cost takes no share of the booking.
      const int cost = CostOf(enemy);
      // Booked as a share of the target's cost and without the earlier bookings: the same 30 / 2
      // against a cost of 50 books 0.3, which AddBooking then adds up.
      chosenValue = cost > 0 ? value / (0.5 * level + 1.0) / cost : 0.0;
    }
  }
  if (chosen == nullptr) {
    // A threatened unit without a target is done for the turn, except for beasts and during
    // deployment.
    if (threatened != 0 && !unit->IsBeast() && !Deploying()) unit->endFlag = 1;
    return;
  }
  sp<CombatBooking> booking(new CombatBooking);
  booking->target = UnitMng::GetInstance()->GetSharedUnit(chosen);
  booking->value = chosenValue;
  // The value goes to AIMng at once, so units handled later already see it in GetBookedValue. The
  // combat is booked below even if no shared reference to the target was found.
  if (booking->target) ai->AddBooking(booking);
  CombatMng::GetInstance()->BookActiveCombat(unit, chosen);
  TurnToward(unit, chosen);
}

void UnitAI::MarkThreatened(Unit* attacker, Unit* target, Magic* weapon, double chance) {
  if (attacker == nullptr || target == nullptr || weapon == nullptr) return;
  // Armour equal to the penetration is already enough for a beast to ignore the weapon, however
  // likely a hit is.
  if (target->IsBeast() && GetEffectiveArmour(attacker, target) >= weapon->penetration) return;
  // The flag is only ever raised here; a chance of about 1 in 30 or less leaves it as it was.
  if (chance > kThreatChance) threatened = 1;
}
