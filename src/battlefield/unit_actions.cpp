// What a unit can fire at and with which weapon, its answers to the enemy's
// actions (reaction and return fire), the scatter of its bombardment, and
// the loading and unloading of a passenger.
#include <algorithm>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat.h"
#include "combat/combat_mng.h"
#include "combat/hit_chance.h"
#include "combat/interface_effects.h"
#include "combat/replay_effects.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "platform/platform.h"

namespace {

// True while units are still being placed; loading and unloading then draw no fire and end
// nobody's phase.
bool InDeployment() {
  return OperationMng::GetInstance()->deploying != 0;
}

// A unit without a type counts as artillery here, so the reaction code past this test can read
// `type` without checking it.
bool FiresNoReaction(const Unit* unit) {
  return unit->type == nullptr || (unit->type->typeFlags & kArtilleryFlag) != 0;
}

// The weapon's effective range in hexes.
double EffectiveRange(const Magic* weapon) {
  // Accuracy works as a percentage of the range: range 20 at accuracy 80 is effective out to 16
  // hexes. Beyond that a weapon may still fire, at a penalty set by the caller.
  return (weapon->range * weapon->accuracy) / 100.0;
}

// LoadPassenger records flag 1 and UnloadPassenger flag 0. The sequence key is raised before the
// effect is recorded.
void RecordPassengerFlag(Unit* passenger, int flag) {
  ReplayMng* replay = ReplayMng::GetInstance();
  ++replay->sequenceKey;
  auto* effect = new SetPassengerFlagEffect;
  effect->unit = passenger;
  effect->flag = static_cast<uint8_t>(flag);
  replay->Record(effect);
}

}  // namespace

// ---------------------------------------------------------------------------
// Fire

bool Unit::CanAttack(const Unit* target) const {
  // A type without a first weapon has nothing to fire.
  if (type == nullptr || type->weaponA == nullptr) return false;
  if (target == nullptr || hex == nullptr || target->hex == nullptr) return false;
  if (!hex->IsHexVisible(static_cast<int>(target->hex->column),
                         static_cast<int>(target->hex->row))) {
    return false;
  }
  if (!IsInFiringArc(this, hex, target->hex)) return false;
  // An enemy not yet spotted has a search point below 1 and cannot be fired at, even in a visible
  // hex.
  if (target->searchPoint < 1) return false;
  // Used-up move points bar fire only for the side whose phase it is; the other side may still
  // react without any.
  if (side == OperationMng::GetInstance()->sideToMove && GetMovePointRatio() <= 0) return false;
  if (alive == 0) return false;
  if (GetHexDistance(hex, target->hex) > GetMaxRange()) return false;
  // A carried unit neither fires nor is fired at: the transport stands for both.
  return !IsPassenger() && !target->IsPassenger();
}

// Returns null only when the type or its first weapon is missing. The choice does not prove that
// the target is in range; CanAttack tests that.
Magic* Unit::SelectMagic(const Unit* target) const {
  if (type == nullptr) return nullptr;
  Magic* a = type->weaponA;
  Magic* b = type->weaponB;
  if (b == nullptr || a == nullptr) return a;
  const int d = GetHexDistance(hex, target->hex);
  // Outside the second weapon's reach the first is returned even if it falls short too. With
  // ranges 8 and 10, distance 12 gives the first and distance 9 the second.
  if (d > b->range) return a;
  if (d > a->range) return b;
  const bool beast = target->IsBeast();
  double chanceA = 0;
  double chanceB = 0;
  GetHitChances(this, target, a, b, &chanceA, &chanceB);
  // Hit chance times shots times effect, where penetration counts against beasts and damage
  // against everything else. A chance of 40 with 3 shots and damage 2 weighs 240.
  auto weighed = [&](const Magic* w, double chance) {
    return chance * w->shots * (beast ? w->penetration : w->damage);
  };
  // A tie goes to the first weapon.
  return weighed(b, chanceB) > weighed(a, chanceA) ? b : a;
}

