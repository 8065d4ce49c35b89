// A game to save and load: the shipped tables, a small battle of the game's
// own catalogue with booked combats and deferred effects carrying log lines,
// and a base folder of its own so that saves and setting.ini stay out of the
// repository.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/battle_reset.h"

namespace vhtest {

// The bytes of a host file; empty when it cannot be read.
std::vector<uint8_t> ReadHostBytes(const std::string& hostPath);
void WriteHostBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes);

// Runs the loader until nothing is pending (at most `frames` frames).
void DrainLoader(int frames = 100000);

class SaveGameTest : public BattleTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A battle of `modeKind` (0 story, 2 play-by-e-mail, 3 single) under
  // operation `operation`, on a field of columns x rows, `perSide` units a
  // side, in phase `phase`; with `deferred`, three deferred results with
  // log lines (a loaded battle reads them past, so a file that holds them
  // does not come back byte for byte); each hex sees `sightRange` hexes
  // around it.
  void StartBattle(int modeKind, int operation, bool deferred = true, int columns = 8, int rows = 6,
                   int perSide = 3, int phase = 5, int sightRange = 3);
  // The formation screen of a game of `modeKind`, no battle on.
  void StartFormation(int modeKind);
  // The game of a file kind: a battle for 2, 6 and 8, the formation screen else.
  void StartFor(int kind, int mode, int operation = 0, bool deferred = false);
  // Writes a file of `kind` (turn files under their next name) and returns
  // its bytes; empty when the write failed.
  std::vector<uint8_t> Write(int kind);
  // Loads the bytes whole: true when taken; the chain runs to its end.
  bool Load(const std::vector<uint8_t>& bytes);

  std::string HostPath(const std::string& gamePath) const;

  std::string base;  // the host folder that stands for the game's folder
  std::string oldBase;
};

}  // namespace vhtest
