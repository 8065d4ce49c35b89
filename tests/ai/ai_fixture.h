// The combat tests' open field with computer orders on the units and a
// chance that answers every draw with the middle of its range.
#pragma once

#include "ai/ai_mng.h"
#include "ai/ai_phase.h"
#include "ai/unit_ai.h"
#include "battlefield/move_mng.h"
#include "combat/combat_fixture.h"

namespace vhtest {

class AIField : public CombatField {
 protected:
  void SetUp() override {
    CombatField::SetUp();
    platform::SetRandHook([](int max) { return max / 2; });
    AIMng* ai = AIMng::GetInstance();
    ai->bookings.clear();
    for (BombardmentCell& cell : ai->bombardmentGrid) cell = BombardmentCell();
    rifle = Weapon(10, 80, 4, 10, 100);  // pierces the front of the field types
    infantry = Type(1, rifle);
  }
  void TearDown() override {
    platform::SetRandHook(nullptr);
    AIMng* ai = AIMng::GetInstance();
    ai->active = 0;
    ai->phase.Reset();
    ai->bookings.clear();
    CombatField::TearDown();
  }
  // A side-1 unit with orders of this role.
  Unit* Computer(CatalogueUnit* type, int x, int y, int role = ai_role::Attacker) {
    Unit* unit = Make(type, 1, x, y);
    unit->ai.Reset(new UnitAI);
    unit->ai->role = role;
    return unit;
  }

  // One frame of a battle without drawing: the computer's step, the move,
  // the combats and shots, the queued effects.
  static void Frame() {
    ProgressMng* progress = ProgressMng::GetInstance();
    progress->BeginFrame();
    progress->UpdateAI();
    progress->UpdateMovement();
    if (progress->mainQueue.empty()) CombatMng::GetInstance()->Update();
    ProgressMng::ApplyQueue(progress->mainQueue);
  }
  // Frames until the computer's turn is over; false when it is not within
  // the limit.
  static bool PlayComputerTurn(int frameLimit = 20000) {
    AIMng* ai = AIMng::GetInstance();
    for (int i = 0; i < frameLimit && ai->active != 0; ++i) {
      Frame();
    }
    return ai->active == 0;
  }

  Magic* rifle = nullptr;
  CatalogueUnit* infantry = nullptr;
  CombatMng* combats = CombatMng::GetInstance();
};

}  // namespace vhtest