void Unit::TryInterruptFire(Unit* actor) {
  if (FiresNoReaction(this)) return;
  if (!CanAttack(actor) || !IsReactionTarget(actor)) return;
  const int level = GetSuppressionLevel();
  if (level == 3) return;
  const Magic* w = SelectMagic(actor);
  if (w == nullptr) return;
  // Full move points leave all the shots and none leave half: 4 shots count as 4 or as 2.
  const double s = w->shots / (2 - GetMovePointRatio());
  int d = GetHexDistance(hex, actor->hex);
  // Doubling the distance makes a reaction beyond the effective range much less likely without
  // ruling it out.
  if (d > EffectiveRange(w)) d *= 2;
  // Distance and suppression widen the draw, experience and entrenchment narrow it. Distance 5,
  // level 1, experience 2 and entrenchment 1 give 2499, so r stays below 25 and a unit with s = 4
  // fires about one time in six. A negative n is drawn as 0, which makes r 0.
  const int n = (d + 8 * level - GetExperience() - entrenchment) * 100 + 1499;
  const double r = platform::GetRand(std::max(n, 0)) / 100.0;
  if (r >= s) return;
  // The shot is only queued here; nothing is resolved while the caller still walks its units.
  sp<Combat> combat(new InterruptCombat);
  combat->attacker = this;
  combat->target = actor;
  CombatMng::GetInstance()->immediateCombats.push_back(combat);
}

// Blurs a score by how poorly the target is known. At level 1 a score of 20 ends between 10 and
// 30; at level 3 between 19 and 21. Level 2 tells a beast almost as well as level 3, and other
// levels leave the value unchanged.
double Unit::GetSpotRandomFactor(double value, const Unit* target) const {
  int m;
  switch (static_cast<int>(target->searchPoint)) {
    case 1:
      m = platform::GetRand(100) + 50;
      break;
    case 2:
      m = target->IsBeast() ? platform::GetRand(10) + 95 : platform::GetRand(40) + 80;
      break;
    case 3:
      m = platform::GetRand(10) + 95;
      break;
    default:
      return value;
  }
  return value * m / 100.0;
}

// Scores all candidates in place first, then books at most one counter combat, against the highest
// score.
void Unit::ChooseCounterTarget(std::list<sp<AttackingUnit>>& candidates) {
  if (FiresNoReaction(this)) return;
  for (const sp<AttackingUnit>& entry : candidates) {
    entry->score = 0.1;
    // The entry observes its unit: one that has died since reads as none.
    const Unit* candidate = entry->unit;
    if (candidate == nullptr || candidate->alive == 0 || !CanAttack(candidate) ||
        !IsReactionTarget(candidate)) {
      entry->score = 0;
      continue;
    }
    double score = 0.1;
    if (reactFlags & (1 << candidate->GetTargetClass())) score += 10;
    // CanAttack has already required a first weapon, so SelectMagic cannot return null here.
    const Magic* w = SelectMagic(candidate);
    const int d = GetHexDistance(hex, candidate->hex);
    const double a = GetEffectiveArmour(this, candidate);
    const double p = w->GetPenetrationAt(d);
    if (candidate->IsBeast()) {
      const Magic* theirs = candidate->type->weaponA;
      // With armour 80, penetration 120 and an enemy weapon of penetration 100 this adds 8 + 10 =
      // 18. A penetration of 40 adds only half of the 8. The test for 0 guards the division.
      if (p > a) {
        score += a / 10 + (theirs != nullptr ? theirs->penetration : 0) / 10.0;
      } else if (a != 0) {
        score += (p / a) * (a / 10);
      }
    } else {
      score += w->shots * w->damage / 10.0;
    }
    if (d > EffectiveRange(w)) score -= 10;
    score += candidate->type->cost / 10;
    // The blur comes before the draw of up to 20, which it therefore leaves alone; the move point
    // ratio then scales the whole sum.
    score = GetSpotRandomFactor(score, candidate);
    score += platform::GetRand(20);
    score *= candidate->GetMovePointRatio();
    entry->score = score;
  }
  const AttackingUnit* best = nullptr;
  for (const sp<AttackingUnit>& entry : candidates) {
    // The strict comparison keeps the earlier entry on a tie.
    if (best == nullptr || entry->score > best->score) best = entry.Get();
  }
  if (best == nullptr || best->score == 0) return;
  sp<Combat> combat(new CounterCombat);
  combat->attacker = this;
  combat->target = best->unit;
  CombatMng::GetInstance()->bookedCombats.push_back(combat);
}

