// Minimal for now: a booked or immediate order to fire, as the movement
// counts it. The kinds and their execution come with the combats' work.
#pragma once

#include "combat/effect.h"

class Unit;

class Combat {
 public:
  virtual ~Combat();

  int kind = 0;
  // Bookings wait across frames while units may be reset by a load.
  UnitHandle attacker;
  UnitHandle target;
};

// Minimal for the units' reaction and return fire: the two kinds they book
// (their execution comes with the combats' work).
class InterruptCombat : public Combat {
 public:
  InterruptCombat() { kind = 0; }
};

class CounterCombat : public Combat {
 public:
  CounterCombat() { kind = 2; }
};

// An attacker booked since the last execution, with the score the other
// side gives it while choosing whom to answer.
struct AttackingUnit {
  UnitHandle unit;
  double score = 0.0;
};
