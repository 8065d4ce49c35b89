/*
 * Carries out interface changes that were put off by queueing them as effects. Each constructor
 * stamps a type id, and whoever queues the effect fills the inherited fields its Apply reads, such
 * as param, hex, object or value. Apply then passes them to the window, sound, combat, formation
 * or screen singletons and keeps no result itself. Since time passes between queueing and Apply,
 * targets that may have gone meanwhile are looked up or tested again. Two places here queue
 * further effects on ProgressMng instead of acting at once.
 */
#include "combat/interface_effects.h"

#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "combat/combat_mng.h"
#include "core/progress_mng.h"
#include "flow/formation_mng.h"
#include "flow/operation_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/hex_window.h"
#include "ui/map_chip_object.h"
#include "ui/object.h"
#include "ui/screen_windows.h"
#include "ui/window.h"
#include "ui/window_mng.h"

CreateStackWindowEffect::CreateStackWindowEffect() {
  // This id must equal the case EffectFactory has for the class, because a saved record is rebuilt
  // from it. The same holds for the other constructors here whose id is not 0.
  typeId = 1;
}

void CreateStackWindowEffect::Apply() {
  WindowMng::GetInstance()->CreateStackWindow(stack);
}

RemoveStackWindowEffect::RemoveStackWindowEffect() {
  typeId = 2;
}

void RemoveStackWindowEffect::Apply() {
  WindowMng::GetInstance()->RemoveStackWindow();
}

CreateUnitDataWindowEffect::CreateUnitDataWindowEffect() {
  typeId = 3;
}

void CreateUnitDataWindowEffect::Apply() {
  WindowMng::GetInstance()->CreateUnitDataWindow(param);
}

RemoveUnitDataWindowEffect::RemoveUnitDataWindowEffect() {
  typeId = 4;
}

void RemoveUnitDataWindowEffect::Apply() {
  WindowMng::GetInstance()->RemoveUnitDataWindow();
}

CreateConfigWindowEffect::CreateConfigWindowEffect() {
  typeId = 5;
}

void CreateConfigWindowEffect::Apply() {
  WindowMng::GetInstance()->CreateConfigWindow();
}

RemoveConfigWindowEffect::RemoveConfigWindowEffect() {
  typeId = 6;
}

void RemoveConfigWindowEffect::Apply() {
  WindowMng::GetInstance()->RemoveConfigWindow();
}

CreateCombatStackWindowEffect::CreateCombatStackWindowEffect() {
  typeId = 7;
}

void CreateCombatStackWindowEffect::Apply() {
  WindowMng::GetInstance()->CreateCombatStackWindow(stack);
}

RemoveCombatStackWindowEffect::RemoveCombatStackWindowEffect() {
  typeId = 8;
}

void RemoveCombatStackWindowEffect::Apply() {
  WindowMng::GetInstance()->RemoveCombatStackWindow();
}

CreateTurnAngleWindowEffect::CreateTurnAngleWindowEffect() {
  typeId = 9;
}

// value carries the angle here, and FinishTurnAngleInterruptShotEffect reads the same field as the
// new facing.
void CreateTurnAngleWindowEffect::Apply() {
  WindowMng::GetInstance()->CreateTurnAngleWindow(value);
}

CreateTransportWindowEffect::CreateTransportWindowEffect() {
  typeId = 10;
}

void CreateTransportWindowEffect::Apply() {
  WindowMng::GetInstance()->CreateTransportWindow(stack);
}

RemoveTurnAngleWindowEffect::RemoveTurnAngleWindowEffect() {
  typeId = 11;
}

void RemoveTurnAngleWindowEffect::Apply() {
  WindowMng::GetInstance()->RemoveTurnAngleWindow();
}

UnitSelectEffect::UnitSelectEffect() {
  typeId = 12;
}

void UnitSelectEffect::Apply() {
  // The hex may have emptied since the click.
  if (hex == nullptr || hex->units.empty()) return;
  Unit* first = hex->units.front();
  WindowMng* windows = WindowMng::GetInstance();
  windows->SelectUnit(first);
  // The front entry itself may be null; the selection is then set to null and no range is worked
  // out. The cast yields null when the current window is not a HexWindow, and that null is passed
  // on.
  if (first != nullptr) first->CalcMoveRange(dynamic_cast<HexWindow*>(windows->hexWindow));
}

RemoveObjectEffect::RemoveObjectEffect() {
  typeId = 13;
}

// Finds the shot by identity and removes the first match. When the object is not on the list,
// nothing changes, not even interruptedUnit.
void RemoveObjectEffect::Apply() {
  std::list<sp<Object>>& shots = CombatMng::GetInstance()->graphObjects;
  for (auto it = shots.begin(); it != shots.end(); ++it) {
    if (it->Get() != object) continue;
    shots.erase(it);
    // The interruption lasts as long as any shot is left, so only the removal that empties the
    // list ends it.
    if (shots.empty()) CombatMng::GetInstance()->interruptedUnit = nullptr;
    // Leaving at once matters: erase has made the iterator invalid, so the loop must not advance
    // it.
    return;
  }
}

FinishTurnAngleInterruptShotEffect::FinishTurnAngleInterruptShotEffect() {
  typeId = 15;
}

