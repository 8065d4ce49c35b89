// Makes an effect of the class of a saved type id.
#pragma once

#include "combat/effect.h"
#include "core/sp.h"

constexpr int kEffectTypeCount = 45;  // ids 0 to 44

struct EffectFactory {
  // A new effect of the class of `typeId`; any id outside 0 to 44 gives the
  // class of id 0 (a callback effect without a callback).
  sp<Effect> CreateEffect(int typeId) const;
};
