/*
 * Writes an effect to a save file as one flat record and reads it back in two stages. The first
 * stage parses the bytes into a plain SavedEffectRecord that holds only ids and positions; the
 * second, Adopt, turns those into units, hexes and weapons. Load runs both, while CheckRecord
 * stops after the first and compares the ids with the file being loaded. The writer and the reader
 * share no layout table, so a field added, dropped or moved in one needs the same change in the
 * other.
 */
#include "combat/effect.h"

#include <cmath>

#include "battlefield/magic.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/log.h"
#include "core/bounded_read.h"
#include "media/graph_mng.h"
#include "media/sound_mng.h"
#include "ui/object.h"

namespace {

// The least bytes one entry takes in the file, given to CountFits before any entry is read. A hex
// is two doubles; a result set with no destroyed units is 28 bytes: picture, sound, x, y and the
// unit count.
constexpr int64_t kHexBytes = 16;
constexpr int64_t kMinResultSetBytes = 4 + 4 + 8 + 8 + 4;
constexpr int64_t kMinLogLineBytes = 4;

// Counts the entries that are not null. The loops in Save skip the same entries, so the count
// written ahead of a list matches what follows it; otherwise the reader would take later fields
// for list entries.
template <class List>
int32_t CountSet(const List& list) {
  int32_t count = 0;
  for (const auto& entry : list) {
    if (entry != nullptr) ++count;
  }
  return count;
}

void WriteHex(FILE* file, const MapChip* hex) {
  record_io::WriteDouble(file, hex->column);
  record_io::WriteDouble(file, hex->row);
}

bool ReadHex(FILE* file, SavedHexPosition* hex) {
  return record_io::ReadDouble(file, &hex->column) && record_io::ReadDouble(file, &hex->row);
}

// The value follows only when the flag byte is not zero. An absent value is still a successful
// read and leaves *value as it was.
bool ReadOptionalInt(FILE* file, bool* present, int32_t* value) {
  uint8_t flag = 0;
  if (!record_io::ReadByte(file, &flag)) return false;
  *present = flag != 0;
  return !*present || record_io::ReadInt(file, value);
}

Unit* ResolveUnit(int32_t id) {
  return UnitMng::GetInstance()->FindUnitById(id).Get();
}

bool ReadResultSet(FILE* file, SavedResultSet* set) {
  using namespace record_io;
  int32_t count = 0;
  if (!ReadInt(file, &set->picture) || !ReadInt(file, &set->sound) || !ReadDouble(file, &set->x) ||
      !ReadDouble(file, &set->y) || !ReadInt(file, &count) || !CountFits(file, count, 4)) {
    return false;
  }
  // The replay shows the picture and plays the sound by these indices.
  if (set->picture < 0 || set->picture >= kPictureCount || set->sound < 0 ||
      set->sound >= kShotResultSoundCount) {
    return false;
  }
  // Ids are kept unresolved here; with two of them the set takes 28 + 2 * 4 = 36 bytes.
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    if (!ReadInt(file, &id)) return false;
    set->unitIds.push_back(id);
  }
  return true;
}

}  // namespace

// The handles of the unit, hex and shot object that effects name, made here
// where the three types are whole.
template <class T>
void Observed<T>::Set(T* object) {
  observed_ = wp<T>::OfOwned(object);
  // The plain pointer is kept only when OfOwned gave no weak pointer for a real object, so the two
  // members are not both set.
  unowned_ = object != nullptr && !observed_ ? object : nullptr;
}

// Set is defined in this source file, so other files can link it only for the types instantiated
// here; a handle to a further type needs its own line.
template class Observed<Unit>;
template class Observed<MapChip>;
template class Observed<Object>;

