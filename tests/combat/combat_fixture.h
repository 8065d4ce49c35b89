// A small open field for the combat tests: flat hexes that see each other,
// weapons and unit types made on the spot, and a chance that answers each
// draw from a script and fails the test on a draw it did not expect.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/topography_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "support/battle_reset.h"
#include "support/headless.h"

namespace vhtest {

// Each draw must come with the maximum the script names, in script order.
class ScriptedChance {
 public:
  ScriptedChance() {
    active_ = this;
    platform::SetRandHook(&Draw);
  }
  ~ScriptedChance() {
    platform::SetRandHook(nullptr);
    active_ = nullptr;
  }
  ScriptedChance(const ScriptedChance&) = delete;
  ScriptedChance& operator=(const ScriptedChance&) = delete;

  // The next draw is GetRand(max) and answers value.
  ScriptedChance& Then(int max, int value) {
    script_.push_back({max, value});
    return *this;
  }
  ScriptedChance& Repeat(int times, int max, int value) {
    for (int i = 0; i < times; ++i) Then(max, value);
    return *this;
  }
  size_t Left() const { return script_.size(); }
  int Drawn() const { return drawn_; }

 private:
  struct Step {
    int max;
    int value;
  };
  static int Draw(int max) {
    ScriptedChance* self = active_;
    ++self->drawn_;
    if (self->script_.empty()) {
      if (++self->unexpected_ == 1) {
        ADD_FAILURE() << "unexpected draw " << self->drawn_ << ": GetRand(" << max << ")";
      }
      // Ends the loops that draw until a value comes up (a hang would hide
      // the failure); a run that never ends stops here.
      if (self->unexpected_ > 100000) std::abort();
      return self->unexpected_ % 2 == 0 ? max : 0;
    }
    const Step step = self->script_.front();
    self->script_.pop_front();
    EXPECT_EQ(step.max, max) << "draw " << self->drawn_;
    return step.value;
  }

  static inline ScriptedChance* active_ = nullptr;
  std::deque<Step> script_;
  int drawn_ = 0;
  int unexpected_ = 0;
};

class CombatField : public BattleTest {
 protected:
  static constexpr int kSize = 21;

  void SetUp() override {
    EnsureHeadless();
    // The base folder first: the sound manager, made by the first shot,
    // reads its folders from there.
    EnsureCatalogue();
    PlayerMng::GetInstance()->side = 0;
    OperationMng* operation = OperationMng::GetInstance();
    operation->deploying = 0;
    operation->sideToMove = 0;
    GameSettingMng::GetInstance()->shotSpeed = 0;
    GameSettingMng::GetInstance()->resultFrames = 30;
    vhtest::MakeOpenGrid(kSize);
  }
  void TearDown() override {
    OperationMng::GetInstance()->deploying = 1;
    ProgressMng::GetInstance()->exitRequested = 0;
  }

  Magic* Weapon(int damage, int penetration, int shots, int range, int accuracy) {
    auto* w = new Magic;
    w->id = 1000000 + static_cast<int>(weapons.size());
    w->damage = damage;
    w->penetration = penetration;
    w->shots = shots;
    w->range = range;
    w->accuracy = accuracy;
    w->coefficient = 1.0;  // level 4
    weapons.emplace_back(w);
    return w;
  }
  // Type codes: 1 infantry (foot soldiers), 6 artillery mages, 10 a beast.
  CatalogueUnit* Type(int typeCode, Magic* a, int size = 3) {
    auto* type = new CatalogueUnit;
    type->id = 1000000 + typeCode * 10000 + static_cast<int>(types.size());
    type->type = typeCode;
    type->men = 10;
    type->movePoints = 8;
    type->experience = 2;
    type->cost = 100;
    type->weaponA = a;
    type->frontDefence = 100;
    type->sideDefence = 60;
    type->rearDefence = 40;
    type->size = size;
    types.emplace_back(type);
    return type;
  }
  static MapChip* Hex(int x, int y) { return MapChipMng::GetInstance()->GetChip(x, y).Get(); }
  Unit* Make(CatalogueUnit* type, int side, int x, int y) {
    sp<Unit> unit(new Unit);
    unit->id = ++nextId;
    unit->type = type;
    unit->side = side;
    unit->men = type->men;
    unit->movePoints = type->movePoints;
    unit->searchPoint = 3;
    unit->deployed = 1;
    unit->PlaceOnHex(Hex(x, y));
    UnitMng::GetInstance()->OnMapList(side).push_back(unit);
    return unit.Get();
  }

  std::vector<std::unique_ptr<Magic>> weapons;
  std::vector<std::unique_ptr<CatalogueUnit>> types;
  int nextId = 0;
};

}  // namespace vhtest
