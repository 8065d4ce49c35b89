// The operation scripts: one per battle, installed in OperationMng. A script
// sets the armies' music, places the undeployed units, shows the story's
// messages at their phases, ends the battle at the phase limit and shows the
// result once the end has been applied.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/sp.h"

class OperationClass {
 public:
  // A new script starts a new battle state: units, operation and sight reset.
  OperationClass();
  virtual ~OperationClass();
  virtual void CheckEvents();
  virtual void OnBattleFinished();
  // The event flags, one byte each. Load refuses (false, nothing kept) a
  // file that ends early or holds a flag other than 0 or 1.
  virtual bool SaveState(FILE* file) const;
  virtual bool LoadState(FILE* file);
  // The flags read elsewhere; false (nothing kept) for a wrong count or a
  // flag other than 0 or 1.
  bool TakeState(const std::vector<uint8_t>& read);
  virtual void OnPhaseStart();
  // Puts side 0's units that are not deployed yet on the first column, one
  // row after the other (the play-by-e-mail script overrides it).
  virtual void PlaceStartingUnits();

  uint8_t finishHandled = 0;
  int32_t operationNumber = 0;
  uint8_t openingShown = 0;
  // Not saved: the rewards are granted in the frame the battle ends, so a
  // battle saved after its end has had them, and loading it grants nothing.
  uint8_t rewardsGranted = 0;

 protected:
  // The saved flags in file order.
  virtual std::vector<uint8_t*> StateFlags();
  std::vector<const uint8_t*> ConstStateFlags() const;
  // At the phase limit, until the result is shown: queues the end of the
  // battle and names the step that follows it.
  void CheckBattleEnd(int followUpStep);
  // The result window, its music and the final values; true when it opened
  // this frame.
  bool ShowResultOnce();
};

// The shared behaviour of the 13 story battles.
class StoryOperationClass : public OperationClass {
 public:
  StoryOperationClass(int number, int blueMusic, int redMusic, int nation, const char* openingTable,
                      int followUpStep);
  void CheckEvents() override;
  // The result, and the campaign's rewards once per battle.
  void OnBattleFinished() override;

  const char* openingTable;
  int followUpStep;

 protected:
  std::vector<uint8_t*> StateFlags() override;
  // The opening messages at phase 1; true when they started this frame.
  bool CheckOpening();
  // A table of messages at `atPhase`, once (no music change).
  bool CheckMessageAt(uint8_t* flag, int atPhase, const char* table);
};

class Operation01Class : public StoryOperationClass {
 public:
  Operation01Class();
};
class Operation02Class : public StoryOperationClass {
 public:
  Operation02Class();
};
class Operation03Class : public StoryOperationClass {
 public:
  Operation03Class();
  void CheckEvents() override;
  uint8_t phase3Shown = 0;
  uint8_t phase11Shown = 0;

 protected:
  std::vector<uint8_t*> StateFlags() override;
};
class Operation04Class : public StoryOperationClass {
 public:
  Operation04Class();
  // The enemy starts one spot level easier to see.
  void CheckEvents() override;
  uint8_t spottingRaised = 0;

 protected:
  std::vector<uint8_t*> StateFlags() override;
};
class Operation05Class : public StoryOperationClass {
 public:
  Operation05Class();
};
class Operation06Class : public StoryOperationClass {
 public:
  Operation06Class();
};
class Operation07Class : public StoryOperationClass {
 public:
  Operation07Class();
};
class Operation08Class : public StoryOperationClass {
 public:
  Operation08Class();
};
class Operation09Class : public StoryOperationClass {
 public:
  Operation09Class();
};
// A winning side 0 gets ten more turns, both sides' waiting columns and new
// orders for the enemy.
class Operation10Class : public StoryOperationClass {
 public:
  Operation10Class();
  void CheckEvents() override;
  void OnPhaseStart() override;
  void ExtendBattle();
  uint8_t extensionCheckDone = 0;
  uint8_t extensionDone = 0;

 protected:
  std::vector<uint8_t*> StateFlags() override;
};
class Operation11Class : public StoryOperationClass {
 public:
  Operation11Class();
};
class Operation12Class : public StoryOperationClass {
 public:
  Operation12Class();
};
// Any enemy score during side 0's phase loses the campaign at once.
class Operation13Class : public StoryOperationClass {
 public:
  Operation13Class();
  void CheckEvents() override;
  uint8_t phase3Shown = 0;
  uint8_t phase7Shown = 0;
  uint8_t phase23Shown = 0;
  uint8_t earlyEndDone = 0;  // not saved: a loaded battle tests again

 protected:
  std::vector<uint8_t*> StateFlags() override;
};

class OperationPBEMClass : public OperationClass {
 public:
  OperationPBEMClass();
  void CheckEvents() override;
  void OnBattleFinished() override;
  // Side 1's undeployed units go on the last column.
  void PlaceStartingUnits() override;
};

class OperationSingleClass : public OperationClass {
 public:
  OperationSingleClass();
  void CheckEvents() override;
  void OnBattleFinished() override;
};

// The script of operation number 1 to 15; none outside.
sp<OperationClass> CreateOperationClass(int number);
// The bytes of the saved script state of operation `number` (1 to 15), -1
// for any other number; known without making the script, whose making
// starts a new battle.
int ScriptStateBytes(int number);
// The army music of a nation 0 to 3 (side 0's nation music outside).
int NationArmyMusic(int nation);
