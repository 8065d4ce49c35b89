#include "combat/combat.h"

Combat::~Combat() = default;
