// The replay of a phase played from what the phase recorded: the steps of a
// move, of reaction fire and of bookings, the snapshots per side, no chance
// drawn, the end that leaves nothing behind, and the replay section of turn
// files with its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battlefield/magic.h"
#include "battlefield/magic_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/sight_fixture.h"
#include "combat/combat_mng.h"
#include "combat/effect_factory.h"
#include "combat/replay_effects.h"
#include "combat_fixture.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/progress_mng.h"
#include "flow/replay_map_chip.h"
#include "flow/replay_mng.h"
#include "flow/replay_move.h"
#include "flow/replay_unit.h"
#include "media/screen_mng.h"
#include "ui/object.h"
#include "ui/replay_window.h"
#include "ui/window.h"
#include "ui/window_mng.h"

using namespace sight_test;

namespace {

constexpr int kInfantryType = 1;

ReplayMng* Replay() {
  return ReplayMng::GetInstance();
}

// What one replay step showed.
struct Shown {
  bool move = false;
  bool shot = false;
};

class ReplayPlay : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    FreshBattle();
    LoadField(OpenField(10, 1, 10));
    GameSettingMng* settings = GameSettingMng::GetInstance();
    settings->unitSpeed = 6;
    settings->stepInterval = 1;
    settings->shotSpeed = 0;
    settings->resultFrames = 3;
    keyState[platform::key::LControl] = 0;
    OperationMng::GetInstance()->sideToMove = 0;
    WindowMng::GetInstance()->ClearWindows();
    WindowMng::GetInstance()->CreateReplayWindow();
    // The start of side 0's phase.
    Replay()->PrepareReplay();
  }
  void TearDown() override {
    MoveMng::GetInstance()->EndMove();
    keyState[platform::key::LControl] = 0;
    WindowMng::GetInstance()->ClearWindows();
    platform::ClearScriptedRand();
  }

  // A side-0 rifle unit of a weapon that reaches across the row.
  Unit* Rifle(int side, int column) {
    static Magic* wand = [] {
      auto* w = new Magic;  // kept for the whole run: types point at it
      w->id = 1075;
      w->shots = 1;
      w->range = 10;
      w->accuracy = 100;
      w->damage = 1;
      w->coefficient = 1.0;
      return w;
    }();
    CatalogueUnit* type = NewType(kInfantryType);
    type->weaponA = wand;
    Unit* u = AddUnit(type, side, Hex(column, 0));
    u->searchPoint = 3;
    u->id = side * 1000 + column + 1;
    return u;
  }
  // The live game's frames until its move and shots are over.
  void RunLive() {
    ProgressMng* progress = ProgressMng::GetInstance();
    for (int i = 0; i < 3000; ++i) {
      if (!MoveMng::GetInstance()->IsMoving() && !CombatMng::GetInstance()->HasShotObjects() &&
          CombatMng::GetInstance()->immediateCombats.empty()) {
        break;
      }
      progress->UpdateMovement();
      CombatMng::GetInstance()->Update();
      ProgressMng::ApplyQueue(progress->mainQueue);
    }
    CombatMng::GetInstance()->Update();  // the deferred results
    ProgressMng::ApplyQueue(progress->mainQueue);
  }
  // Side 0's phase is over: side 1 prepares and watches it.
  void HandOver() {
    OperationMng::GetInstance()->sideToMove = 1;
    Replay()->PrepareReplay();
    PlayerMng::GetInstance()->side = 1;
  }
  // The replay frame by frame as the frame loop drives it; what each step
  // showed, in order.
  std::vector<Shown> Watch(int limit = 5000) {
    std::vector<Shown> steps;
    ProgressMng* progress = ProgressMng::GetInstance();
    int key = 0;
    for (int i = 0; i < limit && Replay()->active != 0; ++i) {
      progress->UpdateReplay();
      if (Replay()->playKey != key && Replay()->active != 0) {
        key = Replay()->playKey;
        steps.push_back(
            {ReplayMove::GetInstance()->IsRunning(), !Replay()->combat->objects.empty()});
      }
      progress->UpdateMovement();
      std::list<sp<Object>> objects = Replay()->combat->objects;
      for (const sp<Object>& object : objects) object->Update();
      ProgressMng::ApplyQueue(progress->mainQueue);
    }
    return steps;
  }
  void Move(Unit* u, int to) {
    for (int c = static_cast<int>(u->hex->column) + 1; c <= to; ++c) {
      Hex(c, 0)->searchPredecessor = Hex(c - 1, 0);
    }
    u->moveTarget = Hex(to, 0);
    MoveMng::GetInstance()->BeginMove(u);
    ASSERT_TRUE(MoveMng::GetInstance()->IsMoving());
    RunLive();
  }
};

std::string Pattern(const std::vector<Shown>& steps) {
  std::string text;
  for (const Shown& s : steps) text += s.move ? (s.shot ? "B" : "M") : (s.shot ? "S" : "-");
  return text;
}

}  // namespace

