// Minimal for now: only the members that the frame loop, the loader, the
// effect records and the operation manager call. The scripts come with their
// own work.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/sp.h"

// The script of the running operation.
class OperationClass {
 public:
  // A new script starts a new battle state: units, operation and sight reset.
  OperationClass();
  virtual ~OperationClass();
  virtual void CheckEvents();
  virtual void OnBattleFinished();
  // The event flags; false when the file fails (minimal: the one flag every
  // script has).
  virtual bool SaveState(FILE* file) const;
  virtual bool LoadState(FILE* file);
  virtual void OnPhaseStart();
  // Puts side 0's units that are not deployed yet on the first column, one
  // row after the other (the play-by-e-mail script overrides it).
  virtual void PlaceStartingUnits();

  uint8_t finishHandled = 0;
  int32_t operationNumber = 0;
  uint8_t openingShown = 0;
};

// Minimal: the script of operation number 1 to 15 (none outside), until the
// scripts themselves exist.
sp<OperationClass> CreateOperationClass(int number);
