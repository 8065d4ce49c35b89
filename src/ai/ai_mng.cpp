#include "ai/ai_mng.h"

#include "combat/combat_mng.h"
#include "flow/replay_mng.h"

AIMng* AIMng::GetInstance() {
  static AIMng instance;
  return &instance;
}

AIMng::~AIMng() = default;

void AIMng::Update() {
  frameCounter = 0;
}

void AIMng::ClearBombardmentScores() {}

void AIMng::ResolveBookedCombats() {
  CombatMng* combats = CombatMng::GetInstance();
  if (!combats->bookedCombats.empty()) ++ReplayMng::GetInstance()->sequenceKey;
  combats->ExecuteBookedCombats();
}
