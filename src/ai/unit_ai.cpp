#include "ai/unit_ai.h"

#include "battlefield/map_chip.h"

UnitAI::~UnitAI() = default;

// Minimal: the computer's decisions replace it.
void UnitAI::DecideAttack(Unit*) {}
