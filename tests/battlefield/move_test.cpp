#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_mng.h"
#include "ai/unit_ai.h"
#include "battlefield/magic.h"
#include "battlefield/move_mng.h"
#include "combat/combat.h"
#include "combat/combat_mng.h"
#include "combat/interface_effects.h"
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

namespace {

// The screen angles of the hex neighbours (rows 30 pixels apart, odd rows
// shifted right by half a hex): right, lower-left and lower-right.
const double kRight = 0.0;
const double kLowerLeft = std::atan2(30.0, -20.0);
const double kLowerRight = std::atan2(30.0, 20.0);

// The move target and the search marks of a route laid by hand, origin first.
void LayRoute(Unit* u, const std::vector<MapChip*>& hexes) {
  MapChipMng::GetInstance()->ClearSearchMarks();
  for (size_t i = 1; i < hexes.size(); ++i) hexes[i]->searchPredecessor = hexes[i - 1];
  u->moveTarget = hexes.back();
  Moves()->BeginMove(u);
}

struct ReplayStep {
  MapChip* from;
  MapChip* to;
  Unit* unit;
  int flag;
};

// The move records in key order, and the spot-level records after them.
std::vector<ReplayStep> MoveRecords(std::vector<double>* spotLevels = nullptr) {
  std::vector<ReplayStep> steps;
  for (const auto& [key, effect] : ReplayMng::GetInstance()->recordEvents) {
    if (effect->typeId == 23 && spotLevels != nullptr) spotLevels->push_back(effect->value);
    if (effect->typeId != 22) continue;
    EXPECT_EQ(effect->route.size(), 2u);
    if (effect->route.size() != 2u) continue;
    steps.push_back({effect->route.front().Get(), effect->route.back().Get(), effect->unit.Get(),
                     effect->flag});
  }
  return steps;
}

int QueuedFocus(MapChip** at = nullptr) {
  int n = 0;
  for (const sp<Effect>& effect : ProgressMng::GetInstance()->mainQueue) {
    if (dynamic_cast<FocusTargetMapChipEffect*>(effect.Get()) == nullptr) continue;
    ++n;
    if (at != nullptr) *at = effect->hex.Get();
  }
  return n;
}

}  // namespace

// A route that turns: each step faces its own direction from its first
// frame on, and every hex entered restarts the set-up countdown.
TEST_F(Movement, FacingAndSetUpCountdownOnEachStepOfATurningRoute) {
  LoadField(OpenField(6, 6, 3));
  FreshBattle();
  Unit* u = Mover(Hex(1, 1));
  const std::vector<MapChip*> route = {Hex(1, 1), Hex(2, 1), Hex(2, 2), Hex(2, 3)};
  const double facings[] = {kRight, kLowerLeft, kLowerRight};
  const double slides[][2] = {{40, 0}, {-20, 30}, {20, 30}};  // pixels per step
  LayRoute(u, route);
  ASSERT_TRUE(Moves()->IsMoving());
  for (int step = 0; step < 3; ++step) {
    u->setUpCountdown = 0;
    Moves()->Step();
    EXPECT_NEAR(u->facing, facings[step], 1e-9) << step;
    EXPECT_NEAR(u->drawOffsetX, slides[step][0] / 6, 1e-9) << step;
    EXPECT_NEAR(u->drawOffsetY, slides[step][1] / 6, 1e-9) << step;
    EXPECT_EQ(u->setUpCountdown, 0) << step;
    for (int frame = 2; frame <= 6; ++frame) Moves()->Step();
    EXPECT_EQ(u->hex, route[step + 1]) << step;
    EXPECT_EQ(u->setUpCountdown, 2) << step;
    EXPECT_NEAR(u->facing, facings[step], 1e-9) << step;
  }
  EXPECT_FALSE(Moves()->IsMoving());
}

