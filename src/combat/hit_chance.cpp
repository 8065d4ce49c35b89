/*
 * Works out the chance of a hit as a product of factors, and the armour met at the angle of
 * attack. The public chance functions pick a target factor for beasts or for other units, measure
 * distance and cover between the two hexes, and let ChanceUnderCover multiply these with the
 * attacker's part and the experience gap. Both units must stand on a hex, since the hexes are read
 * unchecked. Apart from the random angle in GetEffectiveArmour, nothing here keeps or changes
 * state.
 */
#include "combat/hit_chance.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/topography_mng.h"
#include "battlefield/unit.h"
#include "platform/platform.h"

namespace {

constexpr double kSizeFactor[6] = {0.5, 0.65, 0.8, 1.0, 1.13, 1.25};
// Weight of the side armour against the front or rear value in GetEffectiveArmour.
constexpr double kBlendFactor[6] = {0.5, 1.0, 1.35, 1.425, 1.5, 1.6};

int SizeOf(const Unit* unit) {
  return unit->type != nullptr ? std::clamp(unit->type->size, 0, 5) : 0;
}

// P: what the attacker alone brings to the chance.
double AttackerFactor(const Unit* attacker, double range) {
  double p = 1.0;
  // Each man after the first adds a tenth: 10 men give 1.9. At a suppression of 60 or more the
  // bonus is lost and the factor stays 1.
  if (attacker->IsFootSoldier() && attacker->suppression < 60) p = 1 + 0.1 * (attacker->men - 1);
  p *= 1 - attacker->lossRate;
  // The cast drops the fraction, so 0.9 still counts as 0 and earns the bonus.
  if (static_cast<int>(attacker->searchPoint) == 0) p *= 1.15;
  p *= IntegerPower(0.875, attacker->hexesMoved);
  return attacker->GetFireEfficiency() * p * range;
}

// Extra cover raises a hex by one level, for attacker and target alike.
int HeightOf(const MapChip* hex) {
  return hex->height + ((hex->extras & kExtraCover) != 0 ? 1 : 0);
}

// C: what hides the target from this attacker.
double Cover(const Unit* attacker, const Unit* target, int distance) {
  double c = target->GetEntrenchmentFactor();
  // On a shared hex there is no line between the units, so no attenuation applies.
  if (distance != 0) {
    std::vector<MapChip*> line;
    TraceLine(&line, attacker->hex, target->hex);
    c *= CalcLineAttenuation(line);
  }
  c *= TopographyMng::GetInstance()->GetTerrainFactor(target->hex->terrain);
  if ((target->hex->extras & (kExtraCover | kExtraRough)) != 0) c *= 0.7;
  const int hA = HeightOf(attacker->hex);
  const int hT = HeightOf(target->hex);
  // Only a higher target gains: two levels up give 0.95 * 0.95 = 0.9025. Firing downhill brings no
  // bonus.
  if (hT > hA) c *= IntegerPower(0.95, hT - hA);
  return c;
}

// The chance once the line to the target is known; only the range factor
// depends on the weapon.
double ChanceUnderCover(const Unit* attacker, const Unit* target, const Magic* weapon, int d,
                        double c, double* attackerFactor, double targetFactor) {
  const double p = AttackerFactor(attacker, GetRangeFactor(weapon, d) * 0.75);
  // Stored before the clamp and without cover, experience or target factor, so it can lie outside
  // 0.01 to 0.95.
  if (attackerFactor != nullptr) *attackerFactor = p;
  const double e = 1 + 0.1 * (attacker->GetExperience() - target->GetExperience());
  // Cover counts twice. With e and targetFactor at 1, p at 0.375 and c at 0.7, the chance is 0.375
  // * 0.49, about 0.18.
  const double chance = e * targetFactor * p * c * c;
  // A value that is no number would pass the clamp as it is.
  if (!std::isfinite(chance)) return 0.01;
  return std::clamp(chance, 0.01, 0.95);
}

double Chance(const Unit* attacker, const Unit* target, const Magic* weapon, double* attackerFactor,
              double targetFactor) {
  const int d = GetHexDistance(attacker->hex, target->hex);
  return ChanceUnderCover(attacker, target, weapon, d, Cover(attacker, target, d), attackerFactor,
                          targetFactor);
}

double SoftTargetFactor(const Unit* attacker, const Unit* target) {
  double i = 1.0;
  if (target->hexesMoved >= 2) i = 2 - target->GetMovePointRatio();
  if (attacker->IsFootSoldier() && target->IsFootSoldier() && target->suppression < 60) {
    const double k = (1 - target->lossRate) * target->men;
    // Losses shrink the group: 10 men at a loss rate of 0.2 count as 8, giving 0.9 to the power 7,
    // about 0.48. Below 2 the factor is left alone.
    if (k >= 2) i *= std::pow(0.9, k - 1);
  }
  return i;
}

double BeastTargetFactor(const Unit* target) {
  return IntegerPower(0.925, target->hexesMoved);
}

}  // namespace