TEST_F(ReplayPlay, AFiveHexMoveReplaysAsFiveStepsAndLeavesNothingBehind) {
  Unit* u = Rifle(0, 0);
  u->movePoints = 100;
  Replay()->PrepareReplay();
  Move(u, 5);
  ASSERT_EQ(u->hex, Hex(5, 0));
  HandOver();
  Replay()->StartReplay();
  ReplayUnit* copy = u->GetReplayUnit().Get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->hex, Replay()->GetChip(0, 0));  // the phase's start
  EXPECT_EQ(Pattern(Watch()), "MMMMM");
  EXPECT_EQ(Replay()->active, 0);
  EXPECT_EQ(copy->hex, Replay()->GetChip(5, 0));
  EXPECT_EQ(Replay()->GetChip(0, 0)->GetTopUnit(), nullptr);
  EXPECT_EQ(Replay()->GetChip(5, 0)->GetTopUnit(), copy);
  EXPECT_FALSE(ReplayMove::GetInstance()->IsRunning());
  EXPECT_TRUE(Replay()->combat->objects.empty());
  EXPECT_EQ(copy->drawOffsetX, 0.0);
}

TEST_F(ReplayPlay, ReactionFireAtTheSecondHexIsAStepOfItsOwn) {
  Unit* u = Rifle(0, 0);
  u->movePoints = 100;
  u->searchPoint = 3;
  Rifle(1, 9);
  Replay()->PrepareReplay();
  keyState[platform::key::LControl] = 1;  // the move goes on after the shot
  // No reaction as it leaves hexes 0 and 1; fire as it leaves hex 2; then
  // the shot's chance and no further reaction.
  platform::PushScriptedRand(9999);
  platform::PushScriptedRand(9999);
  platform::PushScriptedRand(0);
  for (int i = 0; i < 400; ++i) platform::PushScriptedRand(9999);
  Move(u, 5);
  keyState[platform::key::LControl] = 0;
  ASSERT_EQ(u->hex, Hex(5, 0));
  HandOver();
  Replay()->StartReplay();
  EXPECT_EQ(Pattern(Watch()), "MMSMMM");
}

TEST_F(ReplayPlay, ThreeBookingsReplayWithTheThirdWithoutAChanceDrawn) {
  Unit* a = Rifle(0, 0);
  Unit* b = Rifle(0, 1);
  Unit* c = Rifle(0, 2);
  Unit* target = Rifle(1, 6);
  target->men = 1000;  // stands through all three
  Replay()->PrepareReplay();
  CombatMng* combats = CombatMng::GetInstance();
  for (Unit* attacker : {a, b, c}) combats->BookActiveCombat(attacker, target);
  ASSERT_EQ(combats->bookedCombats.size(), 3u);
  combats->ExecuteBookedCombats();
  RunLive();
  HandOver();
  vhtest::ScriptedChance noDraw;  // any draw of the replay fails the test
  Replay()->StartReplay();
  ProgressMng* progress = ProgressMng::GetInstance();
  std::vector<int> flags;
  std::string pattern;
  for (int i = 0; i < 5000 && Replay()->active != 0; ++i) {
    const int key = Replay()->playKey;
    progress->UpdateReplay();
    if (Replay()->playKey != key && Replay()->active != 0) {
      int raised = 0;
      for (Unit* attacker : {a, b, c}) raised += attacker->GetReplayUnit()->attackingFlag;
      flags.push_back(raised);
      pattern += Replay()->combat->objects.empty() ? "-" : "S";
    }
    std::list<sp<Object>> objects = Replay()->combat->objects;
    for (const sp<Object>& object : objects) object->Update();
    ProgressMng::ApplyQueue(progress->mainQueue);
  }
  EXPECT_EQ(pattern, "--S");
  ASSERT_EQ(flags.size(), 3u);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 2);
  EXPECT_EQ(noDraw.Drawn(), 0);
  EXPECT_TRUE(Replay()->combat->objects.empty());
}

TEST_F(ReplayPlay, ADestroyedUnitShowsUntilItsShotLands) {
  Unit* firing = Rifle(0, 0);
  Unit* target = Rifle(1, 4);
  Replay()->PrepareReplay();
  auto* shot = new RegisterReplayActiveCombatEffect;
  shot->unit = target;
  shot->secondUnit = firing;
  shot->magic = firing->type->weaponA;
  shot->AddCombatResultSet(52, 6, 0, 0, {target});
  Replay()->sequenceKey = 1;
  Replay()->Record(shot);
  HandOver();
  Replay()->StartReplay();
  ReplayUnit* copy = target->GetReplayUnit().Get();
  ASSERT_EQ(copy->shown, 1);
  ProgressMng* progress = ProgressMng::GetInstance();
  Replay()->frameCounter = 1;  // the step interval is over
  progress->UpdateReplay();
  ASSERT_FALSE(Replay()->combat->objects.empty());
  int framesShown = 0;
  while (copy->shown == 1 && framesShown < 500) {
    std::list<sp<Object>> objects = Replay()->combat->objects;
    for (const sp<Object>& object : objects) object->Update();
    ProgressMng::ApplyQueue(progress->mainQueue);
    ++framesShown;
  }
  // 4 hexes of 40 px at 12.5 px a frame: the shot is some frames in the air.
  EXPECT_GE(framesShown, 10);
  EXPECT_EQ(copy->shown, 0);
}

