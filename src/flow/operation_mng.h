// The battle in progress: its phases and the side to move, the running
// operation script, the weather, the army music, the scores, the reward
// bases and grade, and the operation section of save and turn files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/sp.h"

class OperationClass;

class OperationMng {
 public:
  static OperationMng* GetInstance();
  virtual ~OperationMng();

  void Reset();
  // Ends the phase: the other side moves, and units, mist and sight are
  // refreshed for it.
  void NextPhase();
  // Queues the other side's army music.
  void SwitchArmyBGM();
  void RefreshScores();
  bool IsDeploymentValidForSide(int side);
  void FinishDeploymentForSide(int side);
  sp<OperationClass> GetOperation() const { return operation; }
  // "最高" .. "劣悪" for visibility 1 to 5; "" otherwise.
  const char* GetVisibilityText() const;
  // The operation that follows the current story step (2 to 13).
  int GetOperationNumberForStep() const;

  // The result (operation_result.cpp). The share of side 0, 0 to 1: its
  // share of the surviving value, averaged with its share of the objective
  // points once any are scored; 0.5 when neither side kept anything.
  double CalcShare() const;
  // Stores in `grade` the grade 1 (best) to 7 for `side` (any side but 0 is
  // side 1).
  void CalcGrade(int side);
  // Side 0's grade for a share: each threshold belongs to the better grade.
  static int GradeOfShare(double share);
  // The points side 0 earned: from 750 to 1250 and from 112 to 187.
  int CalcResearchReward() const;
  int CalcFormationReward() const;
  // The victory, draw or defeat jingle of `grade`.
  int GetResultJingle() const;

  // The operation section. Save is false on a write error. Load is false,
  // with nothing of the section kept, when the file ends early, names no
  // operation script or holds script flags other than 0 or 1.
  bool Save(FILE* file) const;
  bool Load(FILE* file);
  // The section as it stands in a file, read without applying anything.
  struct SavedOperation {
    int32_t number = 0;
    std::vector<uint8_t> flags;  // the script state
    int32_t phaseLimit = 0, phase = 0, sideToMove = 0, visibility = 0;
    int32_t blueScore = 0, redScore = 0, battleFinished = 0;
    uint8_t deploying = 0;
    int32_t researchRewardBase = 0, formationRewardBase = 0;
  };
  static bool ReadSaved(FILE* file, SavedOperation* saved);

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
  // Not saved: the battle came finished in a turn file, its result written
  // by the other player's last phase; finishing it writes no further turn.
  uint8_t resultReceived = 0;

 private:
  OperationMng();
};