double GetTargetSizeFactor(int size) {
  return kSizeFactor[std::clamp(size, 0, 5)];
}
double GetArmourBlendFactor(int size) {
  return kBlendFactor[std::clamp(size, 0, 5)];
}

double GetRangeFactor(const Magic* weapon, int d) {
  const double g = (weapon->range * weapon->accuracy) / 100.0;
  const int m = static_cast<int>(g);
  const int bigM = std::max(m, 1);
  const double f = g - m;
  const double s = (m * (bigM + 1)) / 2 + f;
  double r;
  if (d > g) {
    const int o = std::max(2 * m - d + 1, 1);
    r = std::max(0.5 - 0.49 / s * ((m - o + 1) * (bigM + o) / 2 + f), 0.01);
  } else if (d == m) {
    r = weapon->range != 0 ? 0.5 : weapon->accuracy / 100.0;
  } else {
    const int q = std::max(d + 1, 1);
    r = std::min(0.5 + 0.45 / s * ((m - q + 1) * (bigM + q) / 2 + f), 0.95);
  }
  // Replaces whatever the branches gave. This also covers g = 0, where s is 0 and the division
  // above has no usable result. An accuracy of 80 at distance 1 gives 0.4.
  if (g < 1) r = (weapon->accuracy / 100.0) / (d + 1);
  return r;
}

double GetHitChanceSoft(const Unit* attacker, const Unit* target, const Magic* weapon,
                        double* attackerFactor) {
  return Chance(attacker, target, weapon, attackerFactor, SoftTargetFactor(attacker, target));
}

double GetHitChanceBeast(const Unit* attacker, const Unit* target, const Magic* weapon,
                         double* attackerFactor) {
  return Chance(attacker, target, weapon, attackerFactor, BeastTargetFactor(target));
}

double GetHitChance(const Unit* attacker, const Unit* target, const Magic* weapon,
                    double* attackerFactor) {
  return target->IsBeast() ? GetHitChanceBeast(attacker, target, weapon, attackerFactor)
                           : GetHitChanceSoft(attacker, target, weapon, attackerFactor);
}

void GetHitChances(const Unit* attacker, const Unit* target, const Magic* first,
                   const Magic* second, double* firstChance, double* secondChance) {
  // Target factor and cover do not depend on the weapon, so one value of each serves both chances.
  const double factor =
      target->IsBeast() ? BeastTargetFactor(target) : SoftTargetFactor(attacker, target);
  const int d = GetHexDistance(attacker->hex, target->hex);
  const double c = Cover(attacker, target, d);
  *firstChance = ChanceUnderCover(attacker, target, first, d, c, nullptr, factor);
  *secondChance = ChanceUnderCover(attacker, target, second, d, c, nullptr, factor);
}

double GetEffectiveArmour(const Unit* attacker, const Unit* target) {
  const MapChip* a = attacker->hex;
  const MapChip* t = target->hex;
  double l;
  if (a == t) {
    // No direction exists within one hex, so each call draws a new angle and may return different
    // armour for the same pair.
    l = platform::GetRand(35) * std::numbers::pi / 180;
  } else {
    const double vx = HexPixelX(static_cast<int>(t->column), static_cast<int>(t->row)) -
                      HexPixelX(static_cast<int>(a->column), static_cast<int>(a->row));
    const double vy = HexPixelY(static_cast<int>(t->row)) - HexPixelY(static_cast<int>(a->row));
    const double n = std::hypot(vx, vy);
    const double dot = (std::cos(target->facing) * vx + std::sin(target->facing) * vy) / n;
    // l is 0 when the target faces its attacker and pi when it faces away. The clamp keeps a
    // rounding error just past 1 from making acos return no number.
    l = std::numbers::pi - std::acos(std::clamp(dot, -1.0, 1.0));
  }
  const double k = GetArmourBlendFactor(SizeOf(target));
  const CatalogueUnit* type = target->type;
  const double side = type->sideDefence;
  if (l <= std::numbers::pi / 2) {
    // With front 100, side 40 and size 1, k is 1: the result is 140 head on and 140 / 1.414, about
    // 99, at 45 degrees.
    return (type->frontDefence + k * side) / (std::cos(l) + k * std::sin(l));
  }
  // Past the side the angle is counted from the rear, so the same formula serves with the rear
  // value.
  const double psi = std::numbers::pi - l;
  return (type->rearDefence + k * side) / (std::cos(psi) + k * std::sin(psi));
}