// One record per hex entered with the step's two hexes; its flag says
// whether the viewing side saw the unit before the step and sees the hex
// entered. A change of spot level on the way adds a record after it.
TEST_F(Movement, ReplayRecordsAndTheirFlag) {
  struct Case {
    const char* what;
    int side;
    double spot;
    bool watcher;  // a side-0 unit near the route's start
    std::vector<int> flags;
  };
  const Case cases[] = {
      {"own unit known to the enemy", 0, 3.0, false, {1, 1, 1}},
      {"own unit unknown to the enemy", 0, 0.0, false, {0, 0, 0}},
      {"spotted enemy, seen only on its first hex", 1, 3.0, true, {1, 0, 0}},
      {"spotted enemy out of sight", 1, 3.0, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Fresh(2);
    if (c.watcher) AddUnit(NewType(kInfantryType), 0, Hex(0, 0))->searchPoint = 3;
    Unit* u = Mover(Hex(1, 0), 10, c.side);
    u->searchPoint = c.spot;
    LOSMng::GetInstance()->RecomputeSight();
    Order(u, Hex(4, 0));
    RunMove();
    ASSERT_EQ(u->hex, Hex(4, 0)) << c.what;
    const std::vector<ReplayStep> steps = MoveRecords();
    ASSERT_EQ(steps.size(), 3u) << c.what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(steps[i].from, Hex(1 + i, 0)) << c.what << " " << i;
      EXPECT_EQ(steps[i].to, Hex(2 + i, 0)) << c.what << " " << i;
      EXPECT_EQ(steps[i].unit, u) << c.what << " " << i;
      EXPECT_EQ(steps[i].flag, c.flags[i]) << c.what << " " << i;
    }
    EXPECT_EQ(CountRecords(23), 0) << c.what;
  }

  // An unseen enemy walks into a watcher's sight and is spotted on the way.
  Fresh(2);
  AddUnit(NewType(kInfantryType), 0, Hex(7, 0))->searchPoint = 3;
  Unit* red = Mover(Hex(0, 0), 10, 1);
  red->searchPoint = 0;
  LOSMng::GetInstance()->RecomputeSight();
  for (int i = 0; i < 40; ++i) platform::PushScriptedRand(0);
  Order(red, Hex(5, 0));
  RunMove();
  std::vector<double> levels;
  const std::vector<ReplayStep> steps = MoveRecords(&levels);
  ASSERT_EQ(steps.size(), 5u);
  for (const ReplayStep& s : steps) EXPECT_EQ(s.flag, 0);  // unseen before each step
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0], red->searchPoint);
  EXPECT_GE(red->searchPoint, 1.0);
  // The spot-level record stands under the key of the step that spotted it.
  int lastMoveKey = -1, spotKey = -1;
  for (const auto& [key, effect] : ReplayMng::GetInstance()->recordEvents) {
    if (effect->typeId == 22 && effect->route.back().Get() == Hex(5, 0)) lastMoveKey = key;
    if (effect->typeId == 23) spotKey = key;
  }
  EXPECT_EQ(spotKey, lastMoveKey);
}

// The mover spots, and is spotted by, the enemies its new hex sees, after
// each hex; a spotted enemy moving in the viewing side's sight keeps the
// view on it.
TEST_F(Movement, SpottingAndTheViewsFocusAfterEachHex) {
  Fresh(2);
  Unit* watcher = AddUnit(NewType(kInfantryType), 1, Hex(6, 0));
  watcher->searchPoint = 0;
  Unit* u = Mover(Hex(0, 0));
  u->searchPoint = 0;
  LOSMng::GetInstance()->RecomputeSight();
  for (int i = 0; i < 40; ++i) platform::PushScriptedRand(0);
  Order(u, Hex(5, 0));
  const int spottedAt[] = {0, 0, 0, 1, 1};  // the watcher is two hexes away from (4, 0)
  for (int step = 0; step < 5; ++step) {
    for (int frame = 0; frame < 6; ++frame) Moves()->Step();
    ASSERT_EQ(u->hex, Hex(step + 1, 0));
    EXPECT_EQ(watcher->searchPoint >= 1, spottedAt[step] == 1) << step;
    EXPECT_EQ(u->searchPoint >= 1, spottedAt[step] == 1) << step;
  }
  EXPECT_EQ(QueuedFocus(), 0);  // the viewing side's own unit

  // A spotted enemy: the view follows it on every hex the viewing side sees.
  struct Case {
    double spot;
    int watcherColumn;
    int focused;
  };
  for (const Case& c : {Case{3.0, 2, 3}, Case{0.0, 7, 0}, Case{3.0, 7, 0}}) {
    FreshBattle();
    LoadField(OpenField(8, 2, 2));
    AddUnit(NewType(kInfantryType), 0, Hex(c.watcherColumn, 1))->searchPoint = 3;
    Unit* red = Mover(Hex(0, 0), 10, 1);
    red->searchPoint = c.spot;
    LOSMng::GetInstance()->RecomputeSight();
    platform::PushScriptedRand(9999);
    Order(red, Hex(3, 0));
    RunMove();
    MapChip* at = nullptr;
    EXPECT_EQ(QueuedFocus(&at), c.focused) << c.spot << " " << c.watcherColumn;
    if (c.focused > 0) {
      EXPECT_EQ(at, Hex(3, 0));
    }
  }
}
