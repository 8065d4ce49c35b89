/*
 * Runs the computer's turn a frame at a time. StartTurn sets up the first phase, Update lets the
 * current phase work, each phase puts its successor in place through InstallPhase, and EndTurn
 * clears up and passes play on. Two shared records guide the units meanwhile: the value booked
 * against each enemy, keyed by unit id, and a shelling score for each hex. Update also sets the
 * start of the time slice, so IsSliceUsedUp means something only for work done under it.
 */
#include "ai/ai_mng.h"

#include <algorithm>

#include "ai/ai_phase.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "combat/combat.h"
#include "combat/combat_mng.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/replay_mng.h"
#include "platform/platform.h"

namespace {

// About one frame at 60 frames a second: 1,000,000 / 60 is 16,666 whole microseconds.
constexpr int64_t kSliceMicroseconds = 16666;

int IndexOf(const MapChip* hex) {
  return HexIndex(static_cast<int>(hex->column), static_cast<int>(hex->row));
}

}  // namespace

CombatBooking::~CombatBooking() = default;

AIMng* AIMng::GetInstance() {
  static AIMng instance;
  return &instance;
}

AIMng::~AIMng() = default;

void AIMng::StartTurn() {
  active = 1;
  frameCounter = 0;
  // Emptied before the phase is made, so no value booked last turn weighs on this one.
  bookings.clear();
  phase.Reset(new AIScoutPhase);
}

void AIMng::Update() {
  frameCounter = 0;
  // While a unit moves no phase runs at all; the phase that sent it picks up again at the same
  // list position once the move is over.
  if (MoveMng::GetInstance()->IsMoving()) return;
  // The slice counts from the frame's start: the work before the computer's
  // step is part of the frame too.
  const int64_t frameStart = ProgressMng::GetInstance()->frameStart;
  // A frameStart of 0 means no frame time is known, and the slice then counts from now.
  LoadingMng::GetInstance()->sliceStart =
      frameStart != 0 ? frameStart : platform::GetMicroseconds();
  // Held here: the phase replaces itself in AIMng::phase while it runs.
  sp<AIPhase> running = phase;
  if (running) running->Update();
}

void AIMng::EndTurn() {
  DropBookings();
  bookings.clear();
  active = 0;
  // Reached from inside the last phase's own step. The phase survives this reset because Update
  // still holds a reference to it.
  phase.Reset();
  OperationMng::GetInstance()->NextPhase();
}

void AIMng::InstallPhase(AIPhase* next) {
  phase.Reset(next);
}

void AIMng::ResolveBookedCombats() {
  CombatMng* combats = CombatMng::GetInstance();
  // The key goes up only when combats are booked, so calling this with an empty list adds no
  // replay step.
  if (!combats->bookedCombats.empty()) ++ReplayMng::GetInstance()->sequenceKey;
  combats->ExecuteBookedCombats();
}

void AIMng::DropBookings() {
  CombatMng* combats = CombatMng::GetInstance();
  // The flags are cleared through the combats, so this must come before the list is emptied;
  // afterwards the attackers could no longer be found and would stay marked as attacking.
  for (const sp<Combat>& combat : combats->bookedCombats) {
    if (Unit* attacker = combat ? combat->attacker.Get() : nullptr) attacker->attackingFlag = 0;
  }
  combats->bookedCombats.clear();
  combats->attackingUnits.clear();
}

double AIMng::GetBookedValue(const Unit* enemy) const {
  if (enemy == nullptr) return 0.0;
  // A lookup with find leaves the map as it is; an enemy nobody has booked counts as 0.
  auto it = bookings.find(enemy->id);
  return it != bookings.end() && it->second ? it->second->value : 0.0;
}

void AIMng::AddBooking(const sp<CombatBooking>& booking) {
  if (!booking || !booking->target) return;
  // The first booking against an enemy is kept as it is, and later ones only add their value to
  // it: 0.4 followed by 0.3 leaves one entry of 0.7.
  sp<CombatBooking>& held = bookings[booking->target->id];
  if (held) {
    held->value += booking->value;
  } else {
    held = booking;
  }
}

void AIMng::ClearBombardmentScores() {
  MapChipMng* map = MapChipMng::GetInstance();
  // Clamped so that the loops stay within the largest map the hex index is meant for, whatever the
  // map reports.
  const int columns = std::clamp(map->ColumnCount(), 0, kMaxMapSize);
  const int rows = std::clamp(map->RowCount(), 0, kMaxMapSize);
  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) bombardmentGrid[HexIndex(x, y)].score = 0.0;
  }
}

void AIMng::ScoreBombardmentGrid() {
  MapChipMng* map = MapChipMng::GetInstance();
  LOSMng* sight = LOSMng::GetInstance();
  const int columns = std::clamp(map->ColumnCount(), 0, kMaxMapSize);
  const int rows = std::clamp(map->RowCount(), 0, kMaxMapSize);
  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) {
      const MapChip* hex = map->grid[HexIndex(x, y)].Get();
      if (hex == nullptr) continue;
      if (sight->GetSightCount(1, HexIndex(x, y)) > 0) ScoreHexUnits(hex);
      // Mist may hide what is worth shelling.
      if (platform::GetRand(99) < hex->mist / 10) bombardmentGrid[HexIndex(x, y)].score += 0.5;
    }
  }
}

void AIMng::ScoreHexUnits(const MapChip* hex) {
  BombardmentCell& cell = Cell(hex);
  for (const Unit* unit : hex->units) {
    // An enemy whose search level is still below 1 adds nothing, so the score does not give away
    // what side 1 has not spotted.
    if (static_cast<int>(unit->searchPoint) == 0) continue;
    const bool moved = unit->hexesMoved > 0;
    double worth = 0.0;
    if (unit->side == 1) {
      worth = -1.0;
    } else if (unit->IsFootSoldier()) {
      worth = moved ? 0.5 : 1.0;
    } else if (unit->IsBeast()) {
      worth = moved ? 0.15 : 0.4;
    } else {
      worth = moved ? 0.75 : 1.5;
    }
    // The floor of 0 applies after each unit, so the order in the hex counts. From 0, a side 1
    // unit followed by a foot soldier that has not moved ends at 1.0; the other way round it ends
    // at 0.
    cell.score = std::max(cell.score + worth, 0.0);
  }
}

BombardmentCell& AIMng::Cell(const MapChip* hex) {
  return bombardmentGrid[IndexOf(hex)];
}

bool AIMng::IsSliceUsedUp() const {
  return platform::GetMicroseconds() - LoadingMng::GetInstance()->sliceStart > kSliceMicroseconds;
}

bool AIMng::IsWaiting() const {
  CombatMng* combats = CombatMng::GetInstance();
  return !combats->immediateCombats.empty() || combats->HasShotObjects() ||
         !ProgressMng::GetInstance()->mainQueue.empty();
}
