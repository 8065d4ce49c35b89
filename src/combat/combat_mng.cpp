#include "combat/combat_mng.h"

#include "battlefield/unit.h"
#include "combat/combat.h"
#include "core/delegate.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "ui/object.h"

CombatMng* CombatMng::GetInstance() {
  static CombatMng instance;
  return &instance;
}

CombatMng::~CombatMng() = default;

void CombatMng::Update() {
  if (graphObjects.empty()) ProgressMng::GetInstance()->ApplyDeferredQueue();
}

// Minimal: the combat section's writer replaces it.
void CombatMng::SaveStep() {
  savePending = 0;
}

// Minimal: the combats' own work books them; these only hold the place.
void CombatMng::BookActiveCombat(Unit*, Unit*) {}
void CombatMng::BookDirectAttackCombat(Unit*, MapChip*) {}
void CombatMng::BookBombardmentCombat(Unit*, MapChip*) {}

// Minimal: every shot object in list order.
void CombatMng::Draw(double scrollX, double scrollY, double originX, double originY) {
  for (const sp<Object>& shot : graphObjects) {
    if (shot) shot->Draw(scrollX, scrollY, originX, originY);
  }
}

void CombatMng::CancelBooking(Unit* unit) {
  for (auto it = attackingUnits.begin(); it != attackingUnits.end(); ++it) {
    if ((*it)->unit == unit) {
      attackingUnits.erase(it);
      break;
    }
  }
  for (auto it = bookedCombats.begin(); it != bookedCombats.end(); ++it) {
    if ((*it)->attacker == unit) {
      bookedCombats.erase(it);
      unit->attackingFlag = 0;
      return;
    }
  }
}

void CombatMng::LoadStep() {
  if (savePending == 0) return;
  ProgressMng* progress = ProgressMng::GetInstance();
  progress->tailFile = file;
  progress->tailPending = 1;
  LoadingMng::GetInstance()->AddDelegate(
      Delegate<ProgressMng>::Create(progress, &ProgressMng::LoadTail));
  savePending = 0;
}