TEST_F(ReplayPlay, AnEmptyPlayListEndsAtTheFirstStep) {
  Rifle(0, 0);
  HandOver();
  Replay()->StartReplay();
  ASSERT_EQ(Replay()->active, 1);
  Replay()->frameCounter = 1;
  ProgressMng::GetInstance()->UpdateReplay();
  EXPECT_EQ(Replay()->active, 0);
  EXPECT_EQ(Replay()->playKey, 0);
}

TEST_F(ReplayPlay, SnapshotsAreKeptPerSideToMoveAndTheViewShowsTheOtherSide) {
  Unit* u = Rifle(0, 0);
  u->facing = 0.5;
  Unit* gone = Rifle(0, 3);
  Replay()->PrepareReplay();  // side 0 to move: copy 0
  u->facing = 1.5;
  u->searchPoint = 1;
  // One leaves the field the way a retreat takes it off.
  UnitMng* units = UnitMng::GetInstance();
  units->retreatedUnits.push_back(units->GetSharedUnit(gone));
  units->OnMapList(0).remove(units->GetSharedUnit(gone));
  HandOver();  // side 1 to move: copy 1
  EXPECT_EQ(gone->GetReplayUnit()->effectiveCopy[0], 1);
  EXPECT_EQ(gone->GetReplayUnit()->effectiveCopy[1], 0);
  ReplayUnit* copy = u->GetReplayUnit().Get();
  EXPECT_EQ(copy->facingCopy[0], 0.5);
  EXPECT_EQ(copy->facingCopy[1], 1.5);
  EXPECT_EQ(copy->searchPointCopy[0], 3.0);
  EXPECT_EQ(copy->searchPointCopy[1], 1.0);
  Replay()->StartReplay();
  EXPECT_EQ(copy->facing, 0.5);  // side 0's phase start
  Replay()->EndReplay();
  OperationMng::GetInstance()->sideToMove = 0;
  Replay()->StartReplay();
  EXPECT_EQ(copy->facing, 1.5);
  EXPECT_EQ(copy->searchPoint, 1.0);
}

TEST_F(ReplayPlay, EndedByTheWindowItLeavesNoMoveOrShotAndTheScrollAsItWas) {
  Unit* u = Rifle(0, 0);
  u->movePoints = 100;
  Replay()->PrepareReplay();
  Move(u, 3);
  HandOver();
  ScreenMng::GetInstance()->scrollX = 17;
  Replay()->sequenceKey = 7;  // side 1's own phase has recorded steps
  Replay()->StartReplay();
  Replay()->frameCounter = 1;
  ProgressMng::GetInstance()->UpdateReplay();
  ProgressMng::GetInstance()->UpdateMovement();
  ASSERT_TRUE(ReplayMove::GetInstance()->IsRunning());
  // A left click pauses: no further step is taken until a second one.
  ReplayWindow* window = static_cast<ReplayWindow*>(WindowMng::GetInstance()->replayWindow);
  window->OnLeftClick(nullptr, 0, 0);
  for (int i = 0; i < 40; ++i) {
    ProgressMng::GetInstance()->UpdateReplay();
    ProgressMng::GetInstance()->UpdateMovement();
  }
  EXPECT_EQ(Replay()->playKey, 1);
  window->OnLeftClick(nullptr, 0, 0);
  for (int i = 0; i < 40 && Replay()->playKey == 1; ++i) {
    ProgressMng::GetInstance()->UpdateReplay();
    ProgressMng::GetInstance()->UpdateMovement();
  }
  EXPECT_EQ(Replay()->playKey, 2);
  ASSERT_TRUE(ReplayMove::GetInstance()->IsRunning());
  ScreenMng::GetInstance()->scrollX = 60;  // followed the move
  window->OnRightClick(nullptr);
  EXPECT_EQ(Replay()->active, 0);
  EXPECT_FALSE(ReplayMove::GetInstance()->IsRunning());
  EXPECT_EQ(u->GetReplayUnit()->drawOffsetX, 0.0);
  EXPECT_TRUE(Replay()->combat->objects.empty());
  EXPECT_EQ(ScreenMng::GetInstance()->scrollX, 17);
  EXPECT_EQ(Replay()->sequenceKey, 7);  // the recording of side 1's phase goes on
}
