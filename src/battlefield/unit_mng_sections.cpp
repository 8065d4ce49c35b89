// The unit section of save, turn and scenario files, and the unit manager's
// steps of the battle-state chain.
#include <unordered_map>
#include <unordered_set>

#include "battlefield/catalogue_unit.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "core/delegate.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "flow/load_mng.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "platform/platform.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {

// More records than this cannot stand in any list of a battle.
constexpr int kMaxUnits = 100000;

// The count and that many unit records, each read by `load`; the ids must
// differ. On a failure `read` is to be dropped.
bool ReadUnitRecords(FILE* in, bool (Unit::*load)(FILE*, std::string*), std::list<sp<Unit>>* read,
                     std::string* error) {
  int32_t n;
  // The comma expression stores the message first and then yields false, so each failing exit
  // fills `error` in one statement.
  if (!record_io::ReadInt(in, &n)) return *error = "unit section: the file ends early", false;
  // Checked before the loop, so a damaged count can't drive it: 100000 still passes, while 100001
  // or -1 fails.
  if (n < 0 || n > kMaxUnits) return *error = "unit section: bad unit count", false;
  std::unordered_set<int> ids;
  for (int i = 0; i < n; ++i) {
    sp<Unit> unit(new Unit);
    // `load` is a member pointer, which lets scenario and save records share this loop and its
    // duplicate check.
    if (!(unit.Get()->*load)(in, error)) return false;
    if (!ids.insert(unit->id).second) return *error = "unit section: a unit id twice", false;
    read->push_back(unit);
  }
  return true;
}

void ReportBadSection(const std::string& reason) {
  const std::string text = "ユニットの読み込みに失敗しました。(" + reason + ")";
  platform::ShowMessageBox(text.c_str(), "");
  ProgressMng::GetInstance()->RequestExit();
}

// Hands the open file on to the hex manager, which goes on from where the unit section stopped.
// Its fields are set before the delegate is queued, so the step finds them however soon it runs.
void QueueHexStep(FILE* file, bool save) {
  MapChipMng* map = MapChipMng::GetInstance();
  map->file = file;
  map->pending = 1;
  LoadingMng::GetInstance()->AddDelegate(
      Delegate<MapChipMng>::Create(map, save ? &MapChipMng::SaveStep : &MapChipMng::LoadStep));
}

}  // namespace

// Writes one total and then the records list by list, with no mark of which list a unit came from;
// PlaceLoaded works that out from the unit's own fields. The HQ, captain and leader lists are not
// written.
bool UnitMng::WriteSection(FILE* out) const {
  const std::list<sp<Unit>>* order[] = {&blueOnMap,      &blueDestroyed, &redOnMap,
                                        &reinforcements, &redDestroyed,  &retreatedUnits};
  int32_t n = 0;
  for (auto* list : order) n += static_cast<int32_t>(list->size());
  bool ok = record_io::WriteInt(out, n);
  for (auto* list : order) {
    // After the first failed write `ok` stays false and the short circuit skips every later Save.
    for (const sp<Unit>& unit : *list) ok = ok && unit->Save(out);
  }
  return ok;
}

void UnitMng::StartBattleChain(FILE* chainFile, bool save) {
  file = chainFile;
  // Despite its name this gates reading as well as writing: SaveStep and LoadSaveStep both return
  // at once while it is 0.
  savePending = 1;
  LoadingMng* loader = LoadingMng::GetInstance();
  loader->RaisePending();
  loader->AddDelegate(
      Delegate<UnitMng>::Create(this, save ? &UnitMng::SaveStep : &UnitMng::LoadSaveStep));
}

void UnitMng::SaveStep() {
  if (savePending == 0) return;
  LoadingMng::GetInstance()->sliceStart = platform::GetMicroseconds();
  WriteSection(file);
  QueueHexStep(file, true);
  savePending = 0;
}

