#include "flow/operation_class.h"

#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "flow/operation_mng.h"

OperationClass::OperationClass() {
  UnitMng::GetInstance()->Reset();
  OperationMng::GetInstance()->Reset();
  LOSMng::GetInstance()->Clear();
}

OperationClass::~OperationClass() = default;
void OperationClass::CheckEvents() {}
void OperationClass::OnBattleFinished() {}
void OperationClass::OnPhaseStart() {}

bool OperationClass::SaveState(FILE* file) const {
  return record_io::WriteByte(file, openingShown);
}

bool OperationClass::LoadState(FILE* file) {
  return record_io::ReadByte(file, &openingShown);
}

sp<OperationClass> CreateOperationClass(int number) {
  if (number < 1 || number > 15) return sp<OperationClass>();
  sp<OperationClass> script(new OperationClass);
  script->operationNumber = number;
  return script;
}

void OperationClass::PlaceStartingUnits() {
  MapChipMng* map = MapChipMng::GetInstance();
  const int rows = map->RowCount();
  if (rows <= 0) return;
  int row = 0;
  for (const sp<Unit>& unit : UnitMng::GetInstance()->blueOnMap) {
    if (unit->deployed != 0) continue;
    if (MapChip* hex = map->GetChip(0, row).Get()) unit->PlaceOnHex(hex);
    row = (row + 1) % rows;
  }
}
