// The replay section of play-by-e-mail files: the replay units, then the
// play list and the record, each entry a step key and an effect record.
// Everything comes from the other player: each record is read whole and
// checked before anything of the section is taken.
#include <cmath>
#include <set>

#include "battlefield/magic_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/effect_factory.h"
#include "core/bounded_read.h"
#include "flow/replay_map_chip.h"
#include "flow/replay_mng.h"
#include "flow/replay_move.h"
#include "flow/replay_unit.h"

namespace {

// Columns and rows stay below 100 because a cell is found at column x 100 + row: row 100 in column
// 1 would give 200, the place of column 2, row 0.
constexpr int kMapSide = 100;
// Inclusive. Levels may be fractional; the replayed view cuts the fraction and shows an enemy from
// 1 up, so 0.9 is valid but still hidden.
constexpr double kMaxSpotLevel = 3.0;
// facings, spot levels, flags, three absent hexes, the unit id
constexpr int64_t kMinReplayUnitBytes = 6 * 8 + 8 + 3 + 4;
// a key, then a record whose smallest size counts its type id
constexpr int64_t kMinEntryBytes = 4 + kEmptyEffectRecordBytes;

// What the section is checked against: the units and the map of the game
// it belongs to.
struct SectionScope {
  // Borrowed, not owned: the set must outlive the read.
  const std::set<int32_t>* unitIds = nullptr;
  int columns = 0;
  int rows = 0;
};

// Returns false so that a check can give its reason and refuse in one statement. A null `error` is
// allowed; Writable passes one because it needs only the answer.
bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = "replay section: " + reason;
  return false;
}

bool IsSpotLevel(double value) {
  return std::isfinite(value) && value >= 0.0 && value <= kMaxSpotLevel;
}

// Positions are stored as doubles, so they must prove finite and whole before they are cast to
// cell indexes: 12.0 passes, 12.5 and infinity do not. Both the map's own size and the 100 x 100
// cell grid limit them.
bool InMap(const SectionScope& scope, double column, double row) {
  if (!std::isfinite(column) || !std::isfinite(row)) return false;
  if (column != std::floor(column) || row != std::floor(row)) return false;
  return column >= 0 && row >= 0 && column < scope.columns && row < scope.rows &&
         column < kMapSide && row < kMapSide;
}

bool KnownUnit(const SectionScope& scope, int32_t id) {
  return scope.unitIds->count(id) != 0;
}

// `position` means something only while `present` is set; ReadHexSlot leaves it untouched for an
// absent hex.
struct SavedHexSlot {
  bool present = false;
  SavedHexPosition position;
};

// One replay unit as the file holds it, with hexes and unit still unlinked. The eight flags are,
// in order: attackingFlag, endFlag, shown, effectiveCopy 0 and 1, passenger, passengerCopy 0 and
// 1.
struct SavedReplayUnit {
  double facing = 0;
  double facingCopy[2] = {};
  double searchPoint = 0;
  double searchPointCopy[2] = {};
  uint8_t flags[8] = {};
  SavedHexSlot hex;
  SavedHexSlot hexCopy[2];
  int32_t unitId = 0;
};

// An absent hex is the single byte 0; a present one is the byte 1, then column and row. Another
// value means damaged data and ends the read.
bool ReadHexSlot(FILE* file, SavedHexSlot* slot) {
  uint8_t present = 0;
  if (!record_io::ReadByte(file, &present) || present > 1) return false;
  slot->present = present != 0;
  return !slot->present || (record_io::ReadDouble(file, &slot->position.column) &&
                            record_io::ReadDouble(file, &slot->position.row));
}

// The order must mirror ReplayUnit::Save: a field added or moved on one side only would shift
// everything read after it. The values are not judged here but in CheckReplayUnit.
bool ReadReplayUnit(FILE* file, SavedReplayUnit* saved) {
  using namespace record_io;
  if (!ReadDouble(file, &saved->facing) || !ReadDouble(file, &saved->facingCopy[0]) ||
      !ReadDouble(file, &saved->facingCopy[1]) || !ReadDouble(file, &saved->searchPoint) ||
      !ReadDouble(file, &saved->searchPointCopy[0]) ||
      !ReadDouble(file, &saved->searchPointCopy[1])) {
    return false;
  }
  for (uint8_t& flag : saved->flags) {
    if (!ReadByte(file, &flag)) return false;
  }
  return ReadHexSlot(file, &saved->hex) && ReadHexSlot(file, &saved->hexCopy[0]) &&
         ReadHexSlot(file, &saved->hexCopy[1]) && ReadInt(file, &saved->unitId);
}

