// The battle in progress. Minimal for now: only the state that the drawing
// of hexes reads; the phases, scripts and scores come with the operations.
#pragma once

#include <cstdint>

class OperationMng {
 public:
  static OperationMng* GetInstance();
  virtual ~OperationMng();

  int32_t phase = 0;
  uint8_t deploying = 1;  // the deployment phase runs

 private:
  OperationMng();
};
