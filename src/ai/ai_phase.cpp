/*
 * Works through the computer's turn as a chain of phases: scouts, first bombardment, attackers,
 * defenders, a second search for targets, the booked combats, and loaded transports. A phase
 * gathers its units when it is constructed, RunUnits hands them one by one to HandleUnit, and
 * Finish installs the next phase or ends the turn. Attacks decided on the way are booked, not
 * fought at once; AICombatPhase executes them together. A phase is resumed across many frames, so
 * its position in the list is kept in current.
 */
#include "ai/ai_phase.h"

#include "ai/ai_mng.h"
#include "ai/unit_ai.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"

namespace {

constexpr double kUnloadSuppression = 60.0;

bool CarriesPassenger(const Unit* unit) {
  return unit->link != nullptr && unit->link->IsPassenger();
}

// Alive, not finished, not attacking: may still fire.
bool Ready(const Unit* unit) {
  return unit->alive != 0 && unit->endFlag == 0 && unit->attackingFlag == 0;
}

// Ready and not retreated: free to act and move.
bool Free(const Unit* unit) {
  return Ready(unit) && unit->retreated == 0;
}

}  // namespace

AIPhase::~AIPhase() = default;
void AIPhase::BuildUnitList() {
  current = units.begin();
}
void AIPhase::NextUnit() {
  if (current != units.end()) ++current;
}
// The unit phases share one step; the combat phase has its own.
void AIPhase::Update() {
  RunUnits();
}
bool AIPhase::HandleUnit(Unit*) {
  return false;
}
// The combat phase inherits this empty version, since it installs its successor from its own
// Update.
void AIPhase::Finish() {}

template <typename Test>
void AIPhase::TakeUnits(Test test) {
  // Clearing the list makes the old position worthless, so current has to be set again after the
  // refill. The entries are shared references, which keeps a unit valid here even if it leaves the
  // map.
  units.clear();
  for (const sp<Unit>& unit : UnitMng::GetInstance()->redOnMap) {
    if (unit && unit->ai && unit->side == 1 && test(unit.Get())) units.push_back(unit);
  }
  current = units.begin();
}

void AIPhase::RunUnits() {
  AIMng* ai = AIMng::GetInstance();
  // The first unit of a step runs even on a late frame, so the turn always
  // moves on.
  bool first = true;
  while (true) {
    // Tested before the wait, so a finished list hands over even with combats pending; the next
    // phase then does its own waiting.
    if (current == units.end()) {
      Finish();
      return;
    }
    // Waiting stops even the first unit of a step, while a used-up slice stops only the second and
    // later ones.
    if (ai->IsWaiting() || (!first && ai->IsSliceUsedUp())) return;
    first = false;
    sp<Unit> unit = *current;  // held: handling may remove it from the map
    // Returning without NextUnit leaves current on this unit, so it is handled again in the next
    // step, for instance after its move.
    if (HandleUnit(unit.Get())) return;
    NextUnit();
  }
}

bool AIPhase::MoveTowardGoal(Unit* unit) {
  UnitAI* orders = unit->ai.Get();
  const bool goalTaken =
      orders->goalHex && orders->goalHex->objective && orders->goalHex->objective->owner == 1;
  // With goalMode 0 a goal is kept until it is missing or its objective belongs to side 1. In
  // other modes the goal is chosen anew on each call, as enemies may have moved.
  if (unit->CanMove() && (orders->goalMode != 0 || !orders->goalHex || goalTaken)) {
    orders->ChooseGoal(unit);
  }
  // A unit below its reserve stays where it is: with a reserve of 0.5, a ratio of 0.4 ends the
  // matter and 0.5 still moves.
  if (!orders->goalHex || unit->GetMovePointRatio() < orders->fireReserveRatio) return false;
  if (unit->endFlag != 0 || unit->attackingFlag != 0 || !unit->CanMove()) return false;
  if (orders->goalHex.Get() == unit->hex) return false;
  // Sent again without having spent a point: the move made no way.
  if (lastMover_ == unit && lastMovePoints_ == unit->movePoints && lastHex_ == unit->hex) {
    orders->blocked = 1;
    return false;
  }
  // Noted before the move starts, since the move itself changes the hex and the points that the
  // next call compares.
  lastMover_ = unit;
  lastMovePoints_ = unit->movePoints;
  lastHex_ = unit->hex;
  orders->MoveToGoal(unit);
  // MoveToGoal may give up without starting anything, so the move manager is asked; false lets the
  // step go on to the next unit.
  return MoveMng::GetInstance()->IsMoving();
}

bool AIPhase::AttackThenMove(Unit* unit) {
  unit->ai->DecideAttack(unit);
  // DecideAttack may also end the unit's turn without a target; MoveTowardGoal tests endFlag
  // itself and then refuses the move.
  return unit->attackingFlag == 0 && MoveTowardGoal(unit);
}

// ---------------------------------------------------------------------------

void AIScoutPhase::BuildUnitList() {
  TakeUnits([](Unit* u) { return u->ai->role == ai_role::Scout && !u->IsPassenger(); });
}
bool AIScoutPhase::HandleUnit(Unit* unit) {
  return Free(unit) && AttackThenMove(unit);
}
void AIScoutPhase::Finish() {
  AIMng::GetInstance()->InstallPhase(new AIFirstBombardmentPhase);
}

