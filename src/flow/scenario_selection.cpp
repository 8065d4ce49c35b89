/*
 * Holds the program's one scenario selection and moves it to and from a file as a single section:
 * scenario name, army, unit definitions, weapon definitions, in that order. Save refreshes the
 * definition members from the local tables and writes from those copies. Load and CheckSection
 * both go through ReadSection, which fills a temporary Section; Load then takes it over and
 * compares the definitions with the local tables, while CheckSection drops it. Save and
 * ReadSection must change together, since fields are told apart by their position alone.
 */
#include "flow/scenario_selection.h"

#include <cstring>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic.h"
#include "battlefield/magic_mng.h"
#include "battlefield/record_io.h"
#include "core/bounded_read.h"
#include "core/progress_mng.h"
#include "flow/formation.h"
#include "flow/formation_mng.h"
#include "flow/load_mng.h"
#include "platform/platform.h"

namespace {

constexpr int kFormationRecordBytes = 16;
constexpr int kMagicRecordInts = 6;
constexpr int kUnitEntryBytes = 4 + kArmyRecordBytes;
// A weapon entry is its map key followed by the six integers of the record: 4 + 4 * 6 = 28 bytes.
constexpr int kMagicEntryBytes = 4 + 4 * kMagicRecordInts;

int WeaponId(const Magic* weapon) {
  return weapon != nullptr ? weapon->id : 0;
}

// Walks both maps in step, which works because std::map iterates in key order. The sizes are
// compared first: the loop tests only `b` for its end, so a shorter `mine` would let `a` run past
// its own. A null entry on either side makes the tables differ.
template <class T, class Same>
bool SameTables(const std::map<int, sp<T>>& mine, const std::map<int, sp<T>>& theirs, Same same) {
  if (mine.size() != theirs.size()) return false;
  auto a = mine.begin();
  for (auto b = theirs.begin(); b != theirs.end(); ++a, ++b) {
    if (a->first != b->first || !a->second || !b->second) return false;
    if (!same(*a->second, *b->second)) return false;
  }
  return true;
}

// Makes new objects, so the result does not share its entries with the table. Null entries are
// left out, so the size of the result is also the number of records Save can write from it.
template <class T>
std::map<int, sp<T>> CopyTable(const std::map<int, sp<T>>& table) {
  std::map<int, sp<T>> copy;
  for (const auto& [key, entry] : table) {
    if (entry) copy[key] = sp<T>(new T(*entry));
  }
  return copy;
}

// Takes the integers in the order Save writes them after the key: id, damage, penetration, shots,
// range, accuracy.
bool ReadMagic(FILE* file, Magic* magic, std::string* error) {
  using namespace record_io;
  int32_t v[kMagicRecordInts];
  for (int32_t& value : v) {
    if (!ReadInt(file, &value)) {
      *error = "scenario section: the file ends in a weapon definition";
      return false;
    }
  }
  // The copy serves only the comparison: an id of the local table is taken
  // as it stands; any other must at least be a weapon id.
  if (!MagicMng::DecodeMagicId(magic, std::to_string(v[0])) &&
      MagicMng::GetInstance()->magics.count(v[0]) == 0) {
    *error = "scenario section: bad weapon id " + std::to_string(v[0]);
    return false;
  }
  // Set after DecodeMagicId, which was handed the same object, so that the values from the file
  // are the ones that stand.
  magic->id = v[0];
  magic->damage = v[1];
  magic->penetration = v[2];
  magic->shots = v[3];
  magic->range = v[4];
  magic->accuracy = v[5];
  return true;
}

}  // namespace

struct ScenarioSelection::Section {
  std::string scenarioName;
  std::map<int, sp<Formation>> armyList;
  std::map<int, sp<CatalogueUnit>> unitDefinitions;
  std::map<int, sp<Magic>> magicDefinitions;
};

ScenarioSelection* ScenarioSelection::GetInstance() {
  static ScenarioSelection instance;
  return &instance;
}

ScenarioSelection::~ScenarioSelection() = default;

// Replaces whatever army was held here. The map is copied before the manager's is cleared, as the
// clearing would otherwise lose the army.
void ScenarioSelection::TakeFormations() {
  FormationMng* formations = FormationMng::GetInstance();
  armyList = formations->formations;
  formations->formations.clear();
}

