#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_mng.h"
#include "ai/unit_ai.h"
#include "battlefield/magic.h"
#include "battlefield/move_mng.h"
#include "combat/combat.h"
#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "sight_fixture.h"
#include "support/battle_reset.h"

using namespace sight_test;

namespace {

constexpr int kInfantryType = 1;

MoveMng* Moves() {
  return MoveMng::GetInstance();
}

// Runs frames until the move ends; the number of frames it took.
int RunMove(int limit = 500) {
  int frames = 0;
  while (Moves()->IsMoving() && frames < limit) {
    Moves()->Step();
    ++frames;
  }
  return frames;
}

Unit* Mover(MapChip* at, int movePoints = 10, int side = 0) {
  Unit* u = AddUnit(NewType(kInfantryType, 0, movePoints), side, at);
  u->searchPoint = 3;  // the other side knows it: no spotting draws on the way
  return u;
}

// The player's units follow their move range, the computer's their route costs.
void Order(Unit* u, MapChip* target) {
  if (u->ai) {
    u->CalcRouteCosts(target);
  } else {
    u->CalcMoveRange(nullptr);
  }
  u->moveTarget = target;
  Moves()->BeginMove(u);
}

int CountRecords(int typeId) {
  int n = 0;
  for (const auto& [key, effect] : ReplayMng::GetInstance()->recordEvents) {
    n += effect->typeId == typeId ? 1 : 0;
  }
  return n;
}

// A fresh battle on a fresh row of grass hexes.
void Fresh(int sightRange = 3) {
  FreshBattle();
  LoadField(OpenField(8, 1, sightRange));
}

class Movement : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    // One row of grass: every route runs along it.
    Fresh();
    GameSettingMng::GetInstance()->unitSpeed = 6;
    keyState[platform::key::LControl] = 0;
    CombatMng::GetInstance()->immediateCombats.clear();
    AIMng::GetInstance()->active = 0;
  }
  void TearDown() override {
    Moves()->EndMove();
    keyState[platform::key::LControl] = 0;
    CombatMng::GetInstance()->immediateCombats.clear();
    AIMng::GetInstance()->active = 0;
  }
};

}  // namespace

TEST_F(Movement, FrameByFrameAcrossAMineAndAnObjective) {
  Hex(2, 0)->mines = 1;
  Hex(3, 0)->objective.Reset(new ObjectiveHEX);
  Hex(3, 0)->objective->points = 10;
  Unit* u = Mover(Hex(0, 0));
  LOSMng::GetInstance()->RecomputeSight();
  Order(u, Hex(5, 0));
  ASSERT_TRUE(Moves()->IsMoving());
  ASSERT_EQ(Moves()->route.size(), 6u);
  platform::PushScriptedRand(9999);  // the mine stays quiet
  for (int step = 0; step < 5; ++step) {
    for (int frame = 1; frame <= 6; ++frame) {
      Moves()->Step();
      if (frame < 6) {
        EXPECT_EQ(Moves()->frameCounter, frame);
        EXPECT_NEAR(u->drawOffsetX, 40.0 / 6 * frame, 1e-9) << step << "/" << frame;
        EXPECT_NEAR(u->drawOffsetY, 0.0, 1e-9);
        EXPECT_EQ(u->hex, Hex(step, 0));
      }
    }
    EXPECT_EQ(u->hex, Hex(step + 1, 0)) << step;
    EXPECT_EQ(u->drawOffsetX, 0.0);
    EXPECT_EQ(Moves()->frameCounter, 0);
    EXPECT_EQ(u->movePoints, 10 - 2 * (step + 1));
    EXPECT_EQ(u->hexesMoved, step + 1);
    EXPECT_EQ(Hex(step, 0)->units.size(), 0u);
    EXPECT_EQ(Hex(step + 1, 0)->units.front(), u);
  }
  EXPECT_FALSE(Moves()->IsMoving());  // the route is done and the points spent
  EXPECT_EQ(u->endFlag, 1);
  EXPECT_EQ(Hex(2, 0)->mines, 1);
  EXPECT_EQ(Hex(3, 0)->objective->owner, 0);
  EXPECT_EQ(CountRecords(22), 5);
  EXPECT_EQ(ReplayMng::GetInstance()->sequenceKey, 5);
  int plain[2][kSightHexes];
  PlainCounts(plain);
  EXPECT_TRUE(std::equal(&plain[0][0], &plain[0][0] + 2 * kSightHexes,
                         &LOSMng::GetInstance()->sightCounts[0][0]));
}

TEST_F(Movement, AMineGoingOffStopsTheUnitUnlessCtrlIsHeld) {
  for (bool ctrl : {false, true}) {
    Fresh();
    Hex(2, 0)->mines = 1;
    Unit* u = Mover(Hex(0, 0));
    keyState[platform::key::LControl] = ctrl ? 1 : 0;
    Order(u, Hex(4, 0));
    platform::PushScriptedRand(0);
    RunMove();
    EXPECT_EQ(u->hex, Hex(ctrl ? 4 : 2, 0)) << ctrl;
    EXPECT_DOUBLE_EQ(u->pendingLoss, 0.1);
    EXPECT_EQ(Hex(2, 0)->minesKnown[0], 1);
    EXPECT_EQ(Moves()->stopFlag, 0);
  }
}