void AIFirstBombardmentPhase::BuildUnitList() {
  TakeUnits([](Unit* u) { return u->ai->role == ai_role::Bombardment && !u->IsPassenger(); });
}
void AIFirstBombardmentPhase::Update() {
  // Scoring the whole map gets a step of its own, and the units start with the next one, when
  // their scores are complete.
  if (step == 0) {
    AIMng::GetInstance()->ScoreBombardmentGrid();
    step = 1;
    return;
  }
  RunUnits();
}
bool AIFirstBombardmentPhase::HandleUnit(Unit* unit) {
  // Ready rather than Free: a unit that has retreated may still plan its shelling, as no move
  // follows here.
  if (Ready(unit)) unit->ai->PlanBombardment(unit);
  return false;
}
void AIFirstBombardmentPhase::Finish() {
  AIMng::GetInstance()->InstallPhase(new AIAttackingPhase);
}

void AIAttackingPhase::BuildUnitList() {
  TakeUnits([](Unit* u) {
    if (u->IsPassenger()) return false;
    // Transports without a link act as attackers. Those carrying a passenger wait for the last
    // phase, after the combats.
    return u->ai->role == ai_role::Attacker ||
           (u->ai->role == ai_role::Transport && u->link == nullptr);
  });
}
bool AIAttackingPhase::HandleUnit(Unit* unit) {
  return Free(unit) && AttackThenMove(unit);
}
void AIAttackingPhase::Finish() {
  AIMng::GetInstance()->InstallPhase(new AIDefenderPhase);
}

void AIDefenderPhase::BuildUnitList() {
  TakeUnits([](Unit* u) { return u->ai->role == ai_role::Defender && !u->IsPassenger(); });
  UnitMng* all = UnitMng::GetInstance();
  // Both values are taken once when the phase is built, so every defender is measured against the
  // same losses.
  lostValue = all->CalcRedLostValue();
  totalValue = all->CalcRedTotalValue();
}
bool AIDefenderPhase::HandleUnit(Unit* unit) {
  if (!Free(unit)) return false;
  UnitAI* orders = unit->ai.Get();
  // An army without value has lost nothing that could wake its defenders.
  const double lostShare = totalValue > 0 ? lostValue / totalValue : 0.0;
  // With an activation of 0.3, a loss of 40 out of 100 gives 0.4 and wakes the defender; an
  // activation of 0 never does. The new role stays, so later turns list the unit among the
  // attackers, and goalMode 1 sends it after enemies first.
  if (orders->defenderActivation != 0 && orders->defenderActivation < lostShare) {
    orders->role = ai_role::Attacker;
    orders->goalMode = 1;
  }
  return AttackThenMove(unit);
}
void AIDefenderPhase::Finish() {
  AIMng::GetInstance()->InstallPhase(new AICombatSearchPhase);
}

void AICombatSearchPhase::BuildUnitList() {
  TakeUnits([](Unit* u) {
    const bool artillery = u->type != nullptr && (u->type->typeFlags & kArtilleryFlag) != 0;
    // Takes any role, giving units that moved without booking an attack another look from their
    // new hex. HandleUnit tests again, because a unit's state can change between the listing and
    // its turn.
    return u->endFlag == 0 && u->attackingFlag == 0 && !artillery;
  });
}
bool AICombatSearchPhase::HandleUnit(Unit* unit) {
  if (Ready(unit)) unit->ai->DecideAttack(unit);
  return false;
}
void AICombatSearchPhase::Finish() {
  AIMng::GetInstance()->InstallPhase(new AICombatPhase);
}

void AICombatPhase::Update() {
  CombatMng* combats = CombatMng::GetInstance();
  // Run again each frame until nothing is in flight. Shots started by the booked combats hold the
  // phase here, and only a pass that leaves none behind installs the transports.
  if (!combats->immediateCombats.empty() || combats->HasShotObjects()) return;
  AIMng* ai = AIMng::GetInstance();
  ai->ResolveBookedCombats();
  if (!combats->HasShotObjects()) ai->InstallPhase(new AITransportPhase);
}

void AITransportPhase::BuildUnitList() {
  TakeUnits([](Unit* u) {
    return u->ai->role == ai_role::Transport && !u->IsPassenger() && CarriesPassenger(u);
  });
}
void AITransportPhase::NextUnit() {
  // RunUnits calls this after each finished transport, so combats booked meanwhile are dropped
  // instead of being carried over to the next unit.
  AIMng::GetInstance()->DropBookings();
  AIPhase::NextUnit();
}
bool AITransportPhase::HandleUnit(Unit* unit) {
  if (unit->alive == 0) return false;
  if (unit->endFlag != 0 && CarriesPassenger(unit)) {
    // A finished transport keeps its passenger only while suppression is below 60 and its search
    // radius is not 0. At 45 with a radius of 3 it stays loaded; at 60, or with a radius of 0, it
    // unloads.
    if (unit->suppression < kUnloadSuppression && unit->ai->searchRadius != 0) return false;
    unit->UnloadPassenger();
    // Looked at again, now empty; a passenger that would not leave is not
    // asked twice.
    return !CarriesPassenger(unit);
  }
  if (!Free(unit)) return false;
  return MoveTowardGoal(unit);
}
void AITransportPhase::Finish() {
  AIMng::GetInstance()->EndTurn();
}
