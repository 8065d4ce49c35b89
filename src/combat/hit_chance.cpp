#include "combat/hit_chance.h"

#include <algorithm>

#include "battlefield/magic.h"

// Minimal: the weapon's accuracy alone, in the rules' bounds.
double GetHitChance(const Unit*, const Unit*, const Magic* weapon, double* attackerFactor) {
  const double chance = weapon != nullptr ? weapon->accuracy / 100.0 : 0.0;
  if (attackerFactor != nullptr) *attackerFactor = chance;
  return std::clamp(chance, 0.01, 0.95);
}
