/*
 * Applies interface effects directly and checks what they leave behind in the shared managers:
 * open windows, the selected unit, shot objects and queued follow-up effects. The fixture empties
 * the windows and the queue around each test, while tests that change the deployment flag or a map
 * slot put the old value back themselves. Some tests let a unit or shot die between being chosen
 * and being used, since an effect can wait while the battlefield changes.
 */
#include "combat/interface_effects.h"

#include <gtest/gtest.h>

#include "battlefield/hex_geometry.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "media/sound_mng.h"
#include "support/headless.h"
#include "ui/object.h"
#include "ui/window_mng.h"

namespace {

class InterfaceEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    windows->ClearWindows();
    progress->mainQueue.clear();
  }
  // The marked unit is a local of its test, so the mark must not stay behind as a pointer to a
  // dead unit.
  void TearDown() override {
    windows->ClearWindows();
    progress->mainQueue.clear();
    CombatMng::GetInstance()->graphObjects.clear();
    CombatMng::GetInstance()->interruptedUnit = nullptr;
  }
  WindowMng* windows = WindowMng::GetInstance();
  ProgressMng* progress = ProgressMng::GetInstance();
};

TEST_F(InterfaceEffectsTest, OpenAndCloseEffectsActOnThePanels) {
  CreateConfigWindowEffect openConfig;
  openConfig.Apply();
  openConfig.Apply();  // one per kind
  ASSERT_NE(windows->configWindow, nullptr);
  EXPECT_EQ(windows->windows.size(), 1u);
  CreateTurnAngleWindowEffect openTurn;
  openTurn.Apply();
  CreateStackWindowEffect openStack;
  openStack.Apply();
  EXPECT_EQ(windows->windows.size(), 3u);
  RemoveStackWindowEffect().Apply();
  RemoveTurnAngleWindowEffect().Apply();
  RemoveConfigWindowEffect().Apply();
  EXPECT_TRUE(windows->windows.empty());
  // Removal has to clear this pointer along with the list entry, or it would still name a closed
  // window.
  EXPECT_EQ(windows->configWindow, nullptr);
}

TEST_F(InterfaceEffectsTest, RemoveObjectTakesItsObjectOffAndClearsTheMarkAtTheEnd) {
  CombatMng* combat = CombatMng::GetInstance();
  Unit marked;
  combat->interruptedUnit = &marked;
  sp<Object> first(new Object);
  sp<Object> second(new Object);
  combat->graphObjects = {first, second};
  // This object is not in the list, so removing it must change nothing. The mark goes only with
  // the last listed object: it stays while one of the two is left.
  Object stranger;
  RemoveObjectEffect remove;
  remove.object = &stranger;
  remove.Apply();
  EXPECT_EQ(combat->graphObjects.size(), 2u);
  EXPECT_EQ(combat->interruptedUnit, &marked);
  remove.object = first.Get();
  remove.Apply();
  EXPECT_EQ(combat->graphObjects.size(), 1u);
  EXPECT_EQ(combat->interruptedUnit, &marked);
  remove.object = second.Get();
  remove.Apply();
  EXPECT_TRUE(combat->graphObjects.empty());
  EXPECT_EQ(combat->interruptedUnit, nullptr);
}

TEST_F(InterfaceEffectsTest, FinishedTurnSpendsAMovePointOutsideTheDeployment) {
  OperationMng* operation = OperationMng::GetInstance();
  const uint8_t saved = operation->deploying;
  struct Case {
    uint8_t deploying;
    int points, wantPoints;
    uint8_t wantEnd;
  } cases[] = {{1, 1, 1, 0}, {0, 2, 1, 0}, {0, 1, 0, 1}};
  // During deployment the single point is kept. Outside it two points become one, and one becomes
  // zero, which also sets the end flag. The facing is taken over in all three cases.
  for (const Case& c : cases) {
    operation->deploying = c.deploying;
    Unit unit;
    unit.movePoints = c.points;
    // Set directly, because SelectUnit would queue a sound of its own and upset the count of two
    // below.
    windows->selectedUnit = &unit;
    FinishTurnAngleInterruptShotEffect finish;
    finish.value = 2.5;
    finish.Apply();
    EXPECT_EQ(unit.movePoints, c.wantPoints);
    EXPECT_EQ(unit.endFlag, c.wantEnd);
    EXPECT_DOUBLE_EQ(unit.facing, 2.5);
    EXPECT_EQ(windows->selectedUnit, nullptr);
    // The refusal sound of the cleared selection, then the window's removal.
    ASSERT_EQ(progress->mainQueue.size(), 2u);
    EXPECT_EQ(progress->mainQueue.front()->typeId, 20);
    EXPECT_EQ(progress->mainQueue.back()->typeId, 11);
    progress->mainQueue.clear();
  }
  // The last case leaves the flag at 0, so the value found at the start is put back for later
  // tests.
  operation->deploying = saved;
}

