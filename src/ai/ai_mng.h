// The computer's side: its turn as a chain of seven phases worked through a
// little in every frame, the value it has already booked against each enemy
// and the bombardment scores of the hexes.
#pragma once

#include <cstdint>
#include <map>

#include "battlefield/hex_geometry.h"
#include "core/sp.h"

class AIPhase;
class MapChip;
class Unit;

// What the computer has already sent against one enemy this turn.
class CombatBooking {
 public:
  virtual ~CombatBooking();

  sp<Unit> target;
  double value = 0.0;
};

// How many enemies worth shelling a hex holds, and how much shelling the
// computer's units have already taken on there.
struct BombardmentCell {
  double score = 0.0;
  double assigned = 0.0;
};

class AIMng {
 public:
  static AIMng* GetInstance();
  virtual ~AIMng();

  // The player has ended a phase against the computer.
  void StartTurn();
  // One step of the computer's turn; starts by setting frameCounter to 0.
  void Update();
  // The last phase is done: the player moves again.
  void EndTurn();
  // The running phase hands over to the next one.
  void InstallPhase(AIPhase* next);
  // The computer's booked combats executed, in a replay step of their own
  // when there is anything to execute.
  void ResolveBookedCombats();
  // Every booked combat and attacker entry dropped, their attackers no
  // longer attacking.
  void DropBookings();

  double GetBookedValue(const Unit* enemy) const;
  void AddBooking(const sp<CombatBooking>& booking);

  // Scores of the map's hexes back to 0 at every phase start.
  void ClearBombardmentScores();
  // Scores every hex side 1 sees (and some mist) once per computer turn.
  void ScoreBombardmentGrid();
  void ScoreHexUnits(const MapChip* hex);
  BombardmentCell& Cell(const MapChip* hex);

  // A step of the computer's turn ends once a slice has passed since the
  // frame began.
  bool IsSliceUsedUp() const;
  // Combats, shots or queued effects are pending: the computer waits for
  // their results.
  bool IsWaiting() const;

  uint8_t active = 0;
  int frameCounter = 0;
  BombardmentCell bombardmentGrid[kHexSlots];
  sp<AIPhase> phase;
  std::map<int, sp<CombatBooking>> bookings;

 private:
  AIMng() = default;
};