// `armyList` is not emptied, so the army is listed in both places afterwards.
void ScenarioSelection::ReturnFormations() {
  FormationMng::GetInstance()->formations = armyList;
}

// Weapons go through WeaponId, where none counts as 0: two units without a second weapon agree on
// it, while none against a weapon with id 5 is a difference.
bool IsSameUnitDefinition(const CatalogueUnit& a, const CatalogueUnit& b) {
  return a.id == b.id && a.researchPoints == b.researchPoints && a.men == b.men &&
         a.experience == b.experience && a.cost == b.cost && a.frontDefence == b.frontDefence &&
         a.sideDefence == b.sideDefence && a.rearDefence == b.rearDefence &&
         a.movePoints == b.movePoints && a.size == b.size &&
         a.transportCapacity == b.transportCapacity && a.transportCost == b.transportCost &&
         WeaponId(a.weaponA) == WeaponId(b.weaponA) && WeaponId(a.weaponB) == WeaponId(b.weaponB) &&
         a.researchFields == b.researchFields && a.features == b.features;
}

bool IsSameMagicDefinition(const Magic& a, const Magic& b) {
  return a.id == b.id && a.damage == b.damage && a.penetration == b.penetration &&
         a.shots == b.shots && a.range == b.range && a.accuracy == b.accuracy;
}

// Means something only after Save or Load has filled `unitDefinitions`; while that is empty, only
// an empty local table matches.
bool ScenarioSelection::MatchesUnitDefinitions() const {
  return SameTables(CatalogueUnitMng::GetInstance()->units, unitDefinitions, IsSameUnitDefinition);
}

bool ScenarioSelection::MatchesMagicDefinitions() const {
  return SameTables(MagicMng::GetInstance()->magics, magicDefinitions, IsSameMagicDefinition);
}

// The definition members are replaced even when a write fails later. After the first failed write
// `ok` stays false and nothing more is written, but the bytes already in the file remain.
bool ScenarioSelection::Save(FILE* file) {
  using namespace record_io;
  unitDefinitions = CopyTable(CatalogueUnitMng::GetInstance()->units);
  magicDefinitions = CopyTable(MagicMng::GetInstance()->magics);
  // The length leaves out the closing zero byte, which is written all the same: a name of 5 bytes
  // gives the number 5 and then 6 bytes. No scenario gives 0 and a lone zero byte.
  bool ok = WriteInt(file, static_cast<int32_t>(scenarioName.size())) &&
            std::fwrite(scenarioName.c_str(), 1, scenarioName.size() + 1, file) ==
                scenarioName.size() + 1;
  // Only lines that are present count, because the loop below skips null entries and the reader
  // expects exactly as many records as announced.
  int32_t lines = 0;
  for (const auto& entry : armyList) lines += entry.second ? 1 : 0;
  ok = ok && WriteInt(file, lines);
  for (const auto& entry : armyList) {
    if (!ok) break;
    if (entry.second) ok = entry.second->Save(file);
  }
  ok = ok && WriteInt(file, static_cast<int32_t>(unitDefinitions.size()));
  for (const auto& [id, unit] : unitDefinitions) {
    if (!ok) break;
    ok = WriteInt(file, id) && unit->Save(file);
  }
  ok = ok && WriteInt(file, static_cast<int32_t>(magicDefinitions.size()));
  for (const auto& [id, magic] : magicDefinitions) {
    if (!ok) break;
    ok = WriteInt(file, id) && WriteInt(file, magic->id) && WriteInt(file, magic->damage) &&
         WriteInt(file, magic->penetration) && WriteInt(file, magic->shots) &&
         WriteInt(file, magic->range) && WriteInt(file, magic->accuracy);
  }
  return ok;
}

