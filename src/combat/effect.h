// A step that waits for the end of the frame, the last shot or the replay.
// Queued on ProgressMng or kept by the replay; saved as an effect record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "core/delegate.h"
#include "core/observed.h"
#include "core/sp.h"

class MapChip;
class Object;
class Unit;
class Magic;
class LogList;
struct SaveCheck;

// A unit an effect names; it may die while the effect waits.
using UnitHandle = Observed<Unit>;

// The results of one shot of a combat record.
struct CombatResultSet {
  int32_t picture = 0;  // picture table index: 135 miss, 50 hit, 51 no penetration, 52 destroyed
  int32_t sound = 0;    // sound effect index, 0 "bom_1.ogg" .. 6
  double x = 0;
  double y = 0;
  std::list<UnitHandle> destroyedUnits;
};

struct EffectPoint {
  double x = 0;
  double y = 0;
};

struct SavedEffectRecord;

class Effect {
 public:
  Effect();
  virtual ~Effect();
  virtual void Apply();
  virtual void Release();

  void AddCombatResultSet(int picture, int sound, double x, double y,
                          const std::list<Unit*>& units);

  // Writes the record, type id first.
  void Save(FILE* file) const;
  // Reads the record after the type id and resolves ids to objects. False
  // when the file ends early or holds a value the record cannot have; the
  // effect keeps nothing of a record that failed.
  bool Load(FILE* file);
  // Takes a record read whole by ReadEffectRecord, resolving its ids.
  void Adopt(SavedEffectRecord&& record);
  // Reads a record past, changing nothing: true when it is whole and names
  // only units and hexes of the file being loaded and known weapons.
  static bool CheckRecord(FILE* file, const SaveCheck& check);

  int32_t typeId = 0;
  std::list<Unit*>* stack = nullptr;  // run time only; handed on, the panels never read it
  Observed<MapChip> hex;
  double value = 0;
  Observed<Object> object;  // run time only
  UnitHandle unit;
  UnitHandle secondUnit;
  int32_t param = 0;
  Magic* magic = nullptr;
  std::list<Observed<MapChip>> route;
  sp<DelegateBase> delegate;  // run time only
  uint8_t flag = 0;
  EffectPoint point;
  std::list<sp<CombatResultSet>> resultSets;
  std::list<sp<LogList>> logLines;
};

// A piece as it stands in a file, before its references are resolved.
struct SavedLogPiece {
  int32_t kind = 0;
  int32_t code = 0;
  bool hasUnit = false;
  int32_t unitId = 0;
  bool hasWeapon = false;
  int32_t weaponId = 0;
  bool hasHex = false;
  double column = 0;
  double row = 0;
  std::string text;
};

// A hex position as it stands in a file.
struct SavedHexPosition {
  double column = 0;
  double row = 0;
};

struct SavedResultSet {
  int32_t picture = 0;
  int32_t sound = 0;
  double x = 0;
  double y = 0;
  std::list<int32_t> unitIds;
};

// An effect record after its type id as it stands in a file, nothing
// resolved, so that its ids and hexes can be checked before anything of it
// is taken.
struct SavedEffectRecord {
  double value = 0;
  int32_t param = 0;
  uint8_t flag = 0;
  EffectPoint point;
  bool hasHex = false;
  SavedHexPosition hex;
  bool hasUnit = false;
  bool hasSecond = false;
  bool hasMagic = false;
  int32_t unitId = 0;
  int32_t secondId = 0;
  int32_t magicId = 0;
  std::list<SavedHexPosition> route;
  std::list<SavedResultSet> resultSets;
  std::list<std::vector<SavedLogPiece>> logLines;
};

// False when the file ends early or holds a count it cannot; with
// `refuseUnknownLogKinds` also for a log piece of an unknown kind.
bool ReadEffectRecord(FILE* file, SavedEffectRecord* record, bool refuseUnknownLogKinds = false);

// The hex at a saved column and row: none unless both are finite whole numbers
// inside the map and the grid holds a hex there.
MapChip* ResolveSavedHex(double column, double row);

// Size of a record with no hex, units, magic, route, result sets or lines.
constexpr int kEmptyEffectRecordBytes = 49;
