// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <cstdint>

class AIMng {
 public:
  static AIMng* GetInstance();
  virtual ~AIMng();

  // One step of the computer's turn; starts by setting frameCounter to 0.
  void Update();
  // Minimal for the unit manager's phase start: the bombardment scores of
  // the hexes come with the computer's own work.
  void ClearBombardmentScores();
  // The computer's booked combats executed, in a replay step of their own
  // when there is anything to execute.
  void ResolveBookedCombats();

  uint8_t active = 0;
  int frameCounter = 0;

 private:
  AIMng() = default;
};
