#include "flow/operation_class.h"

OperationClass::~OperationClass() = default;
void OperationClass::CheckEvents() {}
void OperationClass::OnBattleFinished() {}