MapChip* ResolveSavedHex(double column, double row) {
  MapChipMng* chips = MapChipMng::GetInstance();
  if (!std::isfinite(column) || !std::isfinite(row)) return nullptr;
  if (column != std::floor(column) || row != std::floor(row)) return nullptr;
  // Must come before the casts below, because converting a double outside the range of int is
  // undefined. The 100 limit holds even if the map reports more columns or rows.
  if (column < 0 || row < 0 || column >= chips->ColumnCount() || row >= chips->RowCount() ||
      column >= 100 || row >= 100) {
    return nullptr;
  }
  return chips->GetChip(static_cast<int>(column), static_cast<int>(row)).Get();
}

Effect::Effect() = default;

Effect::~Effect() = default;

void Effect::Apply() {}

void Effect::Release() {}

void Effect::AddCombatResultSet(int picture, int sound, double x, double y,
                                const std::list<Unit*>& units) {
  auto* set = new CombatResultSet;
  set->picture = picture;
  set->sound = sound;
  set->x = x;
  set->y = y;
  set->destroyedUnits.assign(units.begin(), units.end());
  resultSets.push_back(sp<CombatResultSet>(set));
}

// An effect with nothing attached takes 49 bytes: type id 4, value 8, param 4, flag 1, point 16,
// four presence bytes and three list counts of 4. kEmptyEffectRecordBytes has to follow any change
// to this.
void Effect::Save(FILE* file) const {
  using namespace record_io;
  WriteInt(file, typeId);
  WriteDouble(file, value);
  WriteInt(file, param);
  WriteByte(file, flag);
  WriteDouble(file, point.x);
  WriteDouble(file, point.y);
  WriteByte(file, hex != nullptr);
  if (hex != nullptr) WriteHex(file, hex);
  WriteByte(file, unit != nullptr);
  if (unit != nullptr) WriteInt(file, unit->id);
  WriteByte(file, secondUnit != nullptr);
  if (secondUnit != nullptr) WriteInt(file, secondUnit->id);
  WriteByte(file, magic != nullptr);
  if (magic != nullptr) WriteInt(file, magic->id);
  // Empty entries are left out, and the counts say so.
  WriteInt(file, CountSet(route));
  for (const MapChip* step : route) {
    if (step != nullptr) WriteHex(file, step);
  }
  WriteInt(file, CountSet(resultSets));
  for (const sp<CombatResultSet>& set : resultSets) {
    if (!set) continue;
    WriteInt(file, set->picture);
    WriteInt(file, set->sound);
    WriteDouble(file, set->x);
    WriteDouble(file, set->y);
    WriteInt(file, CountSet(set->destroyedUnits));
    // A handle that has become null is passed over: of three units with one gone, the count is 2
    // and two ids follow.
    for (const Unit* destroyed : set->destroyedUnits) {
      if (destroyed != nullptr) WriteInt(file, destroyed->id);
    }
  }
  WriteInt(file, CountSet(logLines));
  for (const sp<LogList>& line : logLines) {
    if (line) line->Save(file);
  }
}

