// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <list>

#include "combat/effect.h"
#include "core/sp.h"

class Object;
class ReplayUnit;

// The replayed combat's pictures.
struct ReplayCombat {
  // Every picture in list order (minimal: the reaction-shot marker comes
  // with the replay's own work).
  void Draw(double scrollX, double scrollY, double originX, double originY) const;
  void AddObject(const sp<Object>& object);
  // Takes off the first entry holding it.
  void RemoveObject(Object* object);

  std::list<sp<Object>> objects;
  // The target of a replayed reaction shot.
  wp<ReplayUnit> markedUnit;
  // The replayed shot or result picture that alone moves on; none once it
  // has gone.
  Observed<Object> current;
};
