/*
 * Checks the rules that act on a hex or on the whole grid, from mines, objectives and mist to
 * scores, ranges and scrolling. Each test builds a fresh map, sets hexes and units directly, calls
 * the rule and reads the result back. Chance is scripted: draws are pushed in the order the rule
 * takes them. Some rules change a hex at once, others queue effects that take hold when the main
 * queue is applied. The managers are singletons, so leftovers would reach later tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <vector>

#include "battlefield/move_mng.h"
#include "battlefield/unit_mng.h"
#include "combat/battlefield_effects.h"
#include "core/progress_mng.h"
#include "flow/player_mng.h"
#include "map_fixture.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "ui/hex_window.h"
#include "ui/window_mng.h"

using namespace hexmap_test;

namespace {

std::list<sp<Effect>>& MainQueue() {
  return ProgressMng::GetInstance()->mainQueue;
}

void ApplyMainQueue() {
  ProgressMng::ApplyQueue(MainQueue());
}

// Also runs between table rows: a leftover draw would feed the next rule, and an old stop flag
// would look like a new stop.
void Discard() {
  MainQueue().clear();
  platform::ClearScriptedRand();
  MoveMng::GetInstance()->stopFlag = 0;
}

}  // namespace

// Draws count in hundredths of a percent: 299 is under the 3 % of one mine, 301 is not. For five
// mines 1 - 0.97^5 is about 14.13 %, so 1400 sets one off and 1420 does not; a plain sum of 15 %
// would fail that last row.
TEST(Mines, EngineersLearnAndStopOthersMaySetThemOff) {
  struct Case {
    const char* what;
    int typeCode, side, mines, rand;
    int minesAfter;
    bool stops, known;
  };
  const Case cases[] = {
      {"engineer finds them", kEngineer, 0, 3, -1, 3, true, true},
      {"one mine, a hit (rand 299 < 3 %)", kInfantry, 1, 1, 299, 0, true, true},
      {"one mine, a miss (rand 301)", kInfantry, 0, 1, 301, 1, false, false},
      {"five mines, about 14 %", kInfantry, 0, 5, 1400, 4, true, true},
      {"five mines, a miss", kInfantry, 0, 5, 1420, 5, false, false},
      {"no mines", kInfantry, 0, 0, -1, 0, false, false},
  };
  MakeMap(2, 2);
  for (const Case& c : cases) {
    Discard();
    MapChip* hex = Hex(1, 1);
    hex->mines = c.mines;
    hex->minesKnown[0] = hex->minesKnown[1] = 0;
    TestUnit t(c.typeCode, 0);
    t.unit.side = c.side;
    if (c.rand >= 0) platform::PushScriptedRand(c.rand);
    hex->TriggerMines(&t.unit);
    EXPECT_EQ(hex->mines, c.minesAfter) << c.what;
    EXPECT_EQ(MoveMng::GetInstance()->stopFlag != 0, c.stops) << c.what;
    EXPECT_EQ(hex->minesKnown[c.side] != 0, c.known) << c.what;
    EXPECT_EQ(hex->minesKnown[1 - c.side], 0) << c.what;
    // A single mine that went off leaves the side's flag set but no mine, so the answer must be
    // no.
    EXPECT_EQ(hex->HasKnownMines(c.side), c.known && c.minesAfter > 0) << c.what;
  }
  Discard();
}

TEST(Objectives, CaptureHoldAndReach) {
  MakeMap(2, 2);
  MapChip* hex = Hex(0, 0);
  TestUnit blue(kInfantry, 0), red(kInfantry, 0);
  blue.unit.side = 0;
  red.unit.side = 1;
  // Each call gives the hex a new objective, so a pointer from an earlier call is stale.
  auto set = [hex](int kind, int points, int owner) {
    hex->objective.Reset(new ObjectiveHEX{kind, points, owner, 0});
    return hex->objective.Get();
  };

  ObjectiveHEX* o = set(kObjectiveCapture, 30, 2);
  hex->OnUnitEnter(&blue.unit);
  EXPECT_EQ(o->owner, 0);
  hex->OnUnitEnter(&blue.unit);
  EXPECT_EQ(o->owner, 0);
  hex->OnUnitEnter(&red.unit);
  EXPECT_EQ(o->owner, 1);
  hex->OnUnitEnter(&blue.unit);
  EXPECT_EQ(o->owner, 0);

  o = set(kObjectiveHold, 30, 0);
  hex->OnUnitEnter(&red.unit);
  EXPECT_EQ(o->owner, 1);
  EXPECT_EQ(o->lost, 1);
  hex->OnUnitEnter(&blue.unit);  // once lost, never back
  EXPECT_EQ(o->owner, 1);

  o = set(kObjectiveCapture, 0, 2);  // without points: side 1 only
  hex->OnUnitEnter(&blue.unit);
  EXPECT_EQ(o->owner, 2);
  hex->OnUnitEnter(&red.unit);
  EXPECT_EQ(o->owner, 1);
  o = set(kObjectiveHold, 0, 1);
  hex->OnUnitEnter(&blue.unit);
  EXPECT_EQ(o->owner, 1);

  // Only a side 0 unit whose move ends on the reach hex is queued for retreat. The queue must
  // start empty for the check that the first two entries add nothing.
  Discard();
  set(kObjectiveReach, 0, 0);
  blue.unit.moveTarget = Hex(1, 1);  // passing through
  hex->OnUnitEnter(&blue.unit);
  red.unit.moveTarget = hex;
  hex->OnUnitEnter(&red.unit);
  EXPECT_TRUE(MainQueue().empty());
  blue.unit.moveTarget = hex;
  hex->OnUnitEnter(&blue.unit);
  ASSERT_EQ(MainQueue().size(), 1u);
  auto* retreat = dynamic_cast<RetreatUnitEffect*>(MainQueue().front().Get());
  ASSERT_NE(retreat, nullptr);
  EXPECT_EQ(retreat->unit, &blue.unit);
  Discard();
}

TEST(Mist, DecayDriftAndCap) {
  MakeMap(3, 3);
  Discard();
  MapChip* centre = Hex(1, 1);
  centre->mist = 9;  // below 10: decay only, no chance drawn
  platform::PushScriptedRand(3);
  centre->SpreadMist();
  EXPECT_EQ(centre->mist, 6);
  EXPECT_TRUE(MainQueue().empty());
  platform::ClearScriptedRand();

  centre->mist = 10;
  Hex(2, 1)->mist = 0;
  platform::PushScriptedRand(3);   // the right neighbour
  platform::PushScriptedRand(25);  // a quarter: int(10 x 25 / 100) = 2
  centre->SpreadMist();
  EXPECT_EQ(centre->mist, 7);  // decays at once; the share moves with the effects
  ASSERT_EQ(MainQueue().size(), 2u);
  ApplyMainQueue();
  EXPECT_EQ(centre->mist, 5);
  EXPECT_EQ(Hex(2, 1)->mist, 2);

  MapChip* corner = Hex(0, 0);
  corner->mist = 50;
  platform::PushScriptedRand(0);  // upper-left of the corner: off the map, nothing moves
  platform::PushScriptedRand(20);
  corner->SpreadMist();
  EXPECT_TRUE(MainQueue().empty());
  EXPECT_EQ(corner->mist, 47);
  platform::ClearScriptedRand();

  corner->mist = 100;
  corner->AddMist(30);
  EXPECT_EQ(corner->mist, 100);

  // The whole pass: every share is taken from the mist before any drift.
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) Hex(x, y)->mist = 12;
  }
  // Draws are scripted column by column, as the pass must visit the hexes: those of columns 0 and
  // 1 take a direction and a share, the last three only a direction.
  for (int i = 0; i < 9; ++i) {
    platform::PushScriptedRand(3);
    if (i < 6) platform::PushScriptedRand(25);  // the last column's right neighbour is off the map
  }
  MapChipMng::GetInstance()->UpdateMist();
  ApplyMainQueue();
  // Each hex decays from 12 to 9, and a share is int(12 x 25 / 100) = 3; taken after the decay it
  // would be 2. Column 0 only gives, column 1 gives and gets, column 2 only gets.
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(Hex(0, y)->mist, 9 - 3);
    EXPECT_EQ(Hex(1, y)->mist, 9 - 3 + 3);
    EXPECT_EQ(Hex(2, y)->mist, 9 + 3);
  }
  Discard();
}

TEST(Scores, ObjectivesHeldAndRetreatedUnits) {
  MakeMap(3, 1);
  MapChipMng* map = MapChipMng::GetInstance();
  const int owners[3] = {0, 0, 1};
  const int points[3] = {30, 50, 70};
  for (int x = 0; x < 3; ++x) {
    Hex(x, 0)->objective.Reset(new ObjectiveHEX{kObjectiveCapture, points[x], owners[x], 0});
    map->AddObjective(map->GetChip(x, 0));
  }
  CatalogueUnit type;
  type.cost = 100;
  Unit* unit = new Unit;  // the retreated list owns it
  unit->type = &type;
  unit->lossRate = 0.25;
  unit->side = 0;
  UnitMng* units = UnitMng::GetInstance();
  units->retreatedUnits.push_back(sp<Unit>(unit));
  // The retreated unit counts its cost less its losses: 100 x (1 - 0.25) = 75.
  EXPECT_EQ(map->GetBlueScore(), 30 + 50 + 75);
  EXPECT_EQ(map->GetRedScore(), 70);
  // The unit points at the local type, so the list must release it before the test returns.
  units->retreatedUnits.clear();
  map->objectives.clear();
}

TEST(RangeCollection, RingsAndRanges) {
  MakeMap(9, 9);
  std::vector<MapChip*> within;
  CollectHexRange(&within, Hex(4, 4), 3);
  EXPECT_EQ(within.size(), 36u);  // 6 + 12 + 18, the start left out
  std::vector<MapChip*> sorted = within;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (MapChip* hex : within) EXPECT_EQ(hex->searchLabel, 3 - GetHexDistance(Hex(4, 4), hex));

  // The vector still holds the 36 hexes, so an exact match also needs the call to empty it first.
  CollectHexRange(&within, Hex(0, 0), 1);  // the existing neighbours of a corner
  EXPECT_EQ(within, (std::vector<MapChip*>{Hex(1, 0), Hex(0, 1)}));
  CollectHexRange(&within, Hex(4, 4), 0);
  EXPECT_TRUE(within.empty());
}

// For side 0 the spotted enemy, its own unit and the carrier are shown; the unspotted, the dead
// and the carried are not. The first shown follows list order, not side. CountRedUnits counts both
// side 1 units, spotted or not.
TEST(ShownUnits, ViewingSideSpottedAndCarried) {
  MakeMap(1, 1);
  PlayerMng::GetInstance()->side = 0;
  TestUnit own(kInfantry, 0), unseen(kInfantry, 0), seen(kInfantry, 0), dead(kInfantry, 0),
      passenger(kInfantry, 0), carrier(17, 3);
  unseen.unit.side = seen.unit.side = 1;
  seen.unit.searchPoint = 1.5;
  dead.unit.alive = 0;
  passenger.unit.link = &carrier.unit;
  carrier.type->transportCapacity = 2;
  carrier.unit.link = &passenger.unit;
  MapChip* hex = Hex(0, 0);
  hex->units = {&unseen.unit, &dead.unit, &passenger.unit, &seen.unit, &own.unit, &carrier.unit};
  EXPECT_EQ(hex->GetFirstShownUnit(), &seen.unit);
  EXPECT_EQ(hex->CountShownUnits(), 3);
  EXPECT_EQ(hex->CountRedUnits(), 2);
  // The units are locals, while the hex stays in the shared map.
  hex->units.clear();
}

TEST(CenterMapView, ClampedToTheMap) {
  MakeMap(100, 100);
  HexWindow view;
  view.width = 800;
  view.height = 451;
  WindowMng::GetInstance()->hexWindow = &view;
  ScreenMng* screen = ScreenMng::GetInstance();
  Hex(1, 1)->CenterMapView();
  EXPECT_EQ(screen->scrollX, 0);
  EXPECT_EQ(screen->scrollY, 0);
  // 50 columns of 40 make 2000 and 51 rows of 30 make 1530. Half the view comes off: 400 across,
  // and 451 / 2 = 225 down in whole numbers.
  Hex(50, 51)->CenterMapView();
  EXPECT_EQ(screen->scrollX, 21 + 2000 + 20 - 400);
  EXPECT_EQ(screen->scrollY, 21 + 1530 - 225);
  Hex(99, 99)->CenterMapView();
  EXPECT_EQ(screen->scrollX, 4000 - 800 + 28);
  EXPECT_EQ(screen->scrollY, 3000 - 451 + 15);
  WindowMng::GetInstance()->hexWindow = nullptr;
  screen->scrollX = screen->scrollY = 0;
}
