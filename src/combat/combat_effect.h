// The damage step of one shot, held by its shot object and run when the
// shot lands: the hit chance, the rolls against every unit of the hex, the
// log lines, the smoke and the result picture.
#pragma once

#include "combat/effect.h"
#include "core/sp.h"

class MapChip;
class Magic;
class Unit;

class CombatEffect {
 public:
  virtual ~CombatEffect();
  virtual void Init(Unit* attacker, Unit* target, Magic* weapon);
  virtual void InitForHex(Unit* attacker, Magic* weapon, MapChip* hex);
  virtual void Resolve();

  // The units may die and the hexes be replaced while the shot flies.
  UnitHandle attacker;
  UnitHandle target;
  Magic* weapon = nullptr;
  Observed<MapChip> hex;
  // The combat's replay record; the results and log lines go into it.
  sp<Effect> record;
};

class InterruptCombatEffect : public CombatEffect {
 public:
  void Resolve() override;
};

class ActiveCombatEffect : public CombatEffect {
 public:
  void Resolve() override;
};

class CounterCombatEffect : public CombatEffect {
 public:
  void Resolve() override;
};

class DirectAttackCombatEffect : public CombatEffect {
 public:
  void Resolve() override;
};

class BombardmentCombatEffect : public CombatEffect {
 public:
  void Resolve() override;
};

// Smoke of `amount` on a hex, once the shots are over.
void QueueSmoke(MapChip* hex, int amount);
// A combat sound on the main queue.
void QueueCombatSoundEffect(int handle);
