#include "core/progress_mng.h"

ProgressMng* ProgressMng::GetInstance() {
  static ProgressMng instance;
  return &instance;
}

ProgressMng::ProgressMng() {
  effectFactory.Reset(new EffectFactory);
}

ProgressMng::~ProgressMng() = default;

void ProgressMng::Init() {}

void ProgressMng::AddEffect(Effect* effect) {
  mainQueue.push_back(sp<Effect>(effect));
}

void ProgressMng::AddSharedEffect(const sp<Effect>& effect) {
  mainQueue.push_back(effect);
}

void ProgressMng::AddDeferredEffect(Effect* effect) {
  deferredQueue.push_back(sp<Effect>(effect));
}

void ProgressMng::DispatchInput() {}
void ProgressMng::UpdateAI() {}
void ProgressMng::UpdateReplay() {}
void ProgressMng::UpdateMovement() {}
void ProgressMng::Update() {}

void ProgressMng::ApplyQueue(std::list<sp<Effect>>& queue) {
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (Effect* effect = it->Get()) effect->Apply();
  }
  queue.clear();
}

void ProgressMng::SaveTail() {}
void ProgressMng::LoadTail() {}

bool ProgressMng::InBattle() const {
  return false;
}
