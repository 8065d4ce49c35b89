// The seven phases of the computer's turn, each working through its own
// list of the computer's units a little in every frame.
#pragma once

#include <list>

#include "core/sp.h"

class MapChip;
class Unit;

class AIPhase {
 public:
  virtual void BuildUnitList();
  virtual void NextUnit();
  virtual ~AIPhase();
  virtual void Update();

  int step = 0;
  std::list<sp<Unit>> units;
  std::list<sp<Unit>>::iterator current = units.end();

 protected:
  // The units of side 1 with orders that pass the test, in list order.
  template <typename Test>
  void TakeUnits(Test test);
  // The common step: units handled one after another until the list is
  // done, the slice is used up or something the computer waits for is
  // pending.
  void RunUnits();
  // True when the step ends with this unit (it is handled again later).
  virtual bool HandleUnit(Unit* unit);
  // Installs the phase after this one (or ends the turn).
  virtual void Finish();
  // A move toward the goal, with a new goal first where the orders ask for
  // one; true when a move has begun.
  bool MoveTowardGoal(Unit* unit);
  // Attack from where the unit stands, else head for the goal.
  bool AttackThenMove(Unit* unit);

 private:
  // The unit last sent toward its goal and its move points then: sent again
  // with nothing spent, it is stuck and counts as blocked.
  Unit* lastMover_ = nullptr;
  int lastMovePoints_ = 0;
  MapChip* lastHex_ = nullptr;
};

class AIScoutPhase : public AIPhase {
 public:
  AIScoutPhase() { BuildUnitList(); }
  void BuildUnitList() override;

 protected:
  bool HandleUnit(Unit* unit) override;
  void Finish() override;
};

class AIFirstBombardmentPhase : public AIPhase {
 public:
  AIFirstBombardmentPhase() { BuildUnitList(); }
  void BuildUnitList() override;
  void Update() override;

 protected:
  bool HandleUnit(Unit* unit) override;
  void Finish() override;
};

class AIAttackingPhase : public AIPhase {
 public:
  AIAttackingPhase() { BuildUnitList(); }
  void BuildUnitList() override;

 protected:
  bool HandleUnit(Unit* unit) override;
  void Finish() override;
};

class AIDefenderPhase : public AIPhase {
 public:
  AIDefenderPhase() { BuildUnitList(); }
  void BuildUnitList() override;

  double lostValue = 0.0;
  double totalValue = 0.0;

 protected:
  bool HandleUnit(Unit* unit) override;
  void Finish() override;
};

class AICombatSearchPhase : public AIPhase {
 public:
  AICombatSearchPhase() { BuildUnitList(); }
  void BuildUnitList() override;

 protected:
  bool HandleUnit(Unit* unit) override;
  void Finish() override;
};

class AICombatPhase : public AIPhase {
 public:
  AICombatPhase() { BuildUnitList(); }
  void Update() override;
};

class AITransportPhase : public AIPhase {
 public:
  AITransportPhase() { BuildUnitList(); }
  void BuildUnitList() override;
  void NextUnit() override;

 protected:
  bool HandleUnit(Unit* unit) override;
  void Finish() override;
};
