#include "combat/combat_mng.h"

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