// Closes a turn: the unit pays, loses its shown move range and takes the new facing, then the
// selection is dropped. The selected unit has to be read before SelectUnit(nullptr). Without a
// selected unit the clean-up still runs.
void FinishTurnAngleInterruptShotEffect::Apply() {
  WindowMng* windows = WindowMng::GetInstance();
  if (Unit* turned = windows->selectedUnit) {
    // Turning is free during deployment. Otherwise it costs one move point: 3 become 2, while 1
    // becomes 0 and also sets endFlag.
    if (OperationMng::GetInstance()->deploying == 0) {
      turned->movePoints -= 1;
      if (turned->movePoints == 0) turned->endFlag = 1;
    }
    turned->ClearMoveRange();
    turned->facing = value;
  }
  windows->SelectUnit(nullptr);
  if (auto* view = dynamic_cast<HexWindow*>(windows->hexWindow)) view->moveRangeList.clear();
  // The window is closed by a queued effect, not within this call.
  ProgressMng::GetInstance()->AddEffect(new RemoveTurnAngleWindowEffect);
}

PlayBGMEffect::PlayBGMEffect() {
  typeId = 16;
}

void PlayBGMEffect::Apply() {
  SoundMng::GetInstance()->PlayBGM(param);
}

PlayJingleEffect::PlayJingleEffect() {
  typeId = 17;
}

void PlayJingleEffect::Apply() {
  SoundMng::GetInstance()->PlayJingle(param);
}

PlaySoundEffect::PlaySoundEffect() {
  typeId = 18;
}

void PlaySoundEffect::Apply() {
  // Once per frame at most: a sound that is playing is not started again.
  if (platform::IsSoundPlaying(param)) return;
  SoundMng::GetInstance()->PlaySE(param);
}

PlayCombatSoundEffect::PlayCombatSoundEffect() {
  typeId = 19;
}

void PlayCombatSoundEffect::Apply() {
  SoundMng::GetInstance()->PlayCombatSE(param);
}

PlayForceSoundEffect::PlayForceSoundEffect() {
  typeId = 20;
}

// Unlike PlaySoundEffect, this does not ask whether the sound is already playing.
void PlayForceSoundEffect::Apply() {
  SoundMng::GetInstance()->PlayForceSE(param);
}

FocusTargetMapChipEffect::FocusTargetMapChipEffect() {
  typeId = 21;
}

void FocusTargetMapChipEffect::Apply() {
  if (hex == nullptr) return;
  const MapChipObject* cell = hex->GetMapChipObject();
  // A hex already in view leaves the map where it is. Without a cell object its position cannot be
  // tested, so the map is centred anyway.
  if (cell != nullptr && ScreenMng::GetInstance()->IsHexOnScreen(cell->x, cell->y)) return;
  hex->CenterMapView();
}

AddFormationEffect::AddFormationEffect() {
  typeId = 28;
}

void AddFormationEffect::Apply() {
  FormationMng::GetInstance()->BuyFormation(param);
}

RemoveFormationEffect::RemoveFormationEffect() {
  typeId = 29;
}

void RemoveFormationEffect::Apply() {
  FormationMng::GetInstance()->RemoveFormation(param);
  WindowMng* windows = WindowMng::GetInstance();
  // Hover and selection are cleared after the removal, so that WindowMng does not go on pointing
  // at something that may have gone with the formation.
  windows->hoverWindow = nullptr;
  windows->hoverObject = nullptr;
  windows->selectedUnit = nullptr;
}

RegisterObjectListEffect::RegisterObjectListEffect() {
  typeId = 30;
}

void RegisterObjectListEffect::Apply() {
  if (auto* formation = dynamic_cast<FormationWindow*>(WindowMng::GetInstance()->formationWindow)) {
    // The local sp holds the list while Rebuild runs. If another kind of window, or none, is in
    // place, there is nothing to rebuild.
    if (sp<Object> list = formation->formationList) list->Rebuild();
  }
}

SetCurrentCombatGraphObjectEffect::SetCurrentCombatGraphObjectEffect() {
  typeId = 31;
}

// Only a shot object still on the combat manager's list is taken: the named
// one may have been dropped (a cleared screen) while the effect waited.
void SetCurrentCombatGraphObjectEffect::Apply() {
  CombatMng* combat = CombatMng::GetInstance();
  // Cleared first, so a shot that is not found leaves no current object instead of the previous
  // one.
  combat->currentGraphObject = nullptr;
  for (const sp<Object>& shot : combat->graphObjects) {
    // Empty entries are skipped because a dead object reads as null and would otherwise match one
    // of them.
    if (shot && shot.Get() == object) {
      combat->currentGraphObject = shot;
      return;
    }
  }
}

ResetLogWindowScrollEffect::ResetLogWindowScrollEffect() {
  typeId = 36;
}

void ResetLogWindowScrollEffect::Apply() {
  // The reset is the log window's own right-click handler, so a change to that handler changes
  // this effect too.
  if (Window* log = WindowMng::GetInstance()->logWindow) log->OnRightClick(nullptr);
}

FocusMousePositionEffect::FocusMousePositionEffect() {
  typeId = 0;
}

void FocusMousePositionEffect::Apply() {
  const ScreenMng* screen = ScreenMng::GetInstance();
  // Map position and scroll are cut to whole pixels separately: 100.2 with a scroll of 10.9 gives
  // 100 - 10 = 90, not 89.
  platform::SetMousePosition(static_cast<int>(point.x) - static_cast<int>(screen->scrollX),
                             static_cast<int>(point.y) - static_cast<int>(screen->scrollY));
}

// The index is turned into a sound handle now, while the sound itself starts when the queued
// effect is applied.
void QueueForceSound(int soundEffect) {
  auto* effect = new PlayForceSoundEffect;
  effect->param = SoundMng::GetInstance()->GetSoundEffect(soundEffect);
  ProgressMng::GetInstance()->AddEffect(effect);
}
