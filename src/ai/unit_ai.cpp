#include "ai/unit_ai.h"

#include "battlefield/map_chip.h"

UnitAI::~UnitAI() = default;
