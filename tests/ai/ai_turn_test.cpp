// The computer's turn: its phases in order, the time slice, and what is
// left when it ends.
#include <vector>

#include "ai/ai_fixture.h"
#include "combat/combat.h"
#include "flow/game_mode.h"

namespace {

using vhtest::AIField;

class ComputerTurn : public AIField {
 protected:
  void SetUp() override {
    AIField::SetUp();
    OperationMng::GetInstance()->sideToMove = 1;
    OperationMng::GetInstance()->phase = 2;
    GameSettingMng::GetInstance()->stepInterval = 1;
    // Against the computer: its units also decide on every hex they enter.
    GameSettingMng::GetInstance()->gameMode.Reset(new SingleMode);
  }
  void TearDown() override {
    GameSettingMng::GetInstance()->gameMode.Reset();
    AIField::TearDown();
  }
  // The steps (frames with an update) a turn takes.
  static int CountSteps() {
    AIMng* ai = AIMng::GetInstance();
    int steps = 0;
    while (ai->active != 0 && steps < 100) {
      ai->Update();
      ++steps;
    }
    return steps;
  }
};

TEST_F(ComputerTurn, WithoutUnitsRunsEveryPhaseInConsecutiveStepsAndEnds) {
  Make(infantry, 0, 3, 3);
  AIMng* ai = AIMng::GetInstance();
  ai->StartTurn();
  ProgressMng::GetInstance()->frameStart = 0;
  // Scout, the grid's scores, the rest of the bombardment, attacking,
  // defending, the search, the combats, the transports.
  EXPECT_EQ(CountSteps(), 8);
  EXPECT_EQ(ai->active, 0);
  EXPECT_FALSE(ai->phase);
  EXPECT_EQ(OperationMng::GetInstance()->sideToMove, 0);
  EXPECT_EQ(OperationMng::GetInstance()->phase, 3);
}

TEST_F(ComputerTurn, EndsWhenEveryUnitIsBlocked) {
  MapChipMng* map = MapChipMng::GetInstance();
  // A goal walled off from the field: every search fails to reach it.
  std::vector<MapChip*> around;
  map->GetNeighbours(Hex(18, 18), &around);
  for (MapChip* hex : around) {
    map->grid[HexIndex(static_cast<int>(hex->column), static_cast<int>(hex->row))].Reset();
  }
  std::vector<Unit*> stuck;
  for (int role : {ai_role::Scout, ai_role::Attacker, ai_role::Defender}) {
    for (int y : {2, 6}) {
      Unit* u = Computer(infantry, 2 + role, y, role);
      u->ai->goalHex = map->GetChip(18, 18);
      stuck.push_back(u);
    }
  }
  AIMng* ai = AIMng::GetInstance();
  ai->StartTurn();
  EXPECT_TRUE(PlayComputerTurn(200));
  for (Unit* u : stuck) EXPECT_EQ(u->hex->column, 2 + u->ai->role);
}

TEST_F(ComputerTurn, AStepEndsOnceTheFrameHasUsedItsSlice) {
  for (int x = 2; x <= 4; ++x) Computer(infantry, x, 10, ai_role::Scout)->endFlag = 1;
  AIMng* ai = AIMng::GetInstance();
  ai->StartTurn();
  ProgressMng* progress = ProgressMng::GetInstance();
  auto remaining = [&] {
    int n = 0;
    for (auto it = ai->phase->current; it != ai->phase->units.end(); ++it) ++n;
    return n;
  };
  ASSERT_EQ(remaining(), 3);
  // A frame that began long ago: one unit a step, so the turn still moves.
  for (int left = 2; left >= 1; --left) {
    progress->frameStart = platform::GetMicroseconds() - 20000;
    ai->Update();
    ASSERT_TRUE(dynamic_cast<AIScoutPhase*>(ai->phase.Get()) != nullptr);
    EXPECT_EQ(remaining(), left);
  }
  progress->frameStart = platform::GetMicroseconds() - 20000;
  ai->Update();  // the last unit, and the list is done
  EXPECT_TRUE(dynamic_cast<AIFirstBombardmentPhase*>(ai->phase.Get()) != nullptr);
  // A fresh frame: the rest of the list and the hand-over in one step.
  ai->StartTurn();
  progress->frameStart = platform::GetMicroseconds();
  ai->Update();
  EXPECT_TRUE(dynamic_cast<AIFirstBombardmentPhase*>(ai->phase.Get()) != nullptr);
}

TEST_F(ComputerTurn, AMovingUnitHoldsTheComputerBack) {
  Unit* scout = Computer(infantry, 2, 10, ai_role::Scout);
  scout->ai->goalHex = MapChipMng::GetInstance()->GetChip(4, 10);
  AIMng* ai = AIMng::GetInstance();
  ai->StartTurn();
  ai->Update();
  ASSERT_TRUE(MoveMng::GetInstance()->IsMoving());
  AIPhase* before = ai->phase.Get();
  auto at = before->current;
  ai->Update();  // waits for the move
  EXPECT_EQ(ai->phase.Get(), before);
  EXPECT_TRUE(at == before->current);
  EXPECT_TRUE(PlayComputerTurn());
  EXPECT_EQ(scout->hex, Hex(4, 10));
}

TEST_F(ComputerTurn, ADefenderWakesOnceTheLossesPassItsMark) {
  Unit* guard = Computer(infantry, 5, 5, ai_role::Defender);
  guard->ai->defenderActivation = 0.2;
  Unit* sleeper = Computer(infantry, 5, 7, ai_role::Defender);
  AIMng* ai = AIMng::GetInstance();
  auto defend = [&](double lost) {
    auto* phase = new AIDefenderPhase;
    phase->lostValue = lost;
    phase->totalValue = 100;
    ai->phase.Reset(phase);
    ai->active = 1;
    ProgressMng::GetInstance()->BeginFrame();
    ai->Update();
  };
  defend(20);  // a fifth is not more than a fifth
  EXPECT_EQ(guard->ai->role, ai_role::Defender);
  defend(21);
  EXPECT_EQ(guard->ai->role, ai_role::Attacker);
  EXPECT_EQ(guard->ai->goalMode, 1);
  EXPECT_EQ(sleeper->ai->role, ai_role::Defender);  // activation 0: never
}

TEST_F(ComputerTurn, TransportsKeepOrDropTheirPassengers) {
  CatalogueUnit* wagon = Type(20, rifle);
  wagon->transportCapacity = 1;
  struct Case {
    double suppression;
    int radius;
    bool unloads;
  } cases[] = {{0, 3, false}, {60, 3, true}, {0, 0, true}, {59, 1, false}};
  int column = 2;
  for (const Case& c : cases) {
    Unit* carrier = Computer(wagon, column, 4, ai_role::Transport);
    Unit* rider = Computer(infantry, column, 5);
    carrier->LoadPassenger(rider);
    carrier->endFlag = 1;
    carrier->suppression = c.suppression;
    carrier->ai->searchRadius = c.radius;
    column += 3;
  }
  AIMng* ai = AIMng::GetInstance();
  ai->phase.Reset(new AITransportPhase);
  EXPECT_EQ(ai->phase->units.size(), 4u);
  ai->active = 1;
  for (int step = 0; step < 20 && ai->active != 0; ++step) {
    ProgressMng::GetInstance()->BeginFrame();
    ai->Update();
  }
  EXPECT_EQ(ai->active, 0);
  column = 2;
  for (const Case& c : cases) {
    Unit* carrier = Hex(column, 4)->units.front();
    EXPECT_EQ(carrier->link == nullptr, c.unloads) << c.suppression << " " << c.radius;
    column += 3;
  }
}

// Attacks booked after the combat phase (on the transports' way) are
// dropped, not left for the player's phase.
TEST_F(ComputerTurn, TheEndOfTheTurnDropsLateBookings) {
  CatalogueUnit* wagon = Type(20, rifle);
  wagon->transportCapacity = 1;
  Unit* carrier = Computer(wagon, 10, 4, ai_role::Transport);
  carrier->LoadPassenger(Computer(infantry, 10, 5));
  carrier->endFlag = 1;
  carrier->ai->searchRadius = 3;
  Unit* late = Computer(infantry, 12, 12);
  Unit* enemy = Make(infantry, 0, 12, 14);
  AIMng* ai = AIMng::GetInstance();
  for (bool withTransport : {true, false}) {
    combats->BookActiveCombat(late, enemy);
    ai->phase.Reset(new AITransportPhase);
    if (!withTransport) ai->phase->units.clear(), ai->phase->current = ai->phase->units.end();
    ai->active = 1;
    for (int step = 0; step < 10 && ai->active != 0; ++step) ai->Update();
    EXPECT_EQ(ai->active, 0);
    EXPECT_TRUE(combats->bookedCombats.empty());
    EXPECT_TRUE(combats->attackingUnits.empty());
    EXPECT_EQ(late->attackingFlag, 0);
  }
}

// A whole turn with every kind of unit: when it ends nothing is left
// booked and no unit is still marked attacking.
TEST_F(ComputerTurn, LeavesNothingBookedAndNoUnitAttacking) {
  for (int y : {3, 9, 15}) Make(infantry, 0, 3, y);
  // On the transport's way, its back turned: the transport books it as it
  // passes, after the combats of the turn have been executed.
  Make(infantry, 0, 12, 10)->facing = 3.14159;
  MapChipMng* map = MapChipMng::GetInstance();
  sp<MapChip> flag = map->GetChip(4, 9);
  flag->objective.Reset(new ObjectiveHEX);
  map->AddObjective(flag);
  Computer(infantry, 16, 9, ai_role::Scout);
  for (int y : {4, 14}) {
    Unit* u = Computer(infantry, 17, y, ai_role::Attacker);
    u->ai->goalMode = 1;
    u->ai->searchRadius = 20;
  }
  Computer(Type(6, Weapon(40, 10, 3, 20, 60)), 19, 9, ai_role::Bombardment)->setUpCountdown = 0;
  Computer(infantry, 18, 18, ai_role::Defender)->ai->defenderActivation = 0.1;
  CatalogueUnit* wagon = Type(20, Weapon(10, 80, 12, 10, 100));  // sure to book
  wagon->transportCapacity = 1;
  Unit* carrier = Computer(wagon, 18, 10, ai_role::Transport);
  carrier->ai->searchRadius = 6;
  carrier->LoadPassenger(Computer(infantry, 18, 11));
  AIMng* ai = AIMng::GetInstance();
  for (int turn = 0; turn < 3; ++turn) {
    OperationMng::GetInstance()->sideToMove = 1;
    UnitMng::GetInstance()->PreparePhase();
    ai->StartTurn();
    ASSERT_TRUE(PlayComputerTurn()) << "turn " << turn;
    EXPECT_TRUE(combats->bookedCombats.empty());
    EXPECT_TRUE(combats->attackingUnits.empty());
    for (auto* list : {&UnitMng::GetInstance()->redOnMap, &UnitMng::GetInstance()->blueOnMap}) {
      for (const sp<Unit>& u : *list) EXPECT_EQ(u->attackingFlag, 0) << "unit " << u->id;
    }
    // The shots of the turn land before the next one.
    for (int i = 0; i < 500; ++i) Frame();
  }
  EXPECT_FALSE(ai->phase);
  EXPECT_TRUE(ai->bookings.empty());
  double harm = 0;  // the turns did fight
  for (const sp<Unit>& u : UnitMng::GetInstance()->blueOnMap) harm += u->suppression + u->lossRate;
  EXPECT_GT(harm + UnitMng::GetInstance()->blueDestroyed.size(), 0.0);
}

}  // namespace
