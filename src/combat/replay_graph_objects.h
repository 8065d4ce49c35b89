// The replay's shots and shells: they fly as the live ones do, but land on
// the stored results and log lines of the recorded combat instead of
// resolving again.
#pragma once

#include <list>

#include "combat/effect.h"
#include "core/sp.h"
#include "ui/object.h"

// 12.5 px a frame; once one shot is current, only that one moves.
class ReplayCombatGraphObject : public Object {
 public:
  // Drawn at its position, turned to its heading, at the weapon's scale.
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void Update() override;

  double heading = 0.0;
  double flightDistance = 0.0;
  std::list<sp<CombatResultSet>> resultSets;
  std::list<sp<Object>> logLines;
};

// 6.25 px a frame, whatever is current.
class ReplayBombardmentGraphObject : public Object {
 public:
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void Update() override;

  double heading = 0.0;
  double flightDistance = 0.0;
  std::list<sp<CombatResultSet>> resultSets;
  std::list<sp<Object>> logLines;
};

// Points a replayed shot or shell from (fromX, fromY) at the target element.
template <class Shot>
void AimReplayShot(Shot* shot, double fromX, double fromY, Object* target);
