// The unit manager's step after the hexes: armies of a new battle, starting
// places, the combat section of a battle save, the battle screen and sight;
// the armies of a play-by-e-mail battle; the skill pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <numbers>
#include <string>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "flow/formation_mng.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/scenario_selection.h"
#include "media/graph_mng.h"
#include "support/battle_reset.h"
#include "support/headless.h"
#include "ui/window_mng.h"

namespace {

// Runs the unit manager's last loading step on a 4 x 2 map with a tiny army of one headquarters
// and two foot units, and checks what it leaves in the other managers. A new battle creates and
// places the armies and closes the loading step, while a battle save passes its open file on to
// the combat manager and leaves the step pending. The play-by-e-mail armies and the skill pictures
// are checked by calling their functions directly. The army lines point to types held in the
// fixture, so TearDown empties the units and the lists before those types go.
class UnitLoadSteps : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    UnitMng::GetInstance()->Reset();
    PlayerMng::GetInstance()->side = 0;
    OpponentPlayer::GetInstance()->side = 1;
    MapChipMng* map = MapChipMng::GetInstance();
    map->columns = 4;
    map->rows = 2;
    for (int x = 0; x < 4; ++x) {
      for (int y = 0; y < 2; ++y) {
        sp<MapChip>& chip = map->grid[HexIndex(x, y)];
        chip.Reset(new MapChip);
        chip->column = x;
        chip->row = y;
        // Every hex sees (3, 1) and nothing else, so the count there equals the number of units
        // that had their sight added.
        chip->visibility.Set(3, 1, true);
      }
    }
    LOSMng::GetInstance()->Clear();
    hq.type = 0;
    hq.movePoints = 6;
    hq.men = 3;
    foot.type = 1;
    foot.movePoints = 8;
    foot.men = 10;
    Line(&FormationMng::GetInstance()->formations, 1000000, &hq, 1, 0, 0);
    Line(&FormationMng::GetInstance()->formations, 1010000, &foot, 2, 1, 1);
    OperationMng::GetInstance()->operation = CreateOperationClass(1);
    LoadingMng::GetInstance()->jobs.clear();
    // One loading step is outstanding. The tests watch whether FinishLoadStep brings this to 0 or
    // leaves it for the combat section.
    LoadingMng::GetInstance()->pendingCount = 1;
    ProgressMng::GetInstance()->exitRequested = 0;
    CombatMng::GetInstance()->savePending = 0;
  }
  void TearDown() override {
    UnitMng::GetInstance()->Reset();
    // Back to the new-battle kind, since a test may have left a save kind in the shared manager.
    UnitMng::GetInstance()->loadKind = 1;
    for (auto& chip : MapChipMng::GetInstance()->grid) chip.Reset();
    FormationMng::GetInstance()->formations.clear();
    ScenarioSelection::GetInstance()->armyList.clear();
    OperationMng::GetInstance()->operation = sp<OperationClass>();
    LoadingMng::GetInstance()->jobs.clear();
    LoadingMng::GetInstance()->pendingCount = 0;
    WindowMng::GetInstance()->ClearWindows();
    LOSMng::GetInstance()->Clear();
    CombatMng::GetInstance()->savePending = 0;
    CombatMng::GetInstance()->file = nullptr;
  }
  // Adds one army line under the unit id; a second line with the same id replaces the first.
  // Captains and leaders are part of the count, not extra units: the foot line of 2 with 1 captain
  // and 1 leader gives two units.
  static void Line(std::map<int, sp<Formation>>* map, int id, CatalogueUnit* type, int count,
                   int captains, int leaders) {
    sp<Formation> line(new Formation);
    line->unit = type;
    line->count = count;
    line->captains = captains;
    line->leaders = leaders;
    (*map)[id] = line;
  }
  CatalogueUnit hq, foot;
};

