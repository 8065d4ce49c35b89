/*
 * Answers the map's questions from the pointers and flags that WindowMng and ReplayMng hold, and
 * keeps no state of its own. A pop-up counts as open while its window pointer is non-null.
 * Selection goes straight to WindowMng, while opening or removing a pop-up is handed over as an
 * effect or a queued WindowMng call.
 */
#include "ui/map_orders.h"

#include "battlefield/hex_geometry.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "combat/battlefield_effects.h"
#include "combat/interface_effects.h"
#include "core/delegate.h"
#include "core/progress_mng.h"
#include "flow/replay_mng.h"
#include "ui/battle_windows.h"
#include "ui/object.h"
#include "ui/window_mng.h"

namespace {

WindowMng* Windows() {
  return WindowMng::GetInstance();
}

void QueueRemover(void (WindowMng::*remover)()) {
  QueueWindowMngCall(remover);
}

}  // namespace

Unit* SelectedUnit() {
  return Windows()->selectedUnit;
}

void SelectUnitNow(Unit* unit) {
  Windows()->SelectUnit(unit);
}

bool IsStackOpen() {
  return Windows()->stackWindow != nullptr;
}
bool IsCombatStackOpen() {
  return Windows()->combatStackWindow != nullptr;
}
bool IsTransportOpen() {
  return Windows()->transportWindow != nullptr;
}
bool IsTurnAngleOpen() {
  return Windows()->turnAngleWindow != nullptr;
}
bool IsBombardmentOpen() {
  return Windows()->bombardmentWindow != nullptr;
}
bool IsDirectAttackOpen() {
  return Windows()->directAttackWindow != nullptr;
}

bool IsReplayRunning() {
  return ReplayMng::GetInstance()->active != 0;
}

void QueueStackWindow(MapChip* hex) {
  auto* effect = new CreateStackWindowEffect;
  // The effect gets the address of the hex's own unit list, not a copy, so the hex must outlive
  // the effect's use of it.
  effect->stack = &hex->units;
  ProgressMng::GetInstance()->AddEffect(effect);
}

void QueueCombatStackWindow(MapChip* hex) {
  auto* effect = new CreateCombatStackWindowEffect;
  effect->stack = &hex->units;
  ProgressMng::GetInstance()->AddEffect(effect);
}

void QueueRemoveStackWindow() {
  ProgressMng::GetInstance()->AddEffect(new RemoveStackWindowEffect);
}

void QueueRemoveTransportWindow() {
  QueueRemover(&WindowMng::RemoveTransportWindow);
}
void QueueRemoveBombardmentWindow() {
  QueueRemover(&WindowMng::RemoveBombardmentWindow);
}
void QueueRemoveDirectAttackWindow() {
  QueueRemover(&WindowMng::RemoveDirectAttackWindow);
}

// Mark 0 means the general row is fresh, so the next selected unit gets its
// own row built; it never rebuilds the general row (RebuildGeneralIcons does).
void MarkUnitInformationStale() {
  // The cast gives null both for no menu and for a window of another type, so either case leaves
  // nothing to mark.
  auto* menu = dynamic_cast<MenuWindow*>(Windows()->menuWindow);
  if (menu == nullptr) return;
  if (Object* panel = menu->GetUnitInformation()) panel->flag = 0;
}

bool CanFireAtHex(const Unit* unit, const MapChip* hex) {
  const MapChip* from = unit->hex;
  // A unit that stands on no hex cannot fire; this test must stay ahead of the dereferences below.
  // The unit itself must not be null.
  if (from == nullptr || hex == nullptr) return false;
  if (!from->IsHexVisible(static_cast<int>(hex->column), static_cast<int>(hex->row))) return false;
  // The limit is inclusive: with a range of 5, a hex 5 away passes and one 6 away fails.
  if (GetHexDistance(from, hex) > unit->GetMaxRange()) return false;
  return IsInFiringArc(unit, from, hex);
}
