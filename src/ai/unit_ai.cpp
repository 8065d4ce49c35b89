#include "ai/unit_ai.h"

#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "combat/hit_chance.h"

namespace {

constexpr double kThreatChance = 0.0333;

}  // namespace

UnitAI::~UnitAI() = default;

// Minimal: the computer's decisions replace it.
void UnitAI::DecideAttack(Unit*) {}

void UnitAI::MarkThreatened(Unit* attacker, Unit* target, Magic* weapon, double chance) {
  if (attacker == nullptr || target == nullptr || weapon == nullptr) return;
  if (target->IsBeast() && GetEffectiveArmour(attacker, target) >= weapon->penetration) return;
  if (chance > kThreatChance) threatened = 1;
}
