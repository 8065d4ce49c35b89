#include "combat/effect_factory.h"

sp<Effect> EffectFactory::CreateEffect(int) const {
  return sp<Effect>(new Effect);
}
