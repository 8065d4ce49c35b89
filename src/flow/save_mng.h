// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <cstdint>
#include <cstdio>

class SaveMng {
 public:
  static SaveMng* GetInstance();
  virtual ~SaveMng();

  // The play-by-e-mail turn files (the first player's army; a phase).
  // Minimal until the save files: nothing is written, false is returned and
  // the player is told.
  bool WritePBEMFormationTurn();
  bool WritePBEMBattleTurn();
  // The save command of the battle panel and the formation screen. Minimal
  // until the save files: nothing is written and the player is told.
  void SaveGame();

  FILE* file = nullptr;
  uint8_t saving = 0;  // a battle is being written: the overlay reads "Now Saving."

 private:
  SaveMng() = default;
};
