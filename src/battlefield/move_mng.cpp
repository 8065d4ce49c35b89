/*
 * Moves one unit at a time along a route taken from the marks of the last search. BeginMove checks
 * the unit and builds the route, Step slides the picture a little each frame, and ArriveHex makes
 * the change of hex real and applies its consequences. MoveGoesOn then decides between the next
 * step and EndMove. Mines and reaction fire do not end the move directly: they raise stopFlag,
 * which is looked at on arrival and then cleared.
 */
#include "battlefield/move_mng.h"

#include <cmath>

#include "ai/ai_mng.h"
#include "ai/unit_ai.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/topography_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "combat/replay_effects.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "flow/game_mode.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "platform/platform.h"
#include "ui/hex_window.h"
#include "ui/window_mng.h"

namespace {

constexpr int kUnseenFrames = 3;

int ColumnOf(const MapChip* hex) {
  return static_cast<int>(hex->column);
}
int RowOf(const MapChip* hex) {
  return static_cast<int>(hex->row);
}

int ViewingSide() {
  return PlayerMng::GetInstance()->side;
}

bool ComputerOpponentGame() {
  sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode();
  return mode && mode->HasComputerOpponent();
}

void ClearPassengerOffset(Unit* unit) {
  if (unit->link != nullptr && unit->link->IsPassenger()) {
    unit->link->drawOffsetX = 0.0;
    unit->link->drawOffsetY = 0.0;
  }
}

// Records the move before the change in spotting, so the two stay in the order in which they
// happened. The flag needs both a unit spotted before the step and a visible destination.
void RecordMove(Unit* unit, MapChip* from, MapChip* to, double spotBefore) {
  ReplayMng* replay = ReplayMng::GetInstance();
  ++replay->sequenceKey;
  auto* move = new RegisterReplayMoveEffect;
  move->route = {from, to};
  move->unit = unit;
  move->flag = spotBefore >= 1.0 && LOSMng::GetInstance()->IsVisible(ColumnOf(to), RowOf(to));
  replay->Record(move);
  if (unit->searchPoint != spotBefore) {
    auto* spot = new SetReplaySearchPointEffect;
    spot->unit = unit;
    spot->value = unit->searchPoint;
    replay->Record(spot);
  }
}

}  // namespace

MoveMng* MoveMng::GetInstance() {
  static MoveMng instance;
  return &instance;
}

MoveMng::~MoveMng() = default;

int GetUnitSpeed() {
  return GameSettingMng::GetInstance()->unitSpeed;
}

int MoveMng::FramesPerStep(const Unit* unit) const {
  const bool seen = unit->side == ViewingSide() || static_cast<int>(unit->searchPoint) >= 1;
  const int frames = seen ? GetUnitSpeed() : kUnseenFrames;
  // A speed setting below 1 falls back to 3 frames, so Step cannot divide by zero.
  return frames >= 1 ? frames : kUnseenFrames;
}

// Walks back from the target and reverses the result: marks C to B to A give the route A, B, C,
// with position 1 pointing at B. If from and target are the same hex it succeeds, but NextHex has
// nothing to return.
bool MoveMng::BuildRoute(MapChip* from, MapChip* target) {
  route.clear();
  routePosition = 0;
  if (from == nullptr || target == nullptr) return false;
  std::vector<MapChip*> reversed{target};
  // Each hex of the map is passed at most once on a real route: a longer
  // walk means the marks loop.
  for (int steps = 0; reversed.back() != from; ++steps) {
    MapChip* previous = reversed.back()->searchPredecessor;
    // A null predecessor means the target was not reached. A hex that is its own predecessor is
    // the start of a search, here one that began somewhere other than from.
    if (previous == nullptr || previous == reversed.back() || steps >= kHexSlots) return false;
    reversed.push_back(previous);
  }
  route.assign(reversed.rbegin(), reversed.rend());
  routePosition = 1;
  return true;
}

void MoveMng::BeginMove(Unit* unit) {
  if (unit == nullptr || unit->attackingFlag != 0 || unit->hex == nullptr) return;
  if (IsMoving()) return;  // one unit at a time
  if (!BuildRoute(unit->hex, unit->moveTarget)) {
    // A computer unit with no way to its goal is done moving, or its turn
    // would ask it again and again.
    if (unit->ai) unit->ai->blocked = 1;
    return;
  }
  if (unit->ai) {
    MapChip* next = NextHex();
    // Without this check a computer unit that cannot pay for the first step would start a move
    // only to end it at once.
    if (next != nullptr && unit->movePoints < GetMoveCost(unit, unit->hex, next)) {
      unit->ai->blocked = 1;
      route.clear();
      return;
    }
  }
  // The shared pointer keeps the unit in existence for as long as it is moving.
  movingUnit = UnitMng::GetInstance()->GetSharedUnit(unit);
  if (!movingUnit) {
    route.clear();
    return;
  }
  frameCounter = 0;
  stopFlag = 0;
}

