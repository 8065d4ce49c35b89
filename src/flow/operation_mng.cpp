#include "flow/operation_mng.h"

// Minimal bodies; the operation manager proper replaces them.
OperationMng* OperationMng::GetInstance() {
  static OperationMng instance;
  return &instance;
}

OperationMng::OperationMng() = default;
OperationMng::~OperationMng() = default;