// Sorts a read unit into its list. A scenario record is judged by its arrival turn alone; a saved
// one by its state flags, without looking at the arrival turn.
void UnitMng::PlaceLoaded(const sp<Unit>& unit, bool fromSave) {
  if (!fromSave) {
    if (unit->arrivalTurn != 0) {
      reinforcements.push_back(unit);
    } else {
      OnMapList(unit->side).push_back(unit);
      AddToKindLists(unit);
    }
    return;
  }
  // The order of the tests matters: a unit with both `retreated` set and `alive` 0 goes to
  // retreatedUnits, not to a destroyed list.
  if (unit->retreated != 0) {
    retreatedUnits.push_back(unit);
  } else if (unit->alive == 0) {
    // In a PBEM game a living unit goes on the map list even when it is not yet deployed;
    // otherwise it waits among the reinforcements.
    DestroyedList(unit->side).push_back(unit);
  } else if (unit->deployed != 0 || IsPBEMGame()) {
    OnMapList(unit->side).push_back(unit);
    AddToKindLists(unit);
  } else {
    reinforcements.push_back(unit);
  }
}

bool UnitMng::ReadScenarioSection(FILE* in, std::string* error) {
  std::list<sp<Unit>> read;
  if (!ReadUnitRecords(in, &Unit::LoadFromScenario, &read, error)) return false;
  // Placing starts only once every record has been read, so a bad last record leaves the manager's
  // lists as they were.
  for (const sp<Unit>& unit : read) PlaceLoaded(unit, false);
  return true;
}

bool UnitMng::ReadSaveSection(FILE* in, std::string* error) {
  std::list<sp<Unit>> read;
  if (!ReadUnitRecords(in, &Unit::Load, &read, error)) return false;
  for (const sp<Unit>& unit : read) PlaceLoaded(unit, true);
  return true;
}

void UnitMng::LoadScenarioStep() {
  if (savePending == 0) return;
  std::string error;
  if (!ReadScenarioSection(file, &error)) {
    Reset();
    ReportBadSection(error);
    return;
  }
  QueueHexStep(file, false);
  savePending = 0;
}

void UnitMng::LoadSaveStep() {
  if (savePending == 0) return;
  // Kept for FinishLoadStep, which picks its branches by this kind.
  loadKind = LoadMng::GetInstance()->loadKind;
  std::string error;
  if (!ReadSaveSection(file, &error)) {
    Reset();
    ReportBadSection(error);
    return;
  }
  QueueHexStep(file, false);
  savePending = 0;
}

namespace {

// A unit's hex, transport link and spotted units fit the battle: `find`
// gives the unit of an id, or none.
template <class Find>
bool UnitRefsFit(const Unit& unit, const Find& find, int columns, int rows, bool pbem,
                 std::string* error) {
  if (unit.deployed == 0 && unit.arrivalTurn == 0 && !pbem) return true;  // placed later
  // A saved column of -1.0 means no hex, and the size test is skipped. On a map 40 columns wide,
  // column 39 passes and 40 fails.
  if (unit.savedHexX != -1.0 && (unit.savedHexX >= columns || unit.savedHexY >= rows)) {
    return *error = "a unit stands outside the map", false;
  }
  if (unit.savedLinkPresent) {
    const Unit* other = find(unit.savedLinkId);
    if (other == nullptr) return *error = "a linked unit is missing", false;
    const bool carrier = unit.type->transportCapacity > 0;
    const bool otherCarrier = other->type->transportCapacity > 0;
    // A link must be mutual: if unit 7 names 12, then 12 must name 7, be on the same side, and
    // exactly one of the two must have transport capacity. A unit linked to itself fails too, as
    // both capacities are then the same.
    if (!other->savedLinkPresent || other->savedLinkId != unit.id || other->side != unit.side ||
        carrier == otherCarrier) {
      return *error = "a transport link does not match", false;
    }
  }
  for (const sp<searchmemory>& entry : unit.searchMemory) {
    if (find(entry->unitId) == nullptr) return *error = "a spotted unit is missing", false;
  }
  return true;
}

}  // namespace

bool UnitMng::CheckSaveSection(FILE* in, std::list<sp<Unit>>* read, std::string* error) {
  // The records are read into units of their own: the id counter they
  // draw from stays as it was.
  UnitMng* units = UnitMng::GetInstance();
  const int32_t nextIdBefore = units->nextId;
  const bool ok = ReadUnitRecords(in, &Unit::Load, read, error);
  // Put back whether or not the read succeeded.
  units->nextId = nextIdBefore;
  return ok;
}

