// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

// The script of the running operation.
class OperationClass {
 public:
  virtual ~OperationClass();
  virtual void CheckEvents();
  virtual void OnBattleFinished();
};
