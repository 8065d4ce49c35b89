// Many computer turns on generated fields, each side played by the
// computer in turn, with the battle's invariants checked after every
// phase. Off in the ordinary run: CTest's ai_soak entry runs a short one,
// VH_SOAK_TURNS=<n> (and VH_SOAK_SEED=<n>) a longer one by hand.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "ai/ai_fixture.h"
#include "flow/game_mode.h"

namespace {

using vhtest::AIField;

// Plays seeded battles in which the computer moves side 1 and the sides are swapped after each
// turn, so that it plays both. One generator draws the fields and orders; a second, reached
// through this pointer, answers the game's own draws, so a battle's draws do not use up numbers
// meant for the next field. PlayTurnChecked runs the frames of a turn and calls CheckBattle
// whenever the phase changes and once the shots have landed. The pointer refers to a local of the
// test body and is valid only while that runs.
std::mt19937* chance = nullptr;

// Both ends are included: a max of 3 gives 0 to 3. A max of 0 or less gives 0 without using up a
// number, which also keeps an invalid range from the distribution.
int SeededDraw(int max) {
  if (max <= 0) return 0;
  return std::uniform_int_distribution<int>(0, max)(*chance);
}

// An unset or empty variable gives the fallback. Text that does not begin with a number gives 0,
// which for VH_SOAK_TURNS means the test is skipped.
int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != 0 ? std::atoi(text) : fallback;
}

class Soak : public AIField {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once, so neither the field is set up nor the test body run.
    if (EnvInt("VH_SOAK_TURNS", 0) <= 0) GTEST_SKIP() << "set VH_SOAK_TURNS to run";
    AIField::SetUp();
    GameSettingMng::GetInstance()->gameMode.Reset(new SingleMode);
    GameSettingMng::GetInstance()->stepInterval = 1;
  }
  void TearDown() override {
    // The hook is removed before the pointer is cleared, so no draw can reach SeededDraw with a
    // null generator.
    platform::SetRandHook(nullptr);
    chance = nullptr;
    GameSettingMng::GetInstance()->gameMode.Reset();
    AIField::TearDown();
  }

  // Orders for every unit of both sides, drawn from the seed.
  void GiveOrders(std::mt19937& rng) {
    UnitMng* units = UnitMng::GetInstance();
    for (auto* list : {&units->blueOnMap, &units->redOnMap}) {
      for (const sp<Unit>& u : *list) {
        u->ai.Reset(new UnitAI);
        u->ai->role = static_cast<int>(rng() % 5);
        u->ai->goalMode = static_cast<int>(rng() % 3);
        u->ai->searchRadius = static_cast<int>(rng() % 15);
        u->ai->fireReserveRatio = (rng() % 5) / 10.0;
        // Gives 0, 0.1 or 0.2. At 0 a defender does not wake however high the losses are, so both
        // kinds occur.
        u->ai->defenderActivation = (rng() % 3) / 10.0;
        u->searchPoint = static_cast<double>(rng() % 4);
      }
    }
    MapChipMng* map = MapChipMng::GetInstance();
    for (int i = 0; i < 4; ++i) {
      sp<MapChip> hex = map->GetChip(static_cast<int>(rng() % map->ColumnCount()),
                                     static_cast<int>(rng() % map->RowCount()));
      // A draw that hits no hex or a hex with an objective is dropped, not repeated, so a field
      // may get fewer than four.
      if (!hex || hex->objective) continue;
      hex->objective.Reset(new ObjectiveHEX);
      hex->objective->kind = static_cast<int>(rng() % 3);
      hex->objective->owner = static_cast<int>(rng() % 3);
      map->AddObjective(hex);
    }
  }

  // The other side becomes side 1, so the computer plays it next.
  static void SwapSides() {
    UnitMng* u = UnitMng::GetInstance();
    std::swap(u->blueOnMap, u->redOnMap);
    std::swap(u->blueHQ, u->redHQ);
    std::swap(u->blueCaptains, u->redCaptains);
    std::swap(u->blueLeaders, u->redLeaders);
    std::swap(u->blueDestroyed, u->redDestroyed);
    // Lists and side numbers have to change together: a unit of side 0 from blueOnMap is now in
    // redOnMap and becomes side 1. A unit must be in just one of these four lists, or it would be
    // flipped back.
    for (auto* list : {&u->blueOnMap, &u->redOnMap, &u->blueDestroyed, &u->redDestroyed}) {
      for (const sp<Unit>& unit : *list) unit->side = 1 - unit->side;
    }
    OperationMng::GetInstance()->sideToMove = 1;
    vhtest::RefreshSight();
  }

  // What must hold after every phase.
  void CheckBattle(const std::string& where) {
    // A failed ASSERT leaves only this method, so callers have to test HasFatalFailure themselves.
    UnitMng* units = UnitMng::GetInstance();
    MapChipMng* map = MapChipMng::GetInstance();
    std::map<const Unit*, int> listed;
    for (int x = 0; x < map->ColumnCount(); ++x) {
      for (int y = 0; y < map->RowCount(); ++y) {
        const MapChip* hex = map->GetChip(x, y).Get();
        for (const Unit* u : hex->units) {
          ++listed[u];
          ASSERT_EQ(u->hex, hex) << where << ": unit " << u->id << " listed on another hex";
        }
        const BombardmentCell& cell = AIMng::GetInstance()->Cell(hex);
        ASSERT_TRUE(std::isfinite(cell.score) && cell.score >= 0) << where;
        ASSERT_TRUE(std::isfinite(cell.assigned) && cell.assigned >= 0) << where;
      }
    }
    for (auto* list : {&units->blueOnMap, &units->redOnMap}) {
      for (const sp<Unit>& u : *list) {
        const std::string name = where + ": unit " + std::to_string(u->id);
        for (double v : {u->suppression, u->lossRate, u->pendingLoss, u->facing, u->searchPoint}) {
          ASSERT_TRUE(std::isfinite(v)) << name;
        }
        ASSERT_GE(u->suppression, 0.0) << name;
        ASSERT_LE(u->suppression, 99.99) << name;
        ASSERT_GE(u->lossRate, 0.0) << name;
        ASSERT_LE(u->lossRate, 1.0) << name;
        // A unit on the map stands in exactly one hex list, a passenger in none. The counts were
        // gathered over the whole grid above, so a unit listed twice shows up here as 2.
        ASSERT_EQ(listed[u.Get()], u->IsPassenger() ? 0 : 1) << name << " on hex lists";
        ASSERT_GE(u->movePoints, 0) << name;
        // Only units recorded at the start of the turn have a limit. The count test comes first
        // because the index operator would otherwise add a missing unit with 0 points.
        if (u->side == 1 && startPoints.count(u.Get()) != 0) {
          // Every hex costs at least a point.
          ASSERT_LE(u->hexesMoved, startPoints[u.Get()]) << name;
          ASSERT_LE(u->movePoints, startPoints[u.Get()]) << name;
        }
      }
    }
    for (const auto& [id, booking] : AIMng::GetInstance()->bookings) {
      ASSERT_TRUE(std::isfinite(booking->value)) << where;
    }
  }

  void PlayTurnChecked(int turn) {
    AIMng* ai = AIMng::GetInstance();
    startPoints.clear();
    for (const sp<Unit>& u : UnitMng::GetInstance()->redOnMap) startPoints[u.Get()] = u->movePoints;
    ai->StartTurn();
    const AIPhase* seen = ai->phase.Get();
    int phases = 0;
    for (int frame = 0; frame < 200000 && ai->active != 0; ++frame) {
      Frame();
      // The end of the turn empties the phase, which counts as a change too, so the last phase is
      // checked as well.
      if (ai->phase.Get() != seen) {
        seen = ai->phase.Get();
        ++phases;
        CheckBattle("turn " + std::to_string(turn) + " phase " + std::to_string(phases));
        if (HasFatalFailure()) return;
      }
    }
    ASSERT_EQ(ai->active, 0) << "turn " << turn << " did not end";
    // Lets shots and deferred effects finish before the sides are swapped, for at most 2000
    // frames.
    for (int i = 0; i < 2000 && (CombatMng::GetInstance()->HasShotObjects() ||
                                 !ProgressMng::GetInstance()->deferredQueue.empty());
         ++i) {
      Frame();
    }
    CheckBattle("after turn " + std::to_string(turn));
    // Added up before SwapSides, while the side that just moved is still in redOnMap.
    for (const sp<Unit>& u : UnitMng::GetInstance()->redOnMap) hexesMoved += u->hexesMoved;
    ++turnsPlayed;
  }

  std::map<const Unit*, int> startPoints;
  long hexesMoved = 0;
  int turnsPlayed = 0;
};

