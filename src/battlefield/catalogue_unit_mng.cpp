/*
 * Turns the rows of the unit table into catalogue types held in a map by numeric id, and answers
 * lookups from it. The loader job waits for the weapon table, passes the price row to the
 * formation manager, then sends each later row through ParseLine into the map. When the read ends,
 * the unit manager is reset. Lookups hand out raw pointers to types the map holds, so they must
 * not be kept across a reload.
 */
#include "battlefield/catalogue_unit_mng.h"

#include <vector>

#include "battlefield/magic_mng.h"
#include "battlefield/table_line.h"
#include "battlefield/unit_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "platform/platform.h"

namespace {

// Rows may be longer, as extra columns are ignored. The role column is never read, because the
// kind of unit comes from the id.
constexpr size_t kUnitFields = 24;
constexpr const char* kHeader =
    "id,name,role,men,move,experience,front,side,rear,transportCapacity,transportCost,size,cost,"
    "weaponA,weaponB,researchPoints,field1,field2,field3,field4,field5,telepath,closedTransport,"
    "firingArc";

// Columns 4 to 16 (men ... researchPoints) as read, before the checks.
struct NumberColumns {
  int men, movePoints, experience, front, side, rear, capacity, transportCost, size, cost, weaponA,
      weaponB, researchPoints;
};

// Size must be 0 to 5 and men at least 1. Weapon ids are not judged here but by the lookup in
// ParseLine.
bool CheckNumbers(const NumberColumns& n, std::string* error, const std::string& idText) {
  if (n.men < 1 || n.size < 0 || n.size > 5 || n.movePoints < 0 || n.cost < 0 || n.front < 0 ||
      n.side < 0 || n.rear < 0 || n.capacity < 0 || n.transportCost < 0) {
    *error = "ユニットID = " + idText + " の値が不正です。";
    return false;
  }
  return true;
}

}  // namespace

// The first call constructs the manager, which queues the read, so the map stays empty until the
// loader has run.
CatalogueUnitMng* CatalogueUnitMng::GetInstance() {
  static CatalogueUnitMng instance;
  return &instance;
}

CatalogueUnitMng::CatalogueUnitMng() : TableLoader("unitdata.csv", kHeader) {
  StartLoad();
}

void CatalogueUnitMng::StartLoad() {
  units.clear();
  BeginRead();
}

void CatalogueUnitMng::Reload() {
  AbandonTableRead(&loading, &file, lineBuffer);
  StartLoad();
}

bool CatalogueUnitMng::ReadyToRead() const {
  // Read any earlier, rows naming a weapon not yet loaded would be refused.
  return MagicMng::GetInstance()->loading == 0;
}

void CatalogueUnitMng::ReadAfterHeader() {
  TableFaults::LineGuard guard(&faults);  // the price row
  std::string error;
  // The price row must be consumed here, or ReadEntry would take it for a unit.
  if (platform::FileReadLine(lineBuffer, sizeof lineBuffer, file) >= 0 &&
      !FormationMng::GetInstance()->ParsePriceRow(lineBuffer, &error)) {
    ReportTableError(error);
  }
}

void CatalogueUnitMng::FinishRead() {
  // The units point at the old types, which are gone now.
  UnitMng::GetInstance()->Reset();
}

void CatalogueUnitMng::ReadEntry() {
  sp<CatalogueUnit> unit(new CatalogueUnit);
  std::string error;
  if (!ParseLine(lineBuffer, unit.Get(), &error)) {
    // An empty message means the weapon lookup has already reported the fault.
    if (!error.empty()) ReportTableError(error);
    return;
  }
  // With a duplicate id, emplace keeps the earlier type and the new one is dropped.
  if (!units.emplace(unit->id, unit).second) {
    ReportTableError("ユニットのID = " + SplitTableFields(lineBuffer)[0] + " が重複しました。");
  }
}

bool CatalogueUnitMng::ParseLine(const char* line, CatalogueUnit* unit, std::string* error) {
  const std::vector<std::string> f = SplitTableFields(line);
  // DecodeId writes into the unit before the other checks run, so after a failure the caller
  // should discard it, as ReadEntry does.
  if (f.empty() || !unit->DecodeId(f[0])) {
    *error = !f.empty() && f[0].size() != 7 ? "ユニットIDは7桁でなければいけません。"
                                            : "ユニットIDが不正です。";
    return false;
  }
  const std::string& idText = f[0];
  if (f.size() < kUnitFields) {
    *error = "ユニットID = " + idText + " の列が足りません。";
    return false;
  }
  const NumberColumns n{TableInt(f[3]),  TableInt(f[4]),  TableInt(f[5]),  TableInt(f[6]),
                        TableInt(f[7]),  TableInt(f[8]),  TableInt(f[9]),  TableInt(f[10]),
                        TableInt(f[11]), TableInt(f[12]), TableInt(f[13]), TableInt(f[14]),
                        TableInt(f[15])};
  if (!CheckNumbers(n, error, idText)) return false;
  uint8_t fields = 0;
  for (size_t column = 16; column <= 20; ++column) {
    const int field = TableInt(f[column]);
    if (field < 0 || field > 8) {
      *error = "ユニットID = " + idText + " の研究分野が不正です。";
      return false;
    }
    // Fields 1 to 8 become bits 0 to 7 and 0 means none: fields 3 and 5 give 4 + 16 = 20. Repeats
    // change nothing.
    if (field > 0) fields |= static_cast<uint8_t>(1 << (field - 1));
  }
  uint8_t features = 0;
  for (size_t column = 21; column <= 23; ++column) {
    // Columns 21, 22 and 23 give 1, 2 and 4, matching the telepath, closed transport and firing
    // arc constants, so column order matters.
    if (TableInt(f[column]) != 0) features |= static_cast<uint8_t>(1 << (column - 21));
  }
  // A weapon the weapon table lacks is reported by the lookup itself.
  MagicMng* magic = MagicMng::GetInstance();
  Magic* weaponA = magic->FindMagic(n.weaponA);
  Magic* weaponB = magic->FindMagic(n.weaponB);
  if ((n.weaponA != 0 && weaponA == nullptr) || (n.weaponB != 0 && weaponB == nullptr)) {
    error->clear();
    return false;
  }
  unit->id = TableInt(idText);
  unit->name = f[1];
  unit->men = n.men;
  unit->movePoints = n.movePoints;
  unit->experience = n.experience;
  unit->frontDefence = n.front;
  unit->sideDefence = n.side;
  unit->rearDefence = n.rear;
  unit->transportCapacity = n.capacity;
  unit->transportCost = n.transportCost;
  unit->size = n.size;
  unit->cost = n.cost;
  unit->weaponA = weaponA;
  unit->weaponB = weaponB;
  unit->researchPoints = n.researchPoints;
  unit->researchFields = fields;
  unit->features = features;
  return true;
}

CatalogueUnit* CatalogueUnitMng::FindCatalogueUnit(int id) {
  auto it = units.find(id);
  if (it != units.end()) return it->second.Get();
  ReportTableError("ID = " + std::to_string(id) + " のユニットが見つかりませんでした。");
  return nullptr;
}

CatalogueUnit* CatalogueUnitMng::TryFindCatalogueUnit(int id) {
  auto it = units.find(id);
  return it != units.end() ? it->second.Get() : nullptr;
}
