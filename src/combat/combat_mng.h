// The combats of a battle: bookings, return fire, execution, the shot and
// result objects on the map, the deferred results, and the combat section
// of a saved battle.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>

#include "combat/effect.h"
#include "core/sp.h"

class Combat;
struct AttackingUnit;
class MapChip;
class Magic;
class Object;
class Unit;
struct SaveCheck;

// Shot results as ShowCombatResult takes them; they only rise.
namespace combat_result {
constexpr int Miss = 0, Hit = 1, NotPenetrated = 2, Destroyed = 3;
}

class CombatMng {
 public:
  static CombatMng* GetInstance();
  virtual ~CombatMng();

  // Bookings.
  void BookActiveCombat(Unit* attacker, Unit* target);
  void BookDirectAttackCombat(Unit* unit, MapChip* hex);
  void BookBombardmentCombat(Unit* unit, MapChip* hex);
  // Drops the unit's first attacker entry and its first booked combat.
  void CancelBooking(Unit* unit);
  // Books the return fire, then executes every booked combat in order.
  void ExecuteBookedCombats();
  void BookCounterFire();

  // Executes the immediate combats, moves the shot objects and, once none is
  // left, applies the deferred effects.
  void Update();
  // The shortest shot's sound plays at once; the others when they become
  // current.
  void QueueCombatSound();
  void Draw(double scrollX, double scrollY, double originX, double originY);
  bool HasShotObjects() const { return !graphObjects.empty(); }

  // Resolves every unit of one hex (and, for heavy weapons, its neighbours
  // first as splash).
  void ResolveShots(Unit* attacker, Unit* target, Magic* weapon, int shots, MapChip* hex,
                    Effect* record, int splash, double chance, double nearChance, double factor);
  // The result picture and sound of one resolution at map position (x, y).
  void ShowCombatResult(int result, Effect* record, const std::list<Unit*>& destroyed, double x,
                        double y);

  // Loader jobs of the combat section.
  void SaveStep();
  void LoadStep();
  // The section whole; false (lists untouched) with the reason when a record
  // is bad.
  void WriteSection(FILE* out) const;
  bool ReadSection(FILE* in, std::string* error);
  // Reads a section past, changing nothing: every unit and hex checked
  // against the file being loaded.
  static bool CheckSection(FILE* in, const SaveCheck& check, std::string* error);

  UnitHandle interruptedUnit;
  wp<Object> currentGraphObject;
  uint8_t savePending = 0;
  FILE* file = nullptr;
  std::list<sp<Combat>> immediateCombats;
  std::list<sp<Combat>> bookedCombats;
  std::list<sp<Object>> graphObjects;
  std::list<sp<Effect>> landedEffects;
  std::list<sp<AttackingUnit>> attackingUnits;

 private:
  CombatMng() = default;
  void AbandonLoad(const std::string& reason);
};

// Pending losses of this execution start at 0 on every unit on the map.
void ClearPendingLosses();
// The log panel's new-line markers, cleared before new combat lines come.
void ClearLogMarks();
