// Minimal for now: only the members that the frame loop, the loader, the
// effect records and the drawing of hexes call. The rest of the class comes
// with its own work.
#pragma once

#include <cstdint>

#include "core/sp.h"

class OperationClass;

// The battle in progress.
class OperationMng {
 public:
  static OperationMng* GetInstance();
  virtual ~OperationMng();

  sp<OperationClass> GetOperation() const { return operation; }
  // Queues the other side's army music (minimal: does nothing yet).
  void SwitchArmyBGM();

  int32_t phaseLimit = 0;
  int32_t phase = 0;
  int32_t sideToMove = 2;
  sp<OperationClass> operation;
  int32_t visibility = 3;
  int32_t armyBGM[2] = {0, 0};
  int32_t blueScore = 0;
  int32_t redScore = 0;
  int32_t researchRewardBase = 1000;
  int32_t formationRewardBase = 150;
  int32_t grade = 0;
  int32_t battleFinished = 0;
  uint8_t deploying = 1;  // the deployment phase runs

 private:
  OperationMng();
};
