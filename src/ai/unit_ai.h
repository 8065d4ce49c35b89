// The orders of a computer-controlled unit and what it decides with them:
// where to go, whom to attack, which hex to shell.
#pragma once

#include <cstdint>

#include "core/sp.h"

class MapChip;
class Magic;
class Unit;

// Roles: the phase of the computer's turn in which a unit acts.
namespace ai_role {
constexpr int Scout = 0, Attacker = 1, Bombardment = 2, Transport = 3, Defender = 4;
}

// The passing mark of 0.5 x suppression level + value already booked: an
// enemy at or above it has had enough.
constexpr double kBookedEnough = 2.75;
// A hex is worth shelling when its score less what is taken on exceeds it.
constexpr double kBombardmentWorth = 0.35;

class UnitAI {
 public:
  UnitAI() = default;
  virtual ~UnitAI();

  void ChooseGoal(Unit* unit);
  void SelectNearestObjective(Unit* unit);
  void SelectBestEnemyInRadius(Unit* unit);
  void MoveToGoal(Unit* unit);
  double EvaluateTarget(Unit* unit, Unit* target);
  // Books the best attack of the unit from where it stands, if any.
  void DecideAttack(Unit* unit);
  // A reaction shot at this computer unit landed: a real threat (a fair
  // chance, and for a beast a weapon that pierces its armour) marks it.
  void MarkThreatened(Unit* attacker, Unit* target, Magic* weapon, double chance);

  // Bombardment units (unit_ai_bombardment.cpp).
  void PlanBombardment(Unit* unit);
  void ChooseBombardmentHex(Unit* unit);
  void RecheckBombardment(Unit* unit);

  int role = 0;
  int goalMode = 0;
  int searchRadius = 0;
  sp<MapChip> goalHex;
  double fireReserveRatio = 0.0;
  double defenderActivation = 0.0;
  uint8_t threatened = 0;
  uint8_t blocked = 0;
};

// 1 - (1 - p x size factor)^shots: the chance that a volley does harm; 0
// for a weapon without shots.
double KillChance(double hitChance, int size, int shots);
// The direction from one hex's cell to another's on the screen.
double ScreenAngle(const MapChip* from, const MapChip* to);
// True when the angle lies within the half width either side of the
// facing, across the +-pi seam.
bool WithinTurn(double facing, double angle, double halfWidth);