bool CheckReplayUnit(const SavedReplayUnit& saved, const SectionScope& scope, std::string* error) {
  for (double facing : {saved.facing, saved.facingCopy[0], saved.facingCopy[1]}) {
    if (!std::isfinite(facing)) return Fail(error, "a replay unit's facing is not a number");
  }
  for (double level : {saved.searchPoint, saved.searchPointCopy[0], saved.searchPointCopy[1]}) {
    if (!IsSpotLevel(level)) return Fail(error, "a replay unit's spot level is out of range");
  }
  // An absent hex is valid and becomes a null cell. A present one must be proved inside the map
  // here, because ChipAt later casts it without a further check.
  for (const SavedHexSlot* slot : {&saved.hex, &saved.hexCopy[0], &saved.hexCopy[1]}) {
    if (slot->present && !InMap(scope, slot->position.column, slot->position.row)) {
      return Fail(error, "a replay unit's hex is outside the map");
    }
  }
  if (!KnownUnit(scope, saved.unitId)) return Fail(error, "a replay unit names an unknown unit");
  return true;
}

// The types that the recording stores; any other id in a received file is
// read past and left out, as an id no effect has.
bool IsReplayType(int32_t typeId) {
  // An id added here also needs its demands in CheckRequired, whose default accepts the record, as
  // it does for 19.
  switch (typeId) {
    case 19:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 40:
    case 41:
    case 42:
    case 44:
      return true;
    default:
      return false;
  }
}

// What each replayed type needs to be shown: its units, weapon, hexes.
bool CheckRequired(int32_t typeId, const SavedEffectRecord& r, std::string* error) {
  const bool unit = r.hasUnit;
  const bool second = r.hasSecond;
  const bool weapon = r.hasMagic;
  // Used in both directions: ReadEntries asks about a received record, Writable about an effect
  // about to be saved. A stricter rule here therefore also leaves more records out of written
  // files.
  switch (typeId) {
    case 22:
      if (!unit || r.route.size() != 2) return Fail(error, "a move needs its unit and two hexes");
      return true;
    case 23:
      if (!unit || !IsSpotLevel(r.value)) return Fail(error, "a spot level record is incomplete");
      return true;
    case 24:
    case 25:
      if (!unit || !second || !weapon) return Fail(error, "a shot needs its units and weapon");
      return true;
    case 26:
      if (!second || !weapon) return Fail(error, "a direct attack needs its unit and weapon");
      return true;
    case 27:
      if (!second || !weapon || !r.hasHex) {
        return Fail(error, "a bombardment needs its unit, weapon and hex");
      }
      return true;
    case 40:
      if (!r.hasHex || r.param < 0 || r.param > kMaxMines) {
        return Fail(error, "a mine record needs its hex and a mine count");
      }
      return true;
    case 41:
    case 42:
    case 44:
      if (!unit || r.flag > 1) return Fail(error, "a flag record needs its unit and a flag");
      return true;
    default:
      return true;
  }
}

