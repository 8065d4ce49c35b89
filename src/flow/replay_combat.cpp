#include "flow/replay_combat.h"

#include "ui/object.h"

void ReplayCombat::Draw(double scrollX, double scrollY, double originX, double originY) const {
  for (const sp<Object>& object : objects) {
    if (object) object->Draw(scrollX, scrollY, originX, originY);
  }
}
