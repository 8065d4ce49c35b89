// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <list>

#include "core/sp.h"

class Object;

// The replayed combat's pictures.
struct ReplayCombat {
  std::list<sp<Object>> objects;
};
