// Minimal for now: the orders of a computer-controlled unit as the unit
// records carry them. The decisions come with the computer opponent's work.
#pragma once

#include <cstdint>

#include "core/sp.h"

class MapChip;
class Unit;

class UnitAI {
 public:
  UnitAI() = default;
  virtual ~UnitAI();

  // Minimal for movement: a computer unit reconsiders an attack from the hex
  // it has entered (the decision itself comes with the computer's work).
  void DecideAttack(Unit* unit);

  int role = 0;
  int goalMode = 0;
  int searchRadius = 0;
  sp<MapChip> goalHex;
  double fireReserveRatio = 0.0;
  double defenderActivation = 0.0;
  uint8_t threatened = 0;
  uint8_t blocked = 0;
};