TEST_F(Movement, ReactionFireOfTheStepStopsIt) {
  static Magic* wand = new Magic;  // kept for the whole run: types point at it
  wand->shots = 2;
  wand->range = 10;
  wand->accuracy = 100;
  CatalogueUnit* rifles = NewType(kInfantryType);
  rifles->weaponA = wand;
  struct Case {
    const char* what;
    bool bookedBefore;
    bool ctrl;
    std::vector<int> draws;  // one reaction draw per step
    int endsAt;
  };
  const Case cases[] = {
      {"no reaction", false, false, {1600, 1600, 1600}, 3},
      {"an older booking is not this step's", true, false, {1600, 1600, 1600}, 3},
      {"reaction at the first step", false, false, {0}, 1},
      {"reaction at the second step", true, false, {1600, 0}, 2},
      {"reaction with Ctrl held", false, true, {0, 1600, 1600}, 3},
  };
  for (const Case& c : cases) {
    Fresh(10);
    OperationMng::GetInstance()->sideToMove = 0;
    CombatMng::GetInstance()->immediateCombats.clear();
    if (c.bookedBefore)
      CombatMng::GetInstance()->immediateCombats.push_back(sp<Combat>(new Combat));
    Unit* u = Mover(Hex(0, 0));
    Unit* enemy = AddUnit(rifles, 1, Hex(7, 0));
    enemy->searchPoint = 3;
    keyState[platform::key::LControl] = c.ctrl ? 1 : 0;
    for (int v : c.draws) platform::PushScriptedRand(v);
    Order(u, Hex(3, 0));
    RunMove();
    EXPECT_EQ(u->hex, Hex(c.endsAt, 0)) << c.what;
    EXPECT_EQ(u->drawOffsetX, 0.0) << c.what;
    platform::ClearScriptedRand();
  }
}

TEST_F(Movement, EndsAndRefusals) {
  // To its own hex: over at the first frame.
  Unit* u = Mover(Hex(1, 0));
  Order(u, Hex(1, 0));
  EXPECT_EQ(RunMove(), 1);
  EXPECT_EQ(u->hex, Hex(1, 0));

  // A goal the search never reached is refused; looping marks are refused.
  Unit* slow = Mover(Hex(0, 0), 4);
  Order(slow, Hex(5, 0));
  EXPECT_FALSE(Moves()->IsMoving());
  Hex(3, 0)->searchPredecessor = Hex(4, 0);
  Hex(4, 0)->searchPredecessor = Hex(3, 0);
  EXPECT_FALSE(Moves()->BuildRoute(Hex(0, 0), Hex(4, 0)));
  EXPECT_TRUE(Moves()->route.empty());

  // Four points on grass: two hexes, then finished; in deployment it keeps acting.
  for (bool deploying : {false, true}) {
    Fresh();
    OperationMng::GetInstance()->deploying = deploying ? 1 : 0;
    Unit* foot = Mover(Hex(0, 0), 4);
    Order(foot, Hex(2, 0));
    RunMove();
    EXPECT_EQ(foot->hex, Hex(2, 0));
    EXPECT_EQ(foot->endFlag, deploying ? 0 : 1);
  }
  OperationMng::GetInstance()->deploying = 0;

  // Killed in the middle of a step: it stays, and nothing of the slide is left.
  Fresh();
  Unit* hit = Mover(Hex(0, 0));
  Order(hit, Hex(3, 0));
  for (int i = 0; i < 3; ++i) Moves()->Step();
  EXPECT_GT(hit->drawOffsetX, 0.0);
  hit->alive = 0;
  Moves()->Step();
  EXPECT_FALSE(Moves()->IsMoving());
  EXPECT_EQ(hit->hex, Hex(0, 0));
  EXPECT_EQ(hit->drawOffsetX, 0.0);
  EXPECT_EQ(Moves()->frameCounter, 0);
  hit->alive = 1;
  Order(hit, Hex(3, 0));
  Moves()->Step();
  EXPECT_NEAR(hit->drawOffsetX, 40.0 / 6, 1e-9);
}

TEST_F(Movement, ComputerUnitsAndFrameCounts) {
  // A first step dearer than the points: blocked, no move.
  Unit* stuck = Mover(Hex(0, 0), 1, 1);
  stuck->ai.Reset(new UnitAI);
  Order(stuck, Hex(2, 0));
  EXPECT_FALSE(Moves()->IsMoving());
  EXPECT_EQ(stuck->ai->blocked, 1);
  // A computer unit whose goal the search never reached is blocked too, so
  // that its turn goes on to the next unit.
  Unit* cut = Mover(Hex(4, 0), 10, 1);
  cut->ai.Reset(new UnitAI);
  cut->moveTarget = Hex(6, 0);
  MapChipMng::GetInstance()->ClearSearchMarks();
  Moves()->BeginMove(cut);
  EXPECT_FALSE(Moves()->IsMoving());
  EXPECT_EQ(cut->ai->blocked, 1);

  // In the computer's turn a unit stops once its points fall below the reserve.
  Fresh();
  AIMng::GetInstance()->active = 1;
  Unit* red = Mover(Hex(0, 0), 10, 1);
  red->searchPoint = 0;
  red->ai.Reset(new UnitAI);
  red->ai->fireReserveRatio = 0.75;
  Order(red, Hex(6, 0));
  GameSettingMng::GetInstance()->unitSpeed = 9;
  EXPECT_EQ(RunMove(), 6);  // an unspotted enemy takes 3 frames a step
  EXPECT_EQ(red->hex, Hex(2, 0));
  AIMng::GetInstance()->active = 0;

  // The viewing side's own unit at speed 9: 9 frames a step.
  Unit* own = Mover(Hex(5, 0));
  Order(own, Hex(6, 0));
  EXPECT_EQ(RunMove(), 9);
  EXPECT_EQ(own->hex, Hex(6, 0));
}