// Appends to the lists without clearing them, so it expects a fresh record. The type id must
// already have been read. On false the record may be partly filled and the file position is
// somewhere inside it.
bool ReadEffectRecord(FILE* file, SavedEffectRecord* record, bool refuseUnknownLogKinds) {
  using namespace record_io;
  SavedEffectRecord& r = *record;
  uint8_t hasHex = 0;
  // The && chain fixes the reading order and stops at the first failure; hasHex has to be read
  // before the test that decides whether a position follows.
  if (!ReadDouble(file, &r.value) || !ReadInt(file, &r.param) || !ReadByte(file, &r.flag) ||
      !ReadDouble(file, &r.point.x) || !ReadDouble(file, &r.point.y) || !ReadByte(file, &hasHex) ||
      (hasHex != 0 && !ReadHex(file, &r.hex)) || !ReadOptionalInt(file, &r.hasUnit, &r.unitId) ||
      !ReadOptionalInt(file, &r.hasSecond, &r.secondId) ||
      !ReadOptionalInt(file, &r.hasMagic, &r.magicId)) {
    return false;
  }
  r.hasHex = hasHex != 0;
  int32_t count = 0;
  if (!ReadInt(file, &count) || !CountFits(file, count, kHexBytes)) return false;
  for (int32_t i = 0; i < count; ++i) {
    r.route.emplace_back();
    if (!ReadHex(file, &r.route.back())) return false;
  }
  if (!ReadInt(file, &count) || !CountFits(file, count, kMinResultSetBytes)) return false;
  for (int32_t i = 0; i < count; ++i) {
    r.resultSets.emplace_back();
    if (!ReadResultSet(file, &r.resultSets.back())) return false;
  }
  if (!ReadInt(file, &count) || !CountFits(file, count, kMinLogLineBytes)) return false;
  for (int32_t i = 0; i < count; ++i) {
    r.logLines.emplace_back();
    if (!ReadSavedLogLine(file, &r.logLines.back())) return false;
    // Load and CheckRecord leave this switch at its default, false, so an unknown kind does not
    // make the read fail here for them.
    if (refuseUnknownLogKinds && !SavedLogKindsKnown(r.logLines.back())) return false;
  }
  return true;
}

// Parsing into a local record first means a failed read leaves this effect unchanged.
bool Effect::Load(FILE* file) {
  SavedEffectRecord record;
  if (!ReadEffectRecord(file, &record)) return false;
  // The whole record is there: take it.
  Adopt(std::move(record));
  return true;
}

// Replaces every saved field but leaves typeId and the run-time members stack, object and delegate
// alone. Units and weapons are looked up in the managers as they stand now, so those must be
// loaded first.
void Effect::Adopt(SavedEffectRecord&& record) {
  value = record.value;
  param = record.param;
  flag = record.flag;
  point = record.point;
  hex = record.hasHex ? ResolveSavedHex(record.hex.column, record.hex.row) : nullptr;
  unit = record.hasUnit ? ResolveUnit(record.unitId) : nullptr;
  secondUnit = record.hasSecond ? ResolveUnit(record.secondId) : nullptr;
  magic = record.hasMagic ? MagicMng::GetInstance()->FindMagic(record.magicId) : nullptr;
  route.clear();
  for (const SavedHexPosition& step : record.route) {
    // A route step outside the map cannot be walked: it is left out.
    if (MapChip* chip = ResolveSavedHex(step.column, step.row)) route.push_back(chip);
  }
  // AddCombatResultSet only appends, so old sets must go before the saved ones are added.
  resultSets.clear();
  for (const SavedResultSet& saved : record.resultSets) {
    std::list<Unit*> destroyed;
    for (int32_t id : saved.unitIds) {
      if (Unit* found = ResolveUnit(id)) destroyed.push_back(found);
    }
    AddCombatResultSet(saved.picture, saved.sound, saved.x, saved.y, destroyed);
  }
  logLines.clear();
  for (const std::vector<SavedLogPiece>& line : record.logLines) {
    logLines.push_back(MakeSavedLogLine(line));
  }
}

bool Effect::CheckRecord(FILE* file, const SaveCheck& check) {
  SavedEffectRecord saved;
  if (!ReadEffectRecord(file, &saved)) return false;
  // Ids are compared with the file's own units, not with UnitMng, which Adopt uses. Each id counts
  // only if its presence flag is set, since an absent one is just the default 0.
  if ((saved.hasUnit && !check.HasUnit(saved.unitId)) ||
      (saved.hasSecond && !check.HasUnit(saved.secondId)) ||
      (saved.hasMagic && !SaveCheck::HasWeapon(saved.magicId))) {
    return false;
  }
  for (const SavedResultSet& set : saved.resultSets) {
    for (int32_t id : set.unitIds) {
      if (!check.HasUnit(id)) return false;
    }
  }
  for (const std::vector<SavedLogPiece>& line : saved.logLines) {
    if (!SavedLogLineFits(line, check)) return false;
  }
  return true;
}
