#include "flow/replay_combat.h"

#include "ui/object.h"

void ReplayCombat::Draw(double scrollX, double scrollY, double originX, double originY) const {
  for (const sp<Object>& object : objects) {
    if (object) object->Draw(scrollX, scrollY, originX, originY);
  }
}

void ReplayCombat::AddObject(const sp<Object>& object) {
  objects.push_back(object);
}

void ReplayCombat::RemoveObject(Object* object) {
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if (it->Get() == object) {
      objects.erase(it);
      return;
    }
  }
}
