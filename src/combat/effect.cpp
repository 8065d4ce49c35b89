#include "combat/effect.h"

Effect::Effect() = default;
Effect::~Effect() = default;
void Effect::Apply() {}
void Effect::Release() {}
void Effect::AddCombatResultSet(int picture, int sound, double x, double y,
                                const std::list<Unit*>& units) {
  auto* set = new CombatResultSet;
  set->picture = picture;
  set->sound = sound;
  set->x = x;
  set->y = y;
  set->destroyedUnits = units;
  resultSets.push_back(sp<CombatResultSet>(set));
}
void Effect::Save(FILE*) const {}
bool Effect::Load(FILE*) {
  return false;
}
