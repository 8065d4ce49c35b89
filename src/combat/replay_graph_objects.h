// The replay's shots and shells: they fly as the live ones do, but land on
// the stored results and log lines of the recorded combat instead of
// resolving again.
#pragma once

#include <list>

#include "combat/effect.h"
#include "core/sp.h"
#include "ui/object.h"

// What the two replayed kinds share: the flight and the landing.
class ReplayShotObject : public Object {
 public:
  // Drawn at its position, turned to its heading, at the weapon's scale.
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  // Points the shot from (fromX, fromY) at the target element.
  void Aim(double fromX, double fromY, Object* target);

  double heading = 0.0;
  double flightDistance = 0.0;
  std::list<sp<CombatResultSet>> resultSets;
  std::list<sp<Object>> logLines;

 protected:
  // 0 once the target element has gone (the replay's view was rebuilt): the
  // shot is then where it is going.
  double DistanceToTarget() const;
  void Advance(double step);
  void SnapToTarget();
  void QueueSetCurrent();
  // Its result pictures, sounds and log lines come; the shot goes.
  void Land();
};

// 12.5 px a frame; once one shot is current, only that one moves.
class ReplayCombatGraphObject : public ReplayShotObject {
 public:
  void Update() override;
};

// 6.25 px a frame, whatever is current.
class ReplayBombardmentGraphObject : public ReplayShotObject {
 public:
  void Update() override;
};
