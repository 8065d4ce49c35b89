#include "ai/ai_mng.h"

AIMng* AIMng::GetInstance() {
  static AIMng instance;
  return &instance;
}

AIMng::~AIMng() = default;

void AIMng::Update() {
  frameCounter = 0;
}

void AIMng::ClearBombardmentScores() {}