// Every id, hex and point the record names, whatever its type.
bool CheckNamed(const SavedEffectRecord& r, const SectionScope& scope, std::string* error) {
  if (!std::isfinite(r.value) || !std::isfinite(r.point.x) || !std::isfinite(r.point.y)) {
    return Fail(error, "a record holds a value that is not a number");
  }
  // An id or hex is judged only when its has-flag is set; whether it must be there at all is for
  // CheckRequired to say.
  if (r.hasHex && !InMap(scope, r.hex.column, r.hex.row)) {
    return Fail(error, "a record's hex is outside the map");
  }
  for (const SavedHexPosition& step : r.route) {
    if (!InMap(scope, step.column, step.row)) return Fail(error, "a route hex is outside the map");
  }
  if ((r.hasUnit && !KnownUnit(scope, r.unitId)) ||
      (r.hasSecond && !KnownUnit(scope, r.secondId))) {
    return Fail(error, "a record names an unknown unit");
  }
  // Looked up here without FindMagic, whose miss is fatal.
  const auto& weapons = MagicMng::GetInstance()->magics;
  // A record's own weapon id may not be 0, whereas a log line piece further down may carry 0 and
  // is then not looked up.
  if (r.hasMagic && (r.magicId == 0 || weapons.count(r.magicId) == 0)) {
    return Fail(error, "a record names an unknown weapon");
  }
  for (const SavedResultSet& set : r.resultSets) {
    if (!std::isfinite(set.x) || !std::isfinite(set.y)) {
      return Fail(error, "a shot result's place is not a number");
    }
    for (int32_t id : set.unitIds) {
      if (!KnownUnit(scope, id)) return Fail(error, "a shot result names an unknown unit");
    }
  }
  // The log lines a shot brings are made when the section is taken: an id
  // they miss would be fatal then, after the rest had been applied.
  for (const std::vector<SavedLogPiece>& line : r.logLines) {
    for (const SavedLogPiece& piece : line) {
      if (piece.hasUnit && !KnownUnit(scope, piece.unitId)) {
        return Fail(error, "a log line names an unknown unit");
      }
      if (piece.hasWeapon && piece.weaponId != 0 && weapons.count(piece.weaponId) == 0) {
        return Fail(error, "a log line names an unknown weapon");
      }
      if (piece.hasHex && !InMap(scope, piece.column, piece.row)) {
        return Fail(error, "a log line's hex is outside the map");
      }
    }
  }
  return true;
}

struct SavedEntry {
  int32_t key = 0;
  int32_t typeId = 0;
  SavedEffectRecord record;
};

// Appends the entries that can be replayed, in file order. On failure the list keeps those read so
// far, so the caller must discard it.
bool ReadEntries(FILE* file, const SectionScope& scope, std::list<SavedEntry>* entries,
                 std::string* error) {
  int32_t count = 0;
  // The count is measured against the smallest possible entry before the loop, so a damaged number
  // is refused before any entry is read.
  if (!record_io::ReadInt(file, &count) || !CountFits(file, count, kMinEntryBytes)) {
    return Fail(error, "the event count does not fit the file");
  }
  for (int32_t i = 0; i < count; ++i) {
    SavedEntry entry;
    // The record is read whole even if its type is then skipped, which leaves the file at the key
    // of the next entry.
    if (!record_io::ReadInt(file, &entry.key) || !record_io::ReadInt(file, &entry.typeId) ||
        !ReadEffectRecord(file, &entry.record, true)) {
      return Fail(error, "an event record is cut short or damaged");
    }
    // Keys below 1 are never played; they are kept as the file has them.
    if (!IsReplayType(entry.typeId)) continue;
    if (!CheckNamed(entry.record, scope, error) ||
        !CheckRequired(entry.typeId, entry.record, error)) {
      return false;
    }
    entries->push_back(std::move(entry));
  }
  return true;
}

struct SavedSection {
  std::list<SavedReplayUnit> units;
  std::list<SavedEntry> play;
  std::list<SavedEntry> record;
};

// Reads units, play list and record in the order ReplayMng::Save writes them. When it succeeds the
// file stands just past the section; when it fails `section` may be half filled and must not be
// used.
bool ReadSection(FILE* file, const SectionScope& scope, SavedSection* section, std::string* error) {
  int32_t count = 0;
  // A unit takes at least 48 + 8 + 3 + 4 = 63 bytes, so a count of 1000 needs 63000 bytes to be
  // believable.
  if (!record_io::ReadInt(file, &count) || !CountFits(file, count, kMinReplayUnitBytes)) {
    return Fail(error, "the replay unit count does not fit the file");
  }
  // A live unit has one replayUnit link. A second copy for the same id would take over that link
  // in Load while the first stayed in the list.
  std::set<int32_t> seen;
  for (int32_t i = 0; i < count; ++i) {
    SavedReplayUnit saved;
    if (!ReadReplayUnit(file, &saved)) return Fail(error, "a replay unit is cut short");
    if (!CheckReplayUnit(saved, scope, error)) return false;
    if (!seen.insert(saved.unitId).second) return Fail(error, "two replay units name one unit");
    section->units.push_back(saved);
  }
  return ReadEntries(file, scope, &section->play, error) &&
         ReadEntries(file, scope, &section->record, error);
}

