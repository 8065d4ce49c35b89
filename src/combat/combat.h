// An order to fire: at an enemy unit (reaction fire, an ordinary attack,
// return fire) or at a hex (a direct attack, a bombardment). Executing it
// launches the shot objects; the shots resolve when they land.
#pragma once

#include <cstdio>

#include "combat/effect.h"

class CombatGraphObject;
class MapChip;
class Magic;
class Unit;

// The kinds as the save file numbers them.
namespace combat_kind {
constexpr int Interrupt = 0, Active = 1, Counter = 2, DirectAttack = 3, Bombardment = 4;
constexpr int Count = 5;
}  // namespace combat_kind

class Combat {
 public:
  virtual ~Combat();
  virtual void Execute();

  // Books the attack: the attacker is marked attacking and the booking
  // opens a replay step of its own.
  void Init(Unit* attacker, Unit* target);
  // The aimed shot of kinds 0 to 2, appended to the combat manager's shots.
  CombatGraphObject* CreateCombatGraphObject(Magic* weapon);

  void Save(FILE* file) const;

  int kind = 0;
  // Bookings wait across frames while units and hexes may be reset by a load.
  UnitHandle attacker;
  UnitHandle target;
  Observed<MapChip> targetHex;
};

// Reaction fire at a unit that moved or acted in sight.
class InterruptCombat : public Combat {
 public:
  InterruptCombat() { kind = combat_kind::Interrupt; }
  void Execute() override;
};

// An ordinary attack booked by the player or the computer.
class ActiveCombat : public Combat {
 public:
  ActiveCombat() { kind = combat_kind::Active; }
  void Execute() override;
};

// Return fire at one of the attackers of this execution.
class CounterCombat : public Combat {
 public:
  CounterCombat() { kind = combat_kind::Counter; }
  void Execute() override;
};

// Point fire at a hex.
class DirectAttackCombat : public Combat {
 public:
  DirectAttackCombat() { kind = combat_kind::DirectAttack; }
  void Execute() override;
};

// Indirect fire: one shell per shot of the weapon, each scattered.
class BombardmentCombat : public Combat {
 public:
  BombardmentCombat() { kind = combat_kind::Bombardment; }
  void Execute() override;
};

// A new combat of a saved kind; none outside 0 to 4.
Combat* CreateCombatOfKind(int kind);

// An attacker booked since the last execution, with the score the other
// side gives it while choosing whom to answer.
struct AttackingUnit {
  UnitHandle unit;
  double score = 0.0;
};
