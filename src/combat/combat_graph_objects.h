// The pictures of combat drawn over the map: shots in flight, bombardment
// shells and the result pictures where they land.
#pragma once

#include "ui/object.h"

// A result picture at a landing point. `value` counts its frames; it ends
// after the combat-result time. Shown by live shots and by the replay.
class CombatResultGraphObject : public Object {
 public:
  CombatResultGraphObject(int picture, double x, double y);
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void Update() override;
};