TEST_F(UnitLoadSteps, NewBattleCreatesPlacesBuildsAndSees) {
  UnitMng* units = UnitMng::GetInstance();
  units->loadKind = 1;
  units->postLoadPending = 1;
  units->FinishLoadStep();
  ASSERT_EQ(units->blueOnMap.size(), 3u);
  EXPECT_EQ(units->blueHQ.size(), 1u);
  EXPECT_EQ(units->blueCaptains.size(), 1u);
  EXPECT_EQ(units->blueLeaders.size(), 1u);
  // Column 0, one row after the other, back to row 0 after the last row.
  const int rows[] = {0, 1, 0};
  int i = 0;
  for (const sp<Unit>& unit : units->blueOnMap) {
    ASSERT_NE(unit->hex, nullptr);
    EXPECT_EQ(unit->hex->column, 0);
    EXPECT_EQ(unit->hex->row, rows[i++]);
  }
  // Three units on a column of two rows wrap round, so the first and the third share (0, 0).
  EXPECT_EQ(MapChipMng::GetInstance()->GetChip(0, 0)->units.size(), 2u);
  EXPECT_EQ(LoadingMng::GetInstance()->pendingCount, 0);
  EXPECT_NE(WindowMng::GetInstance()->hexWindow, nullptr);
  EXPECT_EQ(LOSMng::GetInstance()->GetSightCount(0, HexIndex(3, 1)), 3);
  EXPECT_EQ(CombatMng::GetInstance()->savePending, 0);
  EXPECT_TRUE(LoadingMng::GetInstance()->jobs.empty());
  // postLoadPending is not set again before this call, so a repeated step must not create the
  // armies a second time.
  units->FinishLoadStep();  // queued twice: the work is done once
  EXPECT_EQ(units->blueOnMap.size(), 3u);
}

TEST_F(UnitLoadSteps, BattleSaveQueuesTheCombatSectionWithoutArmies) {
  // These three kinds behave alike: no army is created from the formations, and one job is queued
  // for the combat section.
  for (int kind : {2, 6, 8}) {
    UnitMng* units = UnitMng::GetInstance();
    units->loadKind = kind;
    units->postLoadPending = 1;
    FILE* file = std::tmpfile();
    units->file = file;
    units->FinishLoadStep();
    EXPECT_TRUE(units->blueOnMap.empty()) << kind;
    EXPECT_EQ(LoadingMng::GetInstance()->pendingCount, 1) << kind;
    EXPECT_EQ(CombatMng::GetInstance()->savePending, 1) << kind;
    // The combat manager must get the very same open file, so that it can read on from where the
    // units ended.
    EXPECT_EQ(CombatMng::GetInstance()->file, file) << kind;
    EXPECT_EQ(LoadingMng::GetInstance()->jobs.size(), 1u) << kind;
    EXPECT_NE(WindowMng::GetInstance()->hexWindow, nullptr) << kind;
    LoadingMng::GetInstance()->jobs.clear();
    CombatMng::GetInstance()->savePending = 0;
    std::fclose(file);
    units->file = nullptr;
  }
}

TEST_F(UnitLoadSteps, PlayByMailArmiesOfBothPlayers) {
  PlayerMng::GetInstance()->side = 1;
  OpponentPlayer::GetInstance()->side = 0;
  // This list is the opponent's army and the formations are the local player's. With the local
  // side set to 1, the two foot units here become blue and the three formation units red.
  Line(&ScenarioSelection::GetInstance()->armyList, 1010000, &foot, 2, 1, 0);
  UnitMng* units = UnitMng::GetInstance();
  units->CreatePBEMArmies();
  ASSERT_EQ(units->blueOnMap.size(), 2u);
  EXPECT_EQ(units->blueCaptains.size(), 1u);
  for (const sp<Unit>& unit : units->blueOnMap) {
    EXPECT_EQ(unit->side, 0);
    EXPECT_EQ(unit->facing, 0.0);
  }
  ASSERT_EQ(units->redOnMap.size(), 3u);
  EXPECT_EQ(units->redHQ.size(), 1u);
  EXPECT_EQ(units->redLeaders.size(), 1u);
  for (const sp<Unit>& unit : units->redOnMap) {
    EXPECT_EQ(unit->side, 1);
    EXPECT_EQ(unit->facing, std::numbers::pi);
    EXPECT_EQ(unit->movePoints, unit->type->movePoints);
  }
}

TEST_F(UnitLoadSteps, SkillLevelPictures) {
  GraphMng* graphs = GraphMng::GetInstance();
  int saved[4];
  for (int i = 0; i < 4; ++i) {
    saved[i] = graphs->pictures[131 + i];
    // Marker values show which slot was read without loading real pictures. The old ones are put
    // back at the end because the table is shared.
    graphs->pictures[131 + i] = 9000 + i;
  }
  // Levels 1 to 3 read slots 132 to 134. Level 0 gives 0 and not the 9000 in slot 131, and levels
  // outside the range, 4 and -1, give 0 as well.
  const int expected[] = {0, 9001, 9002, 9003, 0};
  for (int level = 0; level <= 4; ++level) {
    EXPECT_EQ(GetSkillLevelImage(level), expected[level]) << level;
  }
  EXPECT_EQ(GetSkillLevelImage(-1), 0);
  for (int i = 0; i < 4; ++i) graphs->pictures[131 + i] = saved[i];
}

}  // namespace
