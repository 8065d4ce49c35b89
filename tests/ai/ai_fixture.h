// The combat tests' open field with computer orders on the units and a
// chance that answers every draw with 0.
#pragma once

#include "ai/ai_mng.h"
#include "ai/ai_phase.h"
#include "ai/unit_ai.h"
#include "combat/combat_fixture.h"

namespace vhtest {

class AIField : public CombatField {
 protected:
  void SetUp() override {
    CombatField::SetUp();
    platform::SetRandHook([](int) { return 0; });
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

  Magic* rifle = nullptr;
  CatalogueUnit* infantry = nullptr;
  CombatMng* combats = CombatMng::GetInstance();
};

}  // namespace vhtest
