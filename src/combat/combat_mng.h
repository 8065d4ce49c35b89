// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>

#include "combat/effect.h"
#include "core/sp.h"

class Combat;
struct AttackingUnit;
class MapChip;
class Object;
class Unit;

class CombatMng {
 public:
  static CombatMng* GetInstance();
  virtual ~CombatMng();

  // Executes the immediate combats, moves the shot objects and, once none is
  // left, applies the deferred effects.
  void Update();
  bool HasShotObjects() const { return !graphObjects.empty(); }

  std::list<sp<Object>> graphObjects;
  // Minimal for movement: reaction fire and bombardments waiting for the
  // next update (a move stops when reaction fire joins them).
  std::list<sp<Combat>> immediateCombats;

  // Minimal for the interface effects: the unit last fired at by reaction
  // fire, and the shot or result object that is the current animation.
  UnitHandle interruptedUnit;
  wp<Object> currentGraphObject;

  // Minimal for the map view's orders and drawing: the bookings of a
  // click on an enemy, of point fire and of a bombardment, and the shot
  // animations drawn over the map (the combats themselves come later).
  void BookActiveCombat(Unit* attacker, Unit* target);
  void BookDirectAttackCombat(Unit* unit, MapChip* hex);
  void BookBombardmentCombat(Unit* unit, MapChip* hex);
  void Draw(double scrollX, double scrollY, double originX, double originY);

  // Minimal for the units: the booked combats and attackers, and the
  // cancel of a unit's booking (destroyed or retreated units drop theirs).
  void CancelBooking(Unit* unit);
  std::list<sp<Combat>> bookedCombats;
  std::list<sp<AttackingUnit>> attackingUnits;

  // Minimal for the hex section's save chain: the combat section's step and
  // its chain state (the step itself comes with the combats).
  void SaveStep();
  // Minimal: hands the file on to the effect tail, which ends the chain (the
  // combat section itself comes with the combats).
  void LoadStep();
  FILE* file = nullptr;
  uint8_t savePending = 0;

 private:
  CombatMng() = default;
};
