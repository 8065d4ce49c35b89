#include "combat/interface_effects.h"

CreateStackWindowEffect::CreateStackWindowEffect() {
  typeId = 1;
}

void CreateStackWindowEffect::Apply() {}

RemoveStackWindowEffect::RemoveStackWindowEffect() {
  typeId = 2;
}

void RemoveStackWindowEffect::Apply() {}

CreateUnitDataWindowEffect::CreateUnitDataWindowEffect() {
  typeId = 3;
}

void CreateUnitDataWindowEffect::Apply() {}

RemoveUnitDataWindowEffect::RemoveUnitDataWindowEffect() {
  typeId = 4;
}

void RemoveUnitDataWindowEffect::Apply() {}

CreateConfigWindowEffect::CreateConfigWindowEffect() {
  typeId = 5;
}

void CreateConfigWindowEffect::Apply() {}

RemoveConfigWindowEffect::RemoveConfigWindowEffect() {
  typeId = 6;
}

void RemoveConfigWindowEffect::Apply() {}

CreateCombatStackWindowEffect::CreateCombatStackWindowEffect() {
  typeId = 7;
}

void CreateCombatStackWindowEffect::Apply() {}

RemoveCombatStackWindowEffect::RemoveCombatStackWindowEffect() {
  typeId = 8;
}

void RemoveCombatStackWindowEffect::Apply() {}

CreateTurnAngleWindowEffect::CreateTurnAngleWindowEffect() {
  typeId = 9;
}

void CreateTurnAngleWindowEffect::Apply() {}

CreateTransportWindowEffect::CreateTransportWindowEffect() {
  typeId = 10;
}

void CreateTransportWindowEffect::Apply() {}

RemoveTurnAngleWindowEffect::RemoveTurnAngleWindowEffect() {
  typeId = 11;
}

void RemoveTurnAngleWindowEffect::Apply() {}

UnitSelectEffect::UnitSelectEffect() {
  typeId = 12;
}

void UnitSelectEffect::Apply() {}

RemoveObjectEffect::RemoveObjectEffect() {
  typeId = 13;
}

void RemoveObjectEffect::Apply() {}

FinishTurnAngleInterruptShotEffect::FinishTurnAngleInterruptShotEffect() {
  typeId = 15;
}

void FinishTurnAngleInterruptShotEffect::Apply() {}

PlayBGMEffect::PlayBGMEffect() {
  typeId = 16;
}

void PlayBGMEffect::Apply() {}

PlayJingleEffect::PlayJingleEffect() {
  typeId = 17;
}

void PlayJingleEffect::Apply() {}

PlaySoundEffect::PlaySoundEffect() {
  typeId = 18;
}

void PlaySoundEffect::Apply() {}

PlayCombatSoundEffect::PlayCombatSoundEffect() {
  typeId = 19;
}

void PlayCombatSoundEffect::Apply() {}

PlayForceSoundEffect::PlayForceSoundEffect() {
  typeId = 20;
}

void PlayForceSoundEffect::Apply() {}

FocusTargetMapChipEffect::FocusTargetMapChipEffect() {
  typeId = 21;
}

void FocusTargetMapChipEffect::Apply() {}

AddFormationEffect::AddFormationEffect() {
  typeId = 28;
}

void AddFormationEffect::Apply() {}

RemoveFormationEffect::RemoveFormationEffect() {
  typeId = 29;
}

void RemoveFormationEffect::Apply() {}

RegisterObjectListEffect::RegisterObjectListEffect() {
  typeId = 30;
}

void RegisterObjectListEffect::Apply() {}

SetCurrentCombatGraphObjectEffect::SetCurrentCombatGraphObjectEffect() {
  typeId = 31;
}

void SetCurrentCombatGraphObjectEffect::Apply() {}

ResetLogWindowScrollEffect::ResetLogWindowScrollEffect() {
  typeId = 36;
}

void ResetLogWindowScrollEffect::Apply() {}

FocusMousePositionEffect::FocusMousePositionEffect() {
  typeId = 0;
}

void FocusMousePositionEffect::Apply() {}
