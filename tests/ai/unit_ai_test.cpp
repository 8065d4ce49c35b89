// What a computer unit decides: whom to attack and how the attack is
// booked, where to go, which hex to shell.
#include <cmath>
#include <numbers>
#include <vector>

#include "ai/ai_fixture.h"
#include "battlefield/move_mng.h"
#include "combat/battlefield_effects.h"
#include "combat/combat.h"

namespace {

using vhtest::AIField;

constexpr double kPi = std::numbers::pi;

// An enemy already booked: the value and its suppression decide whether
// a unit that is neither threatened nor near still goes for it.
struct BookedCase {
  double booked;
  double suppression;
  bool threatened;
  bool expectBooking;
};

class BookingThreshold : public AIField, public ::testing::WithParamInterface<BookedCase> {};

TEST_P(BookingThreshold, DecidesWhetherTheEnemyHasHadEnough) {
  const BookedCase c = GetParam();
  Unit* unit = Computer(infantry, 5, 5);
  Unit* enemy = Make(infantry, 0, 7, 5);
  enemy->suppression = c.suppression;
  AIMng* ai = AIMng::GetInstance();
  sp<CombatBooking> earlier(new CombatBooking);
  earlier->target = UnitMng::GetInstance()->GetSharedUnit(enemy);
  earlier->value = c.booked;
  ai->AddBooking(earlier);
  unit->ai->threatened = c.threatened ? 1 : 0;

  unit->ai->DecideAttack(unit);

  ASSERT_EQ(combats->bookedCombats.size(), c.expectBooking ? 1u : 0u);
  EXPECT_EQ(unit->attackingFlag, c.expectBooking ? 1 : 0);
  if (!c.expectBooking) {
    EXPECT_DOUBLE_EQ(ai->GetBookedValue(enemy), c.booked);
    return;
  }
  EXPECT_EQ(combats->bookedCombats.front()->target, enemy);
  // The new share adds to what stood: value / (0.5 level + 1) / cost.
  const double level = enemy->GetSuppressionLevel();
  const double share = unit->ai->EvaluateTarget(unit, enemy) / (0.5 * level + 1) / 100.0;
  EXPECT_NEAR(ai->GetBookedValue(enemy), c.booked + share, 1e-12);
  EXPECT_GT(share, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BookingThreshold,
                         ::testing::Values(BookedCase{2.0, 30, false, false},  // 1 + 2 = 3
                                           BookedCase{1.7, 30, false, true},   // 1 + 1.7 = 2.7
                                           BookedCase{2.75, 0, false, false},  // at the mark
                                           BookedCase{2.74, 0, false, true},   // just under
                                           BookedCase{1.5, 60, false, false},  // 1.5 + 1.5
                                           BookedCase{2.0, 30, true, true}));  // threatened

TEST_F(AIField, AnEnemyOfNoValueGetsAFiniteBookingOfNothing) {
  CatalogueUnit* free = Type(1, rifle);
  free->cost = 0;
  Unit* unit = Computer(infantry, 5, 5);
  Unit* enemy = Make(free, 0, 7, 5);
  unit->ai->DecideAttack(unit);
  ASSERT_EQ(combats->bookedCombats.size(), 1u);
  const double value = AIMng::GetInstance()->GetBookedValue(enemy);
  EXPECT_TRUE(std::isfinite(value));
  EXPECT_EQ(value, 0.0);

  // A weapon without shots does no harm: it scores nothing, not a NaN.
  EXPECT_EQ(KillChance(0.5, 3, 0), 0.0);
  Unit* unarmed = Computer(Type(1, Weapon(10, 20, 0, 10, 100)), 5, 6);
  unarmed->ai->threatened = 1;
  EXPECT_EQ(unarmed->ai->EvaluateTarget(unarmed, enemy), 0.0);
}

// What a unit does when it books nothing (or cannot).
TEST_F(AIField, AThreatenedFootUnitWithoutTargetFinishesAndABeastDoesNot) {
  Unit* foot = Computer(infantry, 5, 5);
  Unit* beast = Computer(Type(10, rifle), 6, 5);
  Unit* calm = Computer(infantry, 7, 5);
  foot->ai->threatened = 1;
  beast->ai->threatened = 1;
  for (Unit* u : {foot, beast, calm}) u->ai->DecideAttack(u);
  EXPECT_EQ(foot->endFlag, 1);
  EXPECT_EQ(beast->endFlag, 0);
  EXPECT_EQ(calm->endFlag, 0);

  // Below its fire reserve a unit counts as threatened, unless it defends.
  Unit* tired = Computer(infantry, 9, 5);
  tired->ai->fireReserveRatio = 0.5;
  tired->movePoints = 3;
  tired->ai->DecideAttack(tired);
  EXPECT_EQ(tired->ai->threatened, 1);
  Unit* defender = Computer(infantry, 9, 7, ai_role::Defender);
  defender->ai->fireReserveRatio = 0.5;
  defender->movePoints = 3;
  defender->ai->DecideAttack(defender);
  EXPECT_EQ(defender->ai->threatened, 0);
}

TEST_F(AIField, AUnitWithoutMovePointsBooksNothing) {
  Unit* unit = Computer(infantry, 5, 5);
  Make(infantry, 0, 7, 5);
  unit->movePoints = 0;
  unit->ai->threatened = 1;
  unit->ai->DecideAttack(unit);
  EXPECT_TRUE(combats->bookedCombats.empty());
  // A unit that can, does.
  unit->movePoints = 8;
  unit->ai->DecideAttack(unit);
  EXPECT_EQ(combats->bookedCombats.size(), 1u);
}

// A narrow arc within 35 degrees either side of the facing, across the
// seam where the angle jumps from pi to -pi.
TEST(TurnArc, TakesTheShorterWayAroundTheCircle) {
  const double half = 0.6108652381980153;
  struct Case {
    double facing, angle;
    bool within;
  } cases[] = {{0, 0.6, true},
               {0, 0.62, false},
               {0, -0.6, true},
               {kPi - 0.1, -kPi + 0.1, true},
               {-kPi + 0.1, kPi - 0.1, true},
               {kPi - 0.1, -kPi + 0.6, false},
               {kPi, 2.5, false},
               {3 * kPi, kPi, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(WithinTurn(c.facing, c.angle, half), c.within) << c.facing << " " << c.angle;
  }
}

TEST_F(AIField, AnArcUnitTurnsOnlyTowardAnEnemyOutsideItsArc) {
  CatalogueUnit* turret = Type(1, rifle);
  turret->features = kFiringArcFeature;
  Unit* unit = Computer(turret, 5, 5);
  Unit* enemy = Make(infantry, 0, 3, 5);  // due west: the angle is pi
  enemy->facing = kPi;                    // its back turned
  enemy->reactFlags = 0;                  // and it does not answer the turn
  ProgressMng* progress = ProgressMng::GetInstance();

  unit->facing = -kPi + 0.1;  // across the seam, 0.1 away
  unit->ai->DecideAttack(unit);
  EXPECT_EQ(combats->bookedCombats.size(), 1u);
  EXPECT_TRUE(progress->mainQueue.empty());

  combats->bookedCombats.clear();
  combats->attackingUnits.clear();
  unit->attackingFlag = 0;
  unit->facing = 0.0;
  unit->ai->DecideAttack(unit);
  ASSERT_EQ(progress->mainQueue.size(), 1u);
  auto* turn = dynamic_cast<ApplyTurnAngleEnemy*>(progress->mainQueue.front().Get());
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->unit.Get(), unit);
  EXPECT_NEAR(std::fabs(turn->value), kPi, 1e-9);
  EXPECT_EQ(unit->entrenchmentStarted, 0);
}

// Objectives: which the computer heads for, nearest first.
TEST_F(AIField, NearestObjectiveSkipsWhatSideOneAlreadyHolds) {
  MapChipMng* map = MapChipMng::GetInstance();
  auto objective = [&](int x, int y, int kind, int owner) {
    sp<MapChip> hex = map->GetChip(x, y);
    hex->objective.Reset(new ObjectiveHEX);
    hex->objective->kind = kind;
    hex->objective->owner = owner;
    map->AddObjective(hex);
    return hex.Get();
  };
  Unit* unit = Computer(infantry, 5, 5);
  unit->ai->goalMode = 1;                 // no enemy in sight: objectives
  objective(6, 5, kObjectiveCapture, 1);  // held
  objective(7, 5, kObjectiveReach, 0);    // the enemy's to reach
  MapChip* hold = objective(5, 9, kObjectiveHold, 0);
  MapChip* tie = objective(5, 1, kObjectiveCapture, 2);  // as far: the first stays
  unit->ai->ChooseGoal(unit);
  EXPECT_EQ(unit->ai->goalHex.Get(), hold);
  MapChip* reach = objective(5, 8, kObjectiveReach, 1);  // own reach objective, nearer
  unit->ai->ChooseGoal(unit);
  EXPECT_EQ(unit->ai->goalHex.Get(), reach);
  (void)tie;
  map->objectives.clear();
}

TEST_F(AIField, AnEnemyInTheRadiusIsTheGoalInModesOneAndTwo) {
  Unit* unit = Computer(infantry, 5, 5);
  Unit* enemy = Make(infantry, 0, 5, 9);
  unit->ai->goalMode = 2;
  unit->ai->searchRadius = 3;  // the enemy is 4 away
  unit->ai->ChooseGoal(unit);
  EXPECT_FALSE(unit->ai->goalHex);
  unit->ai->searchRadius = 4;
  unit->ai->ChooseGoal(unit);
  EXPECT_EQ(unit->ai->goalHex.Get(), enemy->hex);
  enemy->searchPoint = 0;  // unseen enemies are no goals
  unit->ai->ChooseGoal(unit);
  EXPECT_FALSE(unit->ai->goalHex);
}

TEST_F(AIField, AGoalHeldByAFriendStopsTheMoveOneHexShort) {
  Unit* unit = Computer(infantry, 5, 5);
  Unit* friendUnit = Computer(infantry, 9, 5);
  unit->ai->goalHex = MapChipMng::GetInstance()->GetChip(9, 5);
  unit->ai->MoveToGoal(unit);
  ASSERT_NE(unit->moveTarget, nullptr);
  EXPECT_EQ(GetHexDistance(unit->moveTarget, friendUnit->hex), 1);
  EXPECT_TRUE(MoveMng::GetInstance()->IsMoving());
  EXPECT_EQ(unit->ai->blocked, 0);
}

TEST_F(AIField, AGoalTheSearchNeverReachesBlocksTheUnit) {
  MapChipMng* map = MapChipMng::GetInstance();
  MapChip* goal = map->GetChip(15, 15).Get();
  std::vector<MapChip*> around;
  map->GetNeighbours(goal, &around);
  for (MapChip* hex : around)
    map->grid[HexIndex(static_cast<int>(hex->column), static_cast<int>(hex->row))].Reset();
  Unit* unit = Computer(infantry, 5, 5);
  unit->ai->goalHex = map->GetChip(15, 15);
  unit->ai->MoveToGoal(unit);
  EXPECT_EQ(unit->ai->blocked, 1);
  EXPECT_FALSE(MoveMng::GetInstance()->IsMoving());
  EXPECT_FALSE(unit->CanMove());
}

// Bombardment: the scores of a hex and the hex a unit takes on.
TEST_F(AIField, HexScoresCountSpottedUnitsByKindAndMovement) {
  AIMng* ai = AIMng::GetInstance();
  CatalogueUnit* beastType = Type(10, rifle);
  CatalogueUnit* mage = Type(6, rifle);
  Make(infantry, 0, 3, 3);
  Make(infantry, 0, 3, 3)->hexesMoved = 1;
  Make(beastType, 0, 3, 3);
  Make(mage, 0, 3, 3);
  Make(mage, 0, 3, 3)->searchPoint = 0;  // unseen: counts nothing
  MapChip* mixed = Hex(3, 3);
  ai->ScoreHexUnits(mixed);
  EXPECT_NEAR(ai->Cell(mixed).score, 1.0 + 0.5 + 0.4 + 1.5, 1e-12);

  // A friend first: the score stays at 0 and never goes below.
  Computer(infantry, 4, 4);
  Make(infantry, 0, 4, 4);
  ai->ScoreHexUnits(Hex(4, 4));
  EXPECT_DOUBLE_EQ(ai->Cell(Hex(4, 4)).score, 1.0);
}

// The quality tests by distance, with a low kill chance (a worn attacker of
// reach 16 x 50 / 100 = 8): a beast charges men within half its reach, and a
// beast that has moved takes on another within three quarters of it.
TEST_F(AIField, QualityTestsAtTheirDistances) {
  struct Case {
    const char* what;
    int targetType;
    int distance;
    bool moved;
    bool books;
  } cases[] = {
      {"men at half the reach: near", 1, 4, false, true},
      {"men one hex further", 1, 5, false, false},
      {"a beast at three quarters, having moved", 10, 6, true, true},
      {"a beast at three quarters, not moved", 10, 6, false, false},
      {"a beast one hex further, having moved", 10, 7, true, false},
  };
  for (const Case& c : cases) {
    TearDown();
    vhtest::ResetBattle();
    SetUp();
    Magic* claws = Weapon(40, 10, 1, 16, 50);
    Unit* beast = Computer(Type(10, claws), 2, 5);
    beast->lossRate = 0.75;
    beast->hexesMoved = c.moved ? 1 : 0;
    Unit* enemy = Make(Type(c.targetType, rifle), 0, 2 + c.distance, 5);
    ASSERT_EQ(GetHexDistance(beast->hex, enemy->hex), c.distance);
    beast->ai->DecideAttack(beast);
    EXPECT_EQ(combats->bookedCombats.size(), c.books ? 1u : 0u) << c.what;
  }
  // Threatened, a unit attacks out to its longest range and no further.
  for (int distance : {6, 7}) {
    TearDown();
    vhtest::ResetBattle();
    SetUp();
    Unit* unit = Computer(Type(1, Weapon(10, 20, 4, 6, 100)), 2, 5);
    unit->ai->threatened = 1;
    Make(infantry, 0, 2 + distance, 5);
    unit->ai->DecideAttack(unit);
    EXPECT_EQ(combats->bookedCombats.size(), distance == 6 ? 1u : 0u) << distance;
  }
}

struct CellCase {
  std::vector<std::pair<int, int>> hexes;  // (column, row)
  std::vector<double> scores;
  int expectColumn;  // -1 for none
  int expectRow;
};

class BombardmentChoice : public AIField, public ::testing::WithParamInterface<CellCase> {};

TEST_P(BombardmentChoice, TakesTheBestCellAboveTheMarkColumnsFirst) {
  const CellCase c = GetParam();
  AIMng* ai = AIMng::GetInstance();
  for (size_t i = 0; i < c.hexes.size(); ++i) {
    ai->Cell(Hex(c.hexes[i].first, c.hexes[i].second)).score = c.scores[i];
  }
  Unit* gun = Computer(Type(6, Weapon(40, 10, 3, 12, 60)), 10, 10, ai_role::Bombardment);
  gun->setUpCountdown = 0;
  gun->ai->PlanBombardment(gun);
  if (c.expectColumn < 0) {
    EXPECT_EQ(gun->bombardmentHex, nullptr);
    EXPECT_EQ(gun->endFlag, 0);
    return;
  }
  MapChip* chosen = Hex(c.expectColumn, c.expectRow);
  EXPECT_EQ(gun->bombardmentHex, chosen);
  EXPECT_DOUBLE_EQ(ai->Cell(chosen).assigned, 0.4);  // damage 40 / 100
  EXPECT_EQ(gun->endFlag, 1);
  EXPECT_EQ(gun->setUpCountdown, 2);
  EXPECT_EQ(gun->entrenchmentStarted, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BombardmentChoice,
    ::testing::Values(CellCase{{{4, 4}}, {0.35}, -1, -1},              // at the mark
                      CellCase{{{4, 4}}, {0.36}, 4, 4},                // just above
                      CellCase{{{3, 9}, {4, 1}}, {0.5, 0.5}, 3, 9},    // lower column first
                      CellCase{{{3, 9}, {3, 2}}, {0.5, 0.5}, 3, 2},    // then lower row
                      CellCase{{{3, 9}, {8, 8}}, {0.5, 0.6}, 8, 8}));  // strictly better

TEST_F(AIField, TakenOnShellingCountsAgainstACell) {
  AIMng* ai = AIMng::GetInstance();
  ai->Cell(Hex(2, 2)).score = 1.0;
  ai->Cell(Hex(2, 2)).assigned = 0.7;  // 0.3 left
  ai->Cell(Hex(6, 6)).score = 0.4;
  Unit* gun = Computer(Type(6, Weapon(40, 10, 3, 12, 60)), 10, 10, ai_role::Bombardment);
  gun->ai->ChooseBombardmentHex(gun);
  EXPECT_EQ(gun->bombardmentHex, Hex(6, 6));

  // A friend on the hex: the share is given back and another hex chosen.
  Computer(infantry, 6, 6);
  ai->Cell(Hex(9, 9)).score = 2.0;
  gun->setUpCountdown = 0;
  gun->ai->PlanBombardment(gun);
  EXPECT_TRUE(combats->immediateCombats.empty());
  EXPECT_DOUBLE_EQ(ai->Cell(Hex(6, 6)).assigned, 0.0);
  EXPECT_EQ(gun->bombardmentHex, Hex(9, 9));

  // Ready and clear: it fires, and gives its share back.
  gun->setUpCountdown = 0;
  gun->ai->PlanBombardment(gun);
  EXPECT_EQ(combats->immediateCombats.size(), 1u);
  EXPECT_EQ(gun->bombardmentHex, nullptr);
  EXPECT_DOUBLE_EQ(ai->Cell(Hex(9, 9)).assigned, 0.0);
}

// A gun pinned from suppression 30 on holds its fire at the hex it chose.
TEST_F(AIField, APinnedGunHoldsItsFire) {
  for (double suppression : {29.9, 30.0}) {
    TearDown();
    vhtest::ResetBattle();
    SetUp();
    AIMng::GetInstance()->Cell(Hex(9, 9)).score = 2.0;
    Unit* gun = Computer(Type(6, Weapon(40, 10, 3, 12, 60)), 10, 10, ai_role::Bombardment);
    gun->bombardmentHex = Hex(9, 9);
    gun->setUpCountdown = 0;
    gun->suppression = suppression;
    gun->ai->PlanBombardment(gun);
    EXPECT_EQ(combats->immediateCombats.size(), suppression < 30 ? 1u : 0u) << suppression;
  }
}

}  // namespace
