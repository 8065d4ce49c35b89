/*
 * Slides one replay unit along a list of hexes, a frame at a time. Step adds a share of the
 * distance to the unit's draw offset, and once the frames for a hex are used up it calls
 * EnterNextChip, which moves the unit into the next hex's list and clears the offset. The unit,
 * route and next must be set together, with next at 1 or more, as Step reads route[next - 1] as
 * the hex set out from. Reset ends the move.
 */
#include "flow/replay_move.h"

#include <cmath>

#include "core/game_setting_mng.h"
#include "flow/replay_map_chip.h"
#include "flow/replay_mng.h"
#include "flow/replay_unit.h"
#include "ui/object.h"

namespace {

constexpr int kUnseenDivisor = 3;

int FramesPerHex() {
  // A speed below 1 counts as 1, so Step never divides by zero.
  const int speed = GameSettingMng::GetInstance()->unitSpeed;
  return speed >= 1 ? speed : 1;
}

}  // namespace

ReplayMove* ReplayMove::GetInstance() {
  static ReplayMove instance;
  return &instance;
}

ReplayMove::~ReplayMove() = default;

void ReplayMove::Reset() {
  if (ReplayUnit* moving = unit.Get()) {
    moving->drawOffsetX = 0.0;
    moving->drawOffsetY = 0.0;
  }
  unit = nullptr;
  frame = 0;
  route.clear();
  next = 0;
}

void ReplayMove::Step() {
  ReplayUnit* moving = unit.Get();
  if (moving == nullptr) return;
  if (next < 1 || static_cast<size_t>(next) >= route.size()) {
    Reset();
    return;
  }
  // A unit with no shown hex sets out from the hex the record left.
  if (moving->hex == nullptr) moving->hex = route[static_cast<size_t>(next) - 1];
  const Object* from = moving->hex->cell.Get();
  const ReplayMapChip* to = route[static_cast<size_t>(next)];
  const Object* toCell = to != nullptr ? to->cell.Get() : nullptr;
  if (from == nullptr || toCell == nullptr) {
    Reset();
    return;
  }
  const double dx = toCell->x - from->x;
  const double dy = toCell->y - from->y;
  // The direction is taken once per hex; with 10 frames and a distance of 40, each frame then adds
  // 4 along it.
  if (frame == 0) moving->facing = std::atan2(dy, dx);
  const double e = std::hypot(dx, dy);
  const int u = FramesPerHex();
  // An unseen unit is not drawn; its slide is only kept in step.
  const double slide = moving->searchPoint >= 1 ? e / u : e / kUnseenDivisor;
  moving->drawOffsetX += std::cos(moving->facing) * slide;
  moving->drawOffsetY += std::sin(moving->facing) * slide;
  if (++frame >= u) EnterNextChip();
}

void ReplayMove::EnterNextChip() {
  ReplayUnit* moving = unit.Get();
  if (moving == nullptr || next < 0 || static_cast<size_t>(next) >= route.size()) {
    Reset();
    return;
  }
  moving->drawOffsetX = 0.0;
  moving->drawOffsetY = 0.0;
  const int v = ReplayMng::ViewCopy();
  ReplayMapChip* old = moving->hex;
  ReplayMapChip* entered = route[static_cast<size_t>(next)];
  moving->hex = entered;
  if (old != nullptr) {
    // The unit leaves the old list before it joins the new one, and entries whose unit has gone
    // are dropped too.
    old->unitsCopy[v].remove_if([moving](const wp<ReplayUnit>& held) {
      return held.Get() == moving || held.Get() == nullptr;
    });
  }
  if (entered != nullptr) entered->unitsCopy[v].push_back(unit.Lock());
  frame = 0;
  ++next;
  if (static_cast<size_t>(next) >= route.size()) Reset();
}

void ReplayMove::Draw(double scrollX, double scrollY, double originX, double originY) const {
  const ReplayUnit* moving = unit.Get();
  if (moving == nullptr || !moving->IsOnSeenHex() || moving->searchPoint < 1) return;
  moving->DrawImage(scrollX, scrollY, originX, originY);
  moving->DrawFacingMarker(scrollX, scrollY, originX, originY);
}
