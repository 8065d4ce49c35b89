// The replayed combat's pictures: shots, shells and result pictures.
#pragma once

#include <list>

#include "core/observed.h"
#include "core/sp.h"

class Object;
class ReplayUnit;

struct ReplayCombat {
  // Every picture in list order, then the reaction-fire mark over the unit
  // whose move was interrupted.
  void Draw(double scrollX, double scrollY, double originX, double originY) const;
  void AddObject(const sp<Object>& object);
  // Takes off the first entry holding it.
  void RemoveObject(Object* object);
  // Nothing left: no picture, no mark, no current one.
  void Clear();

  std::list<sp<Object>> objects;
  // The target of a replayed reaction shot.
  wp<ReplayUnit> markedUnit;
  // The replayed shot or result picture that alone moves on; none once it
  // has gone.
  Observed<Object> current;
};
