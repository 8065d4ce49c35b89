// Minimal for now: the orders of a computer-controlled unit as the unit
// records carry them. The decisions come with the computer opponent's work.
#pragma once

#include <cstdint>

#include "core/sp.h"

class MapChip;
class Magic;
class Unit;

class UnitAI {
 public:
  UnitAI() = default;
  virtual ~UnitAI();

  // Minimal for movement: a computer unit reconsiders an attack from the hex
  // it has entered (the decision itself comes with the computer's work).
  void DecideAttack(Unit* unit);
  // A reaction shot at this computer unit landed: a real threat (a fair
  // chance, and for a beast a weapon that pierces its armour) marks it.
  void MarkThreatened(Unit* attacker, Unit* target, Magic* weapon, double chance);

  int role = 0;
  int goalMode = 0;
  int searchRadius = 0;
  sp<MapChip> goalHex;
  double fireReserveRatio = 0.0;
  double defenderActivation = 0.0;
  uint8_t threatened = 0;
  uint8_t blocked = 0;
};
