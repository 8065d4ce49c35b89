/*
 * Collects combats and carries them out later. Active and direct attacks wait in bookedCombats
 * until ExecuteBookedCombats is called, while a bombardment waits in immediateCombats for the next
 * Update. The attackers of the first two kinds are also noted in attackingUnits, which the
 * answering side is given when it chooses its counter targets. Objects in graphObjects are then
 * updated and drawn from frame to frame, and the deferred queue is held back until that list is
 * empty.
 */
#include "combat/combat_mng.h"

#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat.h"
#include "combat/combat_effect.h"
#include "combat/combat_graph_objects.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "media/graph_mng.h"
#include "ui/battle_windows.h"
#include "ui/object.h"
#include "ui/window_mng.h"

namespace {

constexpr int kInterruptIcon = 54;  // interrupticon.png
constexpr int kInterruptIconRise = 20;

// Shots sort by how far they fly; result pictures do not fly.
double FlightDistanceOf(const sp<Object>& object) {
  // Null for an empty pointer and for an object of another class. Both count as 0 and so sort
  // ahead of shots with a positive distance.
  const auto* shot = dynamic_cast<const CombatGraphObject*>(object.Get());
  return shot != nullptr ? shot->flightDistance : 0.0;
}

}  // namespace

CombatMng* CombatMng::GetInstance() {
  static CombatMng instance;
  return &instance;
}

CombatMng::~CombatMng() = default;

void ClearPendingLosses() {
  UnitMng* units = UnitMng::GetInstance();
  for (int side : {0, 1}) {
    for (const sp<Unit>& unit : units->OnMapList(side)) {
      if (unit) unit->pendingLoss = 0;
    }
  }
}

void ClearLogMarks() {
  if (auto* log = dynamic_cast<LogWindow*>(WindowMng::GetInstance()->logWindow)) {
    log->ClearAllMarks();
  }
}

void CombatMng::BookActiveCombat(Unit* attacker, Unit* target) {
  sp<Combat> combat(new ActiveCombat);
  bookedCombats.push_back(combat);
  combat->Init(attacker, target);
  auto* entry = new AttackingUnit;
  entry->unit = attacker;
  attackingUnits.push_back(sp<AttackingUnit>(entry));
}

void CombatMng::BookDirectAttackCombat(Unit* unit, MapChip* hex) {
  sp<Combat> combat(new DirectAttackCombat);
  combat->attacker = unit;
  combat->targetHex = hex;
  bookedCombats.push_back(combat);
  auto* entry = new AttackingUnit;
  entry->unit = unit;
  attackingUnits.push_back(sp<AttackingUnit>(entry));
}

// Adds no attackingUnits entry, so this booking does not offer the unit as a counter target, and
// CancelBooking does not find it.
void CombatMng::BookBombardmentCombat(Unit* unit, MapChip* hex) {
  ClearLogMarks();
  sp<Combat> combat(new BombardmentCombat);
  combat->attacker = unit;
  combat->targetHex = hex;
  immediateCombats.push_back(combat);
}

// Each loop is left right after its erase, because erase invalidates the iterator that the loop
// would advance. The unit's attackingFlag is cleared only if a booked combat was found.
void CombatMng::CancelBooking(Unit* unit) {
  for (auto it = attackingUnits.begin(); it != attackingUnits.end(); ++it) {
    if (*it && (*it)->unit == unit) {
      attackingUnits.erase(it);
      break;
    }
  }
  for (auto it = bookedCombats.begin(); it != bookedCombats.end(); ++it) {
    if (*it && (*it)->attacker == unit) {
      bookedCombats.erase(it);
      if (unit != nullptr) unit->attackingFlag = 0;
      return;
    }
  }
}

void CombatMng::BookCounterFire() {
  const int answering = OperationMng::GetInstance()->sideToMove == 0 ? 1 : 0;
  // A copy: the answering side's list is not to change under the walk.
  const std::list<sp<Unit>> units = UnitMng::GetInstance()->OnMapList(answering);
  for (const sp<Unit>& unit : units) {
    if (unit) unit->ChooseCounterTarget(attackingUnits);
  }
}

void CombatMng::ExecuteBookedCombats() {
  if (bookedCombats.empty()) return;
  ClearLogMarks();
  ClearPendingLosses();
  // Comes before the copy is taken, so that return fire added to bookedCombats runs in this same
  // pass.
  BookCounterFire();
  const std::list<sp<Combat>> due = bookedCombats;
  for (const sp<Combat>& combat : due) {
    if (combat) combat->Execute();
  }
  QueueCombatSound();
  bookedCombats.clear();
  attackingUnits.clear();
}

void CombatMng::Update() {
  if (!immediateCombats.empty()) {
    // Taken off first: reaction fire booked meanwhile waits for the next
    // update instead of being dropped with these.
    std::list<sp<Combat>> due;
    due.swap(immediateCombats);
    for (const sp<Combat>& combat : due) {
      // Reset before each combat, so every bombardment starts from 0, whereas the booked combats
      // share one reset.
      ClearPendingLosses();
      if (combat) combat->Execute();
      QueueCombatSound();
    }
    ClearLogMarks();
  }
  // Landing shots append their result pictures as the walk goes: the list
  // keeps its iterators, and nothing is taken off it before the walk ends
  // (removals wait in landedEffects).
  for (auto it = graphObjects.begin(); it != graphObjects.end(); ++it) {
    const sp<Object> object = *it;
    if (object) object->Update();
  }
  // Applied before the emptiness test: if these removals take the last object, the deferred queue
  // follows in this same update.
  ProgressMng::ApplyQueue(landedEffects);
  if (graphObjects.empty()) ProgressMng::GetInstance()->ApplyDeferredQueue();
}

void CombatMng::QueueCombatSound() {
  if (graphObjects.empty()) return;
  // std::list::sort is a stable merge sort: equal distances keep their order.
  graphObjects.sort([](const sp<Object>& a, const sp<Object>& b) {
    return FlightDistanceOf(a) < FlightDistanceOf(b);
  });
  auto* first = dynamic_cast<CombatGraphObject*>(graphObjects.front().Get());
  if (first == nullptr || first->flag != 0) return;
  QueueCombatSoundEffect(first->value);
  // Spent once queued, so that a later call with the same object in front does not queue its sound
  // again.
  first->value = 0;
}

void CombatMng::Draw(double scrollX, double scrollY, double originX, double originY) {
  for (const sp<Object>& shot : graphObjects) {
    if (shot) shot->Draw(scrollX, scrollY, originX, originY);
  }
  const Unit* marked = interruptedUnit;
  if (marked == nullptr || marked->hex == nullptr) return;
  // Each term is cut to a whole number by itself: 100.6 + 10.6 - 20.1 gives 100 + 10 - 20 = 90,
  // not 91.
  const int x = static_cast<int>(originX) + static_cast<int>(HexElementX(marked->hex)) -
                static_cast<int>(scrollX);
  const int y = static_cast<int>(HexElementY(marked->hex)) + static_cast<int>(originY) -
                static_cast<int>(scrollY) - kInterruptIconRise;
  platform::DrawImageRotated(x, y, 1.0, 0.0, GraphMng::GetInstance()->GetPicture(kInterruptIcon),
                             true);
}
