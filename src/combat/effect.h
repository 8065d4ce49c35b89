// A step that waits for the end of the frame, the last shot or the replay.
// Queued on ProgressMng or kept by the replay; saved as an effect record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>

#include "core/delegate.h"
#include "core/sp.h"

class MapChip;
class Object;
class Unit;
class Magic;
class LogList;
struct SaveCheck;

// A unit, hex or shot object an effect names. Effects wait in queues and
// replay maps while these come and go: one that a holder owns is observed, so
// once it has died it reads as none; one that no holder owns is kept as given.
template <class T>
class Observed {
 public:
  Observed() = default;
  Observed(T* object) { Set(object); }  // as the plain pointer it replaces
  Observed& operator=(T* object) {
    Set(object);
    return *this;
  }

  T* Get() const { return unowned_ != nullptr ? unowned_ : observed_.Get(); }
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }

 private:
  void Set(T* object);  // made for Unit, MapChip and Object

  wp<T> observed_;
  T* unowned_ = nullptr;
};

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

// The hex at a saved column and row: none unless both are finite whole numbers
// inside the map and the grid holds a hex there.
MapChip* ResolveSavedHex(double column, double row);

// Size of a record with no hex, units, magic, route, result sets or lines.
constexpr int kEmptyEffectRecordBytes = 49;