bool UnitMng::CheckSavedUnitRefs(const std::list<sp<Unit>>& read, int columns, int rows, bool pbem,
                                 std::string* error) {
  std::unordered_map<int32_t, const Unit*> byId;
  // All ids are indexed before any check, since a link may name a later record. Destroyed and
  // retreated units are included, so a living unit that has spotted one still passes.
  for (const sp<Unit>& unit : read) byId[unit->id] = unit.Get();
  auto find = [&](int32_t id) -> const Unit* {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  };
  for (const sp<Unit>& unit : read) {
    // Destroyed and retreated units are not relinked.
    if (unit->retreated != 0 || unit->alive == 0) continue;
    if (!UnitRefsFit(*unit, find, columns, rows, pbem, error)) return false;
  }
  return true;
}

// Works in two passes, so a bad reference in the last unit is found before any unit has been
// relinked. The id index is dropped on both ways out.
bool UnitMng::RelinkAll(std::string* error) {
  BuildIdIndex();
  const bool pbem = IsPBEMGame();
  MapChipMng* map = MapChipMng::GetInstance();
  auto find = [&](int32_t id) -> const Unit* {
    auto it = idIndex.find(id);
    return it == idIndex.end() ? nullptr : it->second.Get();
  };
  auto check = [&](const sp<Unit>& unit) -> bool {
    if (!UnitRefsFit(*unit, find, map->ColumnCount(), map->RowCount(), pbem, error)) return false;
    // Repeats the exemption of UnitRefsFit: a unit still to be placed later has had no size test,
    // so its hex must not be looked up. For the others this also catches a position within the
    // map's size that has no hex.
    if (unit->savedHexX != -1.0 && (unit->deployed != 0 || unit->arrivalTurn != 0 || pbem) &&
        !map->GetChip(static_cast<int>(unit->savedHexX), static_cast<int>(unit->savedHexY))) {
      return *error = "a unit stands outside the map", false;
    }
    return true;
  };
  for (auto* list : {&blueOnMap, &redOnMap, &reinforcements}) {
    for (const sp<Unit>& unit : *list) {
      if (!check(unit)) {
        idIndex.clear();
        indexActive = false;
        return false;
      }
    }
  }
  for (auto* list : {&blueOnMap, &redOnMap, &reinforcements}) {
    for (const sp<Unit>& unit : *list) unit->Relink();
  }
  idIndex.clear();
  indexActive = false;
  return true;
}

namespace {

bool IsBattleSave(int kind) {
  return kind == 2 || kind == 6 || kind == 8;
}

void QueueCombatStep(FILE* file) {
  CombatMng* combats = CombatMng::GetInstance();
  combats->file = file;
  combats->savePending = 1;
  LoadingMng::GetInstance()->AddDelegate(
      Delegate<CombatMng>::Create(combats, &CombatMng::LoadStep));
}

// A scenario map read into an existing screen: the panels rebuild on it.
void RebuildWindows() {
  WindowMng* windows = WindowMng::GetInstance();
  windows->ClearHover();
  // A copy, so the loop stays valid if a Rebuild changes the manager's own list.
  const std::list<sp<Window>> panels = windows->windows;
  for (const sp<Window>& panel : panels) {
    if (panel) panel->Rebuild();
  }
}

}  // namespace

// Clears its gate first, so it runs once even when relinking fails. Kind 1 rebuilds the windows,
// creates the armies and builds the tactics screen; kinds 2, 6 and 8 queue the combat step and
// build the screen; other kinds only rebuild the windows.
void UnitMng::FinishLoadStep() {
  if (postLoadPending == 0) return;
  postLoadPending = 0;
  std::string error;
  if (!RelinkAll(&error)) {
    Reset();
    ReportBadSection(error);
    return;
  }
  if (IsBattleSave(loadKind)) {
    QueueCombatStep(file);
  } else {
    RebuildWindows();
  }
  if (loadKind == 1) {
    if (IsPBEMGame()) {
      CreatePBEMArmies();
    } else {
      CreateFromFormations();
    }
    // Comes after the armies are created, so the operation finds their units in place.
    if (sp<OperationClass> operation = OperationMng::GetInstance()->GetOperation()) {
      operation->PlaceStartingUnits();
    }
    LoadingMng::GetInstance()->LowerPending();
  }
  WindowMng* windows = WindowMng::GetInstance();
  if (loadKind == 1 || IsBattleSave(loadKind)) windows->BuildTacticsScreen();
  if (windows->hexWindow == nullptr && !IsTacticsScene()) return;
  // Left to the end, when units are relinked and a scenario's armies exist; skipped when there is
  // neither a hex window nor a tactics scene.
  LOSMng::GetInstance()->AddAllUnitSight();
}