// Each failed draw raises the next chance by 10 and pushes the impact one hex further out.
// Accuracy 60, experience 2 and distance 20 give chances of 50, 60, 70 and so on, so two failures
// land two hexes away. The cap of 90 leaves even the best shot able to miss.
MapChip* Unit::ScatterTarget(const Magic* weapon, MapChip* target, int distance) const {
  int failed = 0;
  for (;;) {
    const int e = platform::GetRand(99);
    int x = 5 * GetExperience() + 10 * failed - distance + weapon->accuracy;
    if (x < 0) x = 15;
    x = std::min(x, 90);
    if (x > e) break;
    ++failed;
  }
  if (failed == 0) return target;
  const int ring = std::min(failed, 10);
  // The hexes exactly `ring` steps away, in the order the range search
  // finds them (those are left with label 0).
  std::vector<MapChip*> range;
  CollectHexRange(&range, target, ring);
  std::vector<MapChip*> hexes;
  for (MapChip* h : range) {
    if (h->searchLabel == 0) hexes.push_back(h);
  }
  // Falling back to the aimed hex also keeps the index below from being drawn out of an empty
  // list.
  if (hexes.empty()) return target;
  const int pick = platform::GetRand(static_cast<int>(hexes.size()) - 1);
  return hexes[std::clamp(pick, 0, static_cast<int>(hexes.size()) - 1)];
}

// ---------------------------------------------------------------------------
// Transport

void Unit::LoadPassenger(Unit* passenger) {
  if (passenger == nullptr || passenger == this) return;
  // A carried unit sees nothing of its own: its sight leaves from where it
  // stood, in the deployment too, so the counters always match a recount.
  MapChip* from = passenger->IsPassenger() ? nullptr : passenger->hex;
  // The link is held at both ends, and UnloadPassenger clears both.
  link = passenger;
  passenger->link = this;
  entrenchment = 0;
  entrenchmentStarted = 0;
  passenger->entrenchment = 0;
  passenger->entrenchmentStarted = 0;
  // A carried unit shares its transport's hex pointer but stands in no hex's unit list, so it must
  // leave the old list before the pointer changes.
  if (passenger->hex != nullptr) passenger->hex->units.remove(passenger);
  passenger->hex = hex;
  RecordPassengerFlag(passenger, 1);
  if (!InDeployment()) UnitMng::GetInstance()->CheckInterruptFire(this);
  if (from != nullptr) {
    LOSMng::GetInstance()->SubtractSight(from, passenger);
    LOSMng::GetInstance()->BuildHiddenList();
  }
}

void Unit::UnloadPassenger(bool drawFire) {
  Unit* passenger = link;
  if (passenger == nullptr || !passenger->IsPassenger()) return;
  // Getting out costs the passenger its phase, except in deployment.
  if (!InDeployment()) passenger->endFlag = 1;
  for (Unit* u : {this, passenger}) {
    u->setUpCountdown = 2;
    u->entrenchment = 0;
    u->entrenchmentStarted = 0;
  }
  // The passenger appears facing as its transport does and as well spotted as it was.
  passenger->facing = facing;
  passenger->searchPoint = searchPoint;
  passenger->hex = hex;
  if (hex != nullptr) hex->units.push_back(passenger);
  RecordPassengerFlag(passenger, 0);
  // Both ends are cut before the reaction check, so enemies react to two separate units.
  link = nullptr;
  passenger->link = nullptr;
  if (!InDeployment() && drawFire) UnitMng::GetInstance()->CheckInterruptFire(this);
  if (hex != nullptr) {
    // Gives back the sight that LoadPassenger took away, now from the hex where the passenger got
    // out.
    LOSMng::GetInstance()->AddSight(hex, passenger);
    LOSMng::GetInstance()->BuildHiddenList();
  }
}

// ---------------------------------------------------------------------------
// The data sheet

void Unit::OpenUnitDataWindow() const {
  if (type == nullptr) return;
  // Own units always open their sheet, enemies only once identified.
  if (side != PlayerMng::GetInstance()->side && !IsIdentified()) return;
  auto* effect = new CreateUnitDataWindowEffect;
  effect->param = type->id;
  ProgressMng::GetInstance()->AddEffect(effect);
}
