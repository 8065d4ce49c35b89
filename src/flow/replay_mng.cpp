#include "flow/replay_mng.h"

#include "flow/replay_map_chip.h"
#include "flow/replay_move.h"
#include "flow/replay_unit.h"
#include "ui/object.h"

ReplayMng* ReplayMng::GetInstance() {
  static ReplayMng instance;
  return &instance;
}

ReplayMng::ReplayMng() : move(ReplayMove::GetInstance()) {
  combat.Reset(new ReplayCombat);
  chips.reserve(kChipCount);
  for (int i = 0; i < kChipCount; ++i) chips.emplace_back(new ReplayMapChip);
}

ReplayMng::~ReplayMng() = default;

void ReplayMng::Step() {}
bool ReplayMng::Save(FILE*) { return true; }
bool ReplayMng::Load(FILE*, std::string*) { return true; }
bool ReplayMng::CheckSection(FILE*, const std::set<int32_t>&, int, int, std::string*) {
  return true;
}
void ReplayMng::PrepareReplay() {}
void ReplayMng::StartReplay() {}

void ReplayMng::SnapshotUnits() {}
void ReplayMng::SnapshotChips() {}

void ReplayMng::Reset() {
  recordEvents.clear();
  units.clear();
  active = 0;
  sequenceKey = 0;
  playKey = 0;
  frameCounter = 0;
  paused = 0;
}

void ReplayMng::Record(Effect* effect) {
  recordEvents.emplace(sequenceKey, sp<Effect>(effect));
}

ReplayMapChip* ReplayMng::GetChip(int column, int row) const {
  if (column < 0 || row < 0 || column >= 100 || row >= 100) return nullptr;
  return chips[static_cast<size_t>(column) * 100 + row].Get();
}

void ReplayMng::DrawUnits(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                          double scrollY, double originX, double originY) const {
  for (const sp<ReplayUnit>& unit : units) {
    if (unit) {
      unit->Draw(firstColumn, firstRow, endColumn, endRow, scrollX, scrollY, originX, originY);
    }
  }
}
