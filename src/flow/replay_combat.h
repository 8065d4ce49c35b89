// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <list>

#include "core/sp.h"

class Object;

// The replayed combat's pictures.
struct ReplayCombat {
  // Every picture in list order (minimal: the reaction-shot marker comes
  // with the replay's own work).
  void Draw(double scrollX, double scrollY, double originX, double originY) const;

  std::list<sp<Object>> objects;
  // The shot or result picture that is the current animation; none between.
  wp<Object> currentObject;
};