void MoveMng::Step() {
  Unit* u = movingUnit.Get();
  if (u == nullptr) return;
  if (u->alive == 0 || !u->CanMove() || u->hex == nullptr) {
    EndMove();
    return;
  }
  MapChip* next = NextHex();
  // Running out of route or points marks a computer unit as blocked; the endings above and below
  // this one do not.
  if (u->hex == u->moveTarget || next == nullptr || u->movePoints < GetMoveCost(u, u->hex, next)) {
    if (u->ai) u->ai->blocked = 1;
    EndMove();
    return;
  }
  if (u->endFlag != 0 || u->attackingFlag != 0) {
    EndMove();
    return;
  }
  // Reaction fire is checked once per step, before the first frame. If shots are booked, the frame
  // counter stays at 0 and the raised flag skips the check on the next call, so the unit still
  // completes this step and stops on arrival.
  if (frameCounter == 0 && stopFlag == 0) {
    ReplayMng* replay = ReplayMng::GetInstance();
    ++replay->sequenceKey;
    // Only the reaction fire of this check stops the move, not attacks that
    // were booked before it.
    std::list<sp<Combat>>& immediate = CombatMng::GetInstance()->immediateCombats;
    const size_t before = immediate.size();
    UnitMng::GetInstance()->CheckInterruptFire(u);
    if (immediate.size() > before) {
      stopFlag = 1;
      return;
    }
    // The key was raised so that any fire gets a number of its own; with no fire the number is
    // given back.
    --replay->sequenceKey;
  }
  if (frameCounter == 0) u->facing = GetHexAngle(u->hex, next);
  const double dx =
      HexPixelX(ColumnOf(next), RowOf(next)) - HexPixelX(ColumnOf(u->hex), RowOf(u->hex));
  const double dy = HexPixelY(RowOf(next)) - HexPixelY(RowOf(u->hex));
  const double d = std::sqrt(dx * dx + dy * dy);
  const int n = FramesPerStep(u);
  // Every frame adds an equal share along the facing fixed at the first frame: a distance of 40
  // over 8 frames is 5 per frame.
  u->SetDrawOffset(u->drawOffsetX + d / n * std::cos(u->facing),
                   u->drawOffsetY + d / n * std::sin(u->facing));
  // The frames of a step can shrink while it runs (the unit is spotted by
  // reaction fire): the step then ends at once rather than never.
  if (++frameCounter >= n) ArriveHex(u->hex, next);
}

// The order matters. The unit is placed in the new hex first, then mines and objective act on it,
// then sight and spotting are worked out, and only after that does the replay record both. Whether
// the move goes on is decided last, when all of these have had their say.
void MoveMng::ArriveHex(MapChip* from, MapChip* to) {
  Unit* u = movingUnit.Get();
  if (u == nullptr || from == nullptr || to == nullptr) return;
  u->SetDrawOffset(0.0, 0.0);
  ClearPassengerOffset(u);
  u->SetHex(to);
  u->OnHexEntered();
  u->movePoints -= GetMoveCost(u, from, to);
  // While deploying, spending the last point does not end the unit's turn.
  if (u->movePoints == 0 && OperationMng::GetInstance()->deploying == 0) u->endFlag = 1;
  u->setUpCountdown = 2;
  to->units.push_back(u);
  from->units.remove(u);
  to->TriggerMines(u);
  if (to->objective) to->OnUnitEnter(u);
  frameCounter = 0;
  // Taken before sight and spotting change, so RecordMove can tell whether this step altered them.
  const double spotBefore = u->searchPoint;
  LOSMng::GetInstance()->MoveSight(u, from, to);
  CalcSpotOnMove(u);
  // Must advance before MoveGoesOn, which asks NextHex for the hex after this one.
  ++routePosition;
  RecordMove(u, from, to, spotBefore);
  if (u->side != ViewingSide() && static_cast<int>(u->searchPoint) > 0 &&
      LOSMng::GetInstance()->IsVisible(ColumnOf(to), RowOf(to))) {
    PostFocusTargetMapChipEffect(u->hex);
  }
  if (u->side == 1 && ComputerOpponentGame() && u->ai) u->ai->DecideAttack(u);
  if (!MoveGoesOn(u, to)) EndMove();
  // Cleared after the decision: with left Control held the move continues, and an old stop must
  // not end it at the following hex.
  stopFlag = 0;
}

bool MoveMng::MoveGoesOn(Unit* unit, MapChip* at) const {
  MapChip* next = NextHex();
  if (next == nullptr) return false;
  // Holding left Control overrides a stop, but not a lack of move points.
  if (stopFlag != 0 && keyState[platform::key::LControl] == 0) return false;
  if (unit->movePoints < GetMoveCost(unit, at, next)) return false;
  const bool computerTurn = AIMng::GetInstance()->active != 0 && unit->side == 1;
  // In its own turn the computer keeps points back for firing: a ratio of 0.4 against a reserve of
  // 0.5 ends the move.
  if (computerTurn && unit->ai && unit->GetMovePointRatio() < unit->ai->fireReserveRatio) {
    return false;
  }
  return true;
}

// Can be called without a moving unit. The offsets are cleared first because the unit is out of
// reach once movingUnit is reset.
void MoveMng::EndMove() {
  // A move cut short mid-step leaves nothing of the slide for the next one.
  if (Unit* u = movingUnit.Get()) {
    u->SetDrawOffset(0.0, 0.0);
    ClearPassengerOffset(u);
  }
  frameCounter = 0;
  movingUnit.Reset();
  route.clear();
  routePosition = 0;
  stopFlag = 0;
  if (auto* view = static_cast<HexWindow*>(WindowMng::GetInstance()->hexWindow)) {
    view->OnRightClick(nullptr);
  }
}

void MoveMng::DrawMovingUnit(double scrollX, double scrollY, double originX, double originY) const {
  const Unit* unit = movingUnit.Get();
  if (unit == nullptr || unit->hex == nullptr) return;
  const int index = HexIndex(static_cast<int>(unit->hex->column), static_cast<int>(unit->hex->row));
  // The test uses the hex the unit is leaving until ArriveHex changes it, and looks at sight of
  // that hex, not at the unit's own searchPoint.
  if (LOSMng::GetInstance()->GetSightCount(PlayerMng::GetInstance()->side, index) <= 0) return;
  unit->DrawImage(scrollX, scrollY, originX, originY);
  unit->DrawFacingMarker(0, 0, kMaxMapSize, kMaxMapSize, scrollX, scrollY, originX, originY);
}