// `error` must point to an empty string: the unit loop uses its emptiness to see whether a reason
// has been given yet. On failure `section` may be half filled, so callers must not use it.
bool ScenarioSelection::ReadSection(FILE* file, Section* section, std::string* error) {
  using namespace record_io;
  int32_t length = 0;
  if (!ReadInt(file, &length)) {
    *error = "scenario section: the file ends early";
    return false;
  }
  // Checked before anything is read into `name`: the longest length, 259, needs 260 bytes with the
  // closing zero, exactly the size of the buffer.
  if (length < 0 || length > kMaxScenarioNameLength || length + 1LL > BytesLeft(file)) {
    *error = "scenario section: damaged scenario name length";
    return false;
  }
  char name[kMaxScenarioNameLength + 1];
  if (std::fread(name, 1, static_cast<size_t>(length) + 1, file) !=
          static_cast<size_t>(length) + 1 ||
      name[length] != '\0') {
    *error = "scenario section: damaged scenario name";
    return false;
  }
  section->scenarioName.assign(name, static_cast<size_t>(length));
  // None chosen is empty; any other name must stay inside its folder.
  // Only play-by-e-mail files carry the section; none chosen travels empty.
  std::string reason;
  if (!section->scenarioName.empty() &&
      !IsPlainScenarioName(section->scenarioName, "data\\pbemscenario", &reason)) {
    *error = "scenario section: " + reason;
    return false;
  }

  int32_t count = 0;
  // This count and the two below are checked against the file before their loops start creating
  // objects, so a damaged number is refused at once.
  if (!ReadInt(file, &count) || !CountFits(file, count, kFormationRecordBytes)) {
    *error = "scenario section: damaged army count";
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    sp<Formation> line(new Formation);
    if (!line->Load(file, error)) return false;
    // The key is not stored for army lines but taken from the unit. For a repeated id emplace
    // keeps the first line, and the later one is read past and dropped.
    section->armyList.emplace(line->unit.Id(), line);
  }

  if (!ReadInt(file, &count) || !CountFits(file, count, kUnitEntryBytes)) {
    *error = "scenario section: damaged unit definition count";
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t key = 0;
    sp<CatalogueUnit> unit(new CatalogueUnit);
    if (!ReadInt(file, &key) || !unit->Load(file, error)) {
      // Fills in a reason only when unit->Load has not left its own, as when the key itself could
      // not be read.
      if (error->empty()) *error = "scenario section: the file ends in a unit definition";
      return false;
    }
    // The id is in the file twice, as key and inside the record. They must agree, since SameTables
    // pairs entries by key.
    if (key != unit->id) {
      *error = "scenario section: a unit definition is filed under another id";
      return false;
    }
    section->unitDefinitions.emplace(key, unit);
  }

  if (!ReadInt(file, &count) || !CountFits(file, count, kMagicEntryBytes)) {
    *error = "scenario section: damaged weapon definition count";
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t key = 0;
    sp<Magic> magic(new Magic);
    if (!ReadInt(file, &key)) {
      *error = "scenario section: the file ends in a weapon definition";
      return false;
    }
    if (!ReadMagic(file, magic.Get(), error)) return false;
    if (key != magic->id) {
      *error = "scenario section: a weapon definition is filed under another id";
      return false;
    }
    section->magicDefinitions.emplace(key, magic);
  }
  return true;
}

// Reads with a `reason` of its own because `error` may be null and ReadSection writes through its
// pointer unchecked.
bool ScenarioSelection::Load(FILE* file, std::string* error) {
  Section section;
  std::string reason;
  if (!ReadSection(file, &section, &reason)) {
    if (error != nullptr) *error = reason;
    return false;
  }
  // Reached only with a section read to its end, so the four members always change together.
  scenarioName = section.scenarioName;
  armyList = section.armyList;
  unitDefinitions = section.unitDefinitions;
  magicDefinitions = section.magicDefinitions;
  // Both players must play by the same tables: the game cannot go on with
  // other definitions, and both differences are told, units first.
  if (!MatchesUnitDefinitions()) {
    platform::ShowMessageBox(
        "ユニット定義が異なっています。unitdata.csvは同じものを使用してください。", "");
    ProgressMng::GetInstance()->RequestExit();
  }
  if (!MatchesMagicDefinitions()) {
    platform::ShowMessageBox(
        "魔法定義が異なっています。magicdata.csvは同じものを使用してください。", "");
    ProgressMng::GetInstance()->RequestExit();
  }
  // True even when definitions differ: the section itself was valid and has been taken over, and
  // the exit is only requested.
  return true;
}

// Applies the same checks as Load but does not compare definitions. On success the file stands
// just behind the section, ready for what follows it.
bool ScenarioSelection::CheckSection(FILE* file, std::string* error) {
  Section section;
  std::string reason;
  if (ReadSection(file, &section, &reason)) return true;
  if (error != nullptr) *error = reason;
  return false;
}