// A load resets the units under the open screen: the selection must not
// reach the dead unit when the turn is finished afterwards.
TEST_F(InterfaceEffectsTest, FinishedTurnLeavesASelectedUnitThatALoadResetAlone) {
  UnitMng* units = UnitMng::GetInstance();
  sp<Unit> unit(new Unit);
  units->blueOnMap.push_back(unit);
  windows->selectedUnit = unit.Get();
  // With the local holder gone the manager's list is the only one left, so Reset destroys the unit
  // while it is still selected.
  unit = nullptr;
  units->Reset();
  FinishTurnAngleInterruptShotEffect finish;
  finish.value = 2.5;
  finish.Apply();
  EXPECT_EQ(windows->selectedUnit, nullptr);
}

// The hexes stay while a reset takes their units: a click on one of them
// afterwards finds nobody to select.
TEST_F(InterfaceEffectsTest, SelectingOnAHexWhoseUnitWasResetSelectsNobody) {
  // A reference to the grid slot itself, so the assignments below swap the hex in the map. The
  // saved holder keeps the former hex alive until it is put back.
  sp<MapChip>& slot = MapChipMng::GetInstance()->grid[HexIndex(0, 0)];
  const sp<MapChip> saved = slot;
  slot = sp<MapChip>(new MapChip);
  UnitMng* units = UnitMng::GetInstance();
  sp<Unit> unit(new Unit);
  // The unit is now listed by its hex as well as by the manager. A reset that cleared only the
  // manager's list would leave the dead unit for the click to find.
  unit->PlaceOnHex(slot.Get());
  units->blueOnMap.push_back(unit);
  unit = nullptr;
  units->Reset();
  EXPECT_TRUE(slot->units.empty());
  UnitSelectEffect select;
  select.hex = slot.Get();
  select.Apply();
  EXPECT_EQ(windows->selectedUnit, nullptr);
  slot = saved;
}

TEST_F(InterfaceEffectsTest, SelectingQueuesTheDecideOrRefusalSound) {
  Unit unit;
  windows->SelectUnit(&unit);
  windows->SelectUnit(nullptr);
  ASSERT_EQ(progress->mainQueue.size(), 2u);
  SoundMng* sounds = SoundMng::GetInstance();
  // Both sounds are type 20 effects, told apart by their parameter.
  EXPECT_EQ(progress->mainQueue.front()->typeId, 20);
  EXPECT_EQ(progress->mainQueue.front()->param, sounds->GetSoundEffect(sound_effect::Decide));
  EXPECT_EQ(progress->mainQueue.back()->param, sounds->GetSoundEffect(sound_effect::Refusal));
  EXPECT_EQ(windows->selectedUnit, nullptr);
}

TEST_F(InterfaceEffectsTest, ShotObjectBecomesCurrentOnlyWhileItLives) {
  CombatMng* combat = CombatMng::GetInstance();
  sp<Object> shot(new Object);
  combat->graphObjects = {shot};
  SetCurrentCombatGraphObjectEffect set;
  set.object = shot.Get();
  set.Apply();
  EXPECT_EQ(combat->currentGraphObject.Get(), shot.Get());
  // A shot taken off the list while the effect waited is not made current.
  sp<Object> dropped(new Object);
  // This object is still alive through its local holder, so being in graphObjects is what counts.
  // The refused call also clears the former current shot instead of keeping it.
  set.object = dropped.Get();
  set.Apply();
  EXPECT_EQ(combat->currentGraphObject.Get(), nullptr);
  set.object = shot.Get();
  set.Apply();
  // The list and the local are the shot's two holders. Once both let go the current shot reads as
  // null, so neither the manager's reference nor the effect's keeps it alive.
  combat->graphObjects.clear();
  shot = nullptr;
  EXPECT_EQ(combat->currentGraphObject.Get(), nullptr);
}

}  // namespace