void WriteHexSlot(FILE* file, const ReplayMapChip* chip) {
  record_io::WriteByte(file, chip != nullptr ? 1 : 0);
  if (chip == nullptr) return;
  record_io::WriteDouble(file, chip->column);
  record_io::WriteDouble(file, chip->row);
}

// A record that the other side's copy would refuse, because something it
// shows has gone, is left out rather than spoil the whole file.
bool Writable(const sp<Effect>& effect) {
  if (!effect) return false;
  if (!IsReplayType(effect->typeId)) return false;
  // An outline of the effect with just what CheckRequired looks at: plain values, and for links
  // only whether they are set.
  SavedEffectRecord shape;
  shape.value = effect->value;
  shape.param = effect->param;
  shape.flag = effect->flag;
  shape.hasHex = effect->hex != nullptr;
  shape.hasUnit = effect->unit != nullptr;
  shape.hasSecond = effect->secondUnit != nullptr;
  shape.hasMagic = effect->magic != nullptr;
  // Only hexes that still exist are counted. A move that has lost one of its two ends up with a
  // route of 1, fails the test for 2 and is left out.
  for (const Observed<MapChip>& step : effect->route) {
    if (step != nullptr) shape.route.emplace_back();
  }
  return CheckRequired(effect->typeId, shape, nullptr);
}

void WriteEntries(FILE* file, const std::multimap<int, sp<Effect>>& events) {
  // The count comes before the entries, so the list is walked twice. Both walks must use the same
  // test, or the reader would take the bytes after the last entry for another one.
  int32_t count = 0;
  for (const auto& entry : events) {
    if (Writable(entry.second)) ++count;
  }
  record_io::WriteInt(file, count);
  for (const auto& [key, effect] : events) {
    if (!Writable(effect)) continue;
    // The reader expects the type id straight after the key, so the effect's own Save has to begin
    // with it.
    record_io::WriteInt(file, key);
    effect->Save(file);
  }
}

ReplayMapChip* ChipAt(const ReplayMng& replay, const SavedHexSlot& slot) {
  // The casts lose nothing: CheckReplayUnit has already proved both numbers whole and inside the
  // map.
  if (!slot.present) return nullptr;
  return replay.GetChip(static_cast<int>(slot.position.column),
                        static_cast<int>(slot.position.row));
}

// Uses the entries up, since each record is moved into its effect. The hint at the end keeps
// entries with equal keys in file order, so events of one step stay in the sequence they were
// written.
std::multimap<int, sp<Effect>> MakeEvents(std::list<SavedEntry>& entries) {
  std::multimap<int, sp<Effect>> events;
  EffectFactory factory;
  for (SavedEntry& entry : entries) {
    sp<Effect> effect = factory.CreateEffect(entry.typeId);
    effect->Adopt(std::move(entry.record));
    events.emplace_hint(events.end(), entry.key, effect);
  }
  return events;
}

// Units still to arrive, destroyed or retreated count too, because a recorded event may name a
// unit that is no longer on the map.
std::set<int32_t> LiveUnitIds() {
  UnitMng* units = UnitMng::GetInstance();
  std::set<int32_t> ids;
  for (const auto* list : {&units->blueOnMap, &units->redOnMap, &units->reinforcements,
                           &units->blueDestroyed, &units->redDestroyed, &units->retreatedUnits}) {
    for (const sp<Unit>& unit : *list) {
      if (unit) ids.insert(unit->id);
    }
  }
  return ids;
}

}  // namespace

// Writes what ReadReplayUnit reads, field for field. The draw offsets are not part of the record,
// so a loaded copy starts with both at 0.
void ReplayUnit::Save(FILE* file) const {
  using namespace record_io;
  WriteDouble(file, facing);
  WriteDouble(file, facingCopy[0]);
  WriteDouble(file, facingCopy[1]);
  WriteDouble(file, searchPoint);
  WriteDouble(file, searchPointCopy[0]);
  WriteDouble(file, searchPointCopy[1]);
  for (uint8_t flag : {attackingFlag, endFlag, shown, effectiveCopy[0], effectiveCopy[1], passenger,
                       passengerCopy[0], passengerCopy[1]}) {
    WriteByte(file, flag);
  }
  WriteHexSlot(file, hex);
  WriteHexSlot(file, hexCopy[0]);
  WriteHexSlot(file, hexCopy[1]);
  const Unit* live = unit.Get();
  WriteInt(file, live != nullptr ? live->id : 0);
}

