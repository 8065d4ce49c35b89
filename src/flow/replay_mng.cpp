#include "flow/replay_mng.h"

#include "flow/replay_move.h"
#include "ui/object.h"

ReplayMng* ReplayMng::GetInstance() {
  static ReplayMng instance;
  return &instance;
}

ReplayMng::ReplayMng() : move(ReplayMove::GetInstance()) {
  combat.Reset(new ReplayCombat);
}

ReplayMng::~ReplayMng() = default;

void ReplayMng::Step() {}
void ReplayMng::Save(FILE*) {}
void ReplayMng::Load(FILE*) {}
void ReplayMng::PrepareReplay() {}

void ReplayMng::Record(Effect* effect) {
  recordEvents.emplace(sequenceKey, sp<Effect>(effect));
}
