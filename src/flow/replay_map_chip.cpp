#include "flow/replay_map_chip.h"

#include "battlefield/unit.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "flow/replay_unit.h"

namespace {

// Aboard units are not drawn; an enemy shows once spotted. Units the
// replay does not draw at all (destroyed before the phase, or during it)
// do not cover the others on their hex.
bool MayShow(const ReplayUnit& unit) {
  const Unit* live = unit.unit.Get();
  if (live == nullptr || unit.shown == 0 || unit.passenger != 0) return false;
  return live->side == PlayerMng::GetInstance()->side || static_cast<int>(unit.searchPoint) >= 1;
}

}  // namespace

ReplayUnit* ReplayMapChip::GetTopUnit() const {
  for (const wp<ReplayUnit>& held : unitsCopy[ReplayMng::ViewCopy()]) {
    ReplayUnit* unit = held.Get();
    if (unit != nullptr && MayShow(*unit)) return unit;
  }
  return nullptr;
}

int ReplayMapChip::CountShownUnits() const {
  int count = 0;
  for (const wp<ReplayUnit>& held : unitsCopy[ReplayMng::ViewCopy()]) {
    const ReplayUnit* unit = held.Get();
    if (unit != nullptr && MayShow(*unit)) ++count;
  }
  return count;
}