bool ReplayMng::Save(FILE* file) {
  // A replay unit whose unit has gone could not be found again: left out.
  int32_t count = 0;
  // The count must match the units written below, hence the same condition in both loops.
  for (const sp<ReplayUnit>& unit : units) {
    if (unit && unit->unit.Get() != nullptr) ++count;
  }
  record_io::WriteInt(file, count);
  for (const sp<ReplayUnit>& unit : units) {
    if (unit && unit->unit.Get() != nullptr) unit->Save(file);
  }
  WriteEntries(file, playEvents);
  WriteEntries(file, recordEvents);
  // A stream's error flag stays set once a write has failed, so one look at the end covers the
  // whole section.
  return std::ferror(file) == 0;
}

// The section is read into a local that is then dropped, leaving the file just past it. Units and
// map size come from the caller, but weapons are looked up in the running game's MagicMng.
bool ReplayMng::CheckSection(FILE* file, const std::set<int32_t>& unitIds, int columns, int rows,
                             std::string* error) {
  SavedSection section;
  return ReadSection(file, {&unitIds, columns, rows}, &section, error);
}

// The units and map of the game this section belongs to must already be in place, since ids and
// hexes are checked against the live ones. A failed read returns before anything held is touched.
bool ReplayMng::Load(FILE* file, std::string* error) {
  const std::set<int32_t> ids = LiveUnitIds();
  const MapChipMng* map = MapChipMng::GetInstance();
  SavedSection section;
  if (!ReadSection(file, {&ids, map->ColumnCount(), map->RowCount()}, &section, error)) {
    return false;
  }
  // All of it is good: the section takes the place of what was held.
  EndReplay();
  // The live units' links to the old copies are cut while the list can still lead to them.
  for (const sp<ReplayUnit>& old : units) {
    if (Unit* live = old->unit.Get()) live->replayUnit = nullptr;
  }
  units.clear();
  // These lists refer to the replay units just dropped, so both sides' lists are emptied with
  // them.
  for (const sp<ReplayMapChip>& chip : chips) {
    chip->unitsCopy[0].clear();
    chip->unitsCopy[1].clear();
  }
  UnitMng* unitMng = UnitMng::GetInstance();
  for (const SavedReplayUnit& saved : section.units) {
    sp<Unit> live = unitMng->FindUnitById(saved.unitId);
    sp<ReplayUnit> copy(new ReplayUnit);
    copy->unit = live.Get();
    copy->facing = saved.facing;
    copy->facingCopy[0] = saved.facingCopy[0];
    copy->facingCopy[1] = saved.facingCopy[1];
    copy->searchPoint = saved.searchPoint;
    copy->searchPointCopy[0] = saved.searchPointCopy[0];
    copy->searchPointCopy[1] = saved.searchPointCopy[1];
    // The same order as in ReplayUnit::Save; the index into `saved.flags` is all that ties a byte
    // to its field.
    uint8_t* flags[8] = {&copy->attackingFlag,    &copy->endFlag,          &copy->shown,
                         &copy->effectiveCopy[0], &copy->effectiveCopy[1], &copy->passenger,
                         &copy->passengerCopy[0], &copy->passengerCopy[1]};
    for (int i = 0; i < 8; ++i) *flags[i] = saved.flags[i];
    copy->hex = ChipAt(*this, saved.hex);
    copy->hexCopy[0] = ChipAt(*this, saved.hexCopy[0]);
    copy->hexCopy[1] = ChipAt(*this, saved.hexCopy[1]);
    if (live) live->replayUnit = copy;
    units.push_back(copy);
  }
  // Both event lists are replaced outright, so nothing recorded before the load can be mixed with
  // the section's steps.
  playEvents = MakeEvents(section.play);
  recordEvents = MakeEvents(section.record);
  return true;
}