TEST_F(Soak, ComputerAgainstComputerKeepsTheBattleWhole) {
  const int turns = EnvInt("VH_SOAK_TURNS", 0);
  const int seed = EnvInt("VH_SOAK_SEED", 1);
  std::mt19937 rng(static_cast<unsigned>(seed));
  // Derived so that the two generators start differently: seed 1 gives 1 and 7920.
  std::mt19937 draws(static_cast<unsigned>(seed) * 7919u + 1u);
  chance = &draws;
  platform::SetRandHook(&SeededDraw);
  int played = 0;
  size_t destroyed = 0;
  // A new field every 8 turns, of a size drawn from the seed.
  while (played < turns) {
    // The remainders give 24 to 50 columns and rows and 8 to 32 units a side.
    const int columns = 24 + static_cast<int>(rng() % 27);
    const int rows = 24 + static_cast<int>(rng() % 27);
    const int perSide = 8 + static_cast<int>(rng() % 25);
    vhtest::MakeLargeField(columns, rows, perSide, 6 + static_cast<int>(rng() % 6));
    GiveOrders(rng);
    OperationMng::GetInstance()->sideToMove = 1;
    vhtest::RefreshSight();
    UnitMng::GetInstance()->PreparePhase();
    // The total is tested here too, so the last field may be cut short: 20 turns are played as 8,
    // 8 and 4.
    for (int i = 0; i < 8 && played < turns; ++i, ++played) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " field " + std::to_string(columns) + "x" +
                   std::to_string(rows) + " with " + std::to_string(perSide) + " a side");
      PlayTurnChecked(played);
      if (HasFatalFailure()) return;
      SwapSides();
    }
    destroyed +=
        UnitMng::GetInstance()->blueDestroyed.size() + UnitMng::GetInstance()->redDestroyed.size();
    // The old field's objectives are dropped before the next field adds its own.
    MapChipMng::GetInstance()->objectives.clear();
  }
  std::printf("soak: %d turns, %ld hexes moved, %zu units destroyed, %d replay steps\n",
              turnsPlayed, hexesMoved, destroyed, ReplayMng::GetInstance()->sequenceKey);
}

}  // namespace
