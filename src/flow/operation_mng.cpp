#include "flow/operation_mng.h"

#include "flow/operation_class.h"

OperationMng* OperationMng::GetInstance() {
  static OperationMng instance;
  return &instance;
}

OperationMng::OperationMng() = default;
OperationMng::~OperationMng() = default;

void OperationMng::SwitchArmyBGM() {}
