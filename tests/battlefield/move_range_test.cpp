#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

#include "battlefield/move_mng.h"
#include "battlefield/topography_mng.h"
#include "map_fixture.h"
#include "ui/hex_window.h"

using namespace hexmap_test;

namespace {

// The searches exactly as the rules word them, with a plain list as the
// work queue: the reference for the faster queue of the game.
void PlainMoveRange(Unit* unit, std::vector<MapChip*>* reachable) {
  MapChipMng* map = MapChipMng::GetInstance();
  reachable->clear();
  map->ClearSearchMarks();
  if (!unit->CanMove()) return;
  MapChip* start = unit->hex;
  start->searchLabel = unit->movePoints;
  start->searchPredecessor = start;
  reachable->push_back(start);
  std::list<MapChip*> queue{start};
  while (!queue.empty()) {
    MapChip* t = queue.front();
    std::vector<MapChip*> neighbours;
    map->GetNeighbours(t, &neighbours);
    for (MapChip* h : neighbours) {
      if (h == nullptr) continue;
      const int c = t->searchLabel - GetMoveCost(unit, t, h);
      if (c < 0) continue;
      if (h->searchPredecessor == nullptr) {
        reachable->push_back(h);
        h->searchLabel = c;
        h->searchPredecessor = t;
        queue.push_back(h);
      } else if (h->searchLabel < c) {
        h->searchLabel = c;
        h->searchPredecessor = t;
        queue.push_back(h);
      }
    }
    queue.remove(t);
  }
}

void PlainRouteCosts(Unit* unit, MapChip* goal) {
  MapChipMng* map = MapChipMng::GetInstance();
  map->ClearSearchMarks();
  MapChip* start = unit->hex;
  start->searchPredecessor = start;
  if (unit->endFlag) return;
  std::list<MapChip*> queue{start};
  while (!queue.empty()) {
    const int g = goal->searchLabel;
    if (g != 0 &&
        std::none_of(queue.begin(), queue.end(), [g](MapChip* h) { return h->searchLabel < g; })) {
      break;
    }
    MapChip* e = queue.front();
    std::vector<MapChip*> neighbours;
    map->GetNeighbours(e, &neighbours);
    for (MapChip* h : neighbours) {
      if (h == nullptr) continue;
      const int f = GetMoveCost(unit, e, h) + e->searchLabel + e->CountRedUnits() +
                    (e->HasKnownMines(1) ? (unit->IsBeast() ? 8 : 4) : 0);
      if (h->searchPredecessor == nullptr || f < h->searchLabel) {
        h->searchLabel = f;
        h->searchPredecessor = e;
        queue.push_back(h);
      }
    }
    queue.remove(e);
  }
}

struct Marks {
  std::vector<int> labels;
  std::vector<MapChip*> predecessors;
  bool operator==(const Marks&) const = default;
};

Marks TakeMarks(int columns, int rows) {
  Marks marks;
  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) {
      if (Hex(x, y) == nullptr) continue;
      marks.labels.push_back(Hex(x, y)->searchLabel);
      marks.predecessors.push_back(Hex(x, y)->searchPredecessor);
    }
  }
  return marks;
}

// Random terrain (water rare), heights 0-4, roads, extras, red units and known mines.
void Roughen(int columns, int rows, std::mt19937* rng, std::vector<Unit>* reds) {
  std::uniform_int_distribution<int> terrain(0, 7), height(0, 4), percent(0, 99);
  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) {
      MapChip* hex = Hex(x, y);
      hex->terrain = terrain(*rng);
      if (hex->terrain == 7 && percent(*rng) < 60) hex->terrain = 0;
      hex->height = height(*rng);
      hex->hasRoad = percent(*rng) < 20;
      hex->extras = static_cast<uint8_t>(percent(*rng) % 4);
      if (percent(*rng) < 5) {
        hex->mines = 1;
        hex->minesKnown[1] = 1;
      }
      if (percent(*rng) < 5 && reds->size() < reds->capacity()) {
        reds->emplace_back();
        reds->back().side = 1;
        hex->units.push_back(&reds->back());
      }
    }
  }
}

}  // namespace

TEST(MoveRange, FootUnitOnFlatGrassReachesTwoStepsEachOnce) {
  MakeMap(9, 9);
  TestUnit t(kInfantry, 0, 4);
  t.unit.hex = Hex(4, 4);
  HexWindow view;
  t.unit.CalcMoveRange(&view);
  std::vector<MapChip*> got(t.unit.reachableHexes.begin(), t.unit.reachableHexes.end());
  ASSERT_EQ(got.size(), 19u);  // 1 + 6 + 12
  EXPECT_EQ(got.front(), Hex(4, 4));
  std::vector<MapChip*> sorted = got;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (MapChip* hex : got) {
    EXPECT_LE(GetHexDistance(Hex(4, 4), hex), 2);
    EXPECT_EQ(hex->searchLabel, 4 - 2 * GetHexDistance(Hex(4, 4), hex));  // 0 left is reachable
  }
  // The view lists the cells of the reachable hexes, in the same order.
  std::list<MapChipObject*> cells;
  for (MapChip* hex : got) {
    if (MapChipObject* cell = hex->GetMapChipObject()) cells.push_back(cell);
  }
  EXPECT_EQ(view.moveRangeList, cells);
}

TEST(MoveRange, UnitsThatMayNotMoveGetNothing) {
  MakeMap(5, 5);
  TestUnit noPoints(kInfantry, 0, 0);
  noPoints.unit.hex = Hex(2, 2);
  noPoints.unit.CalcMoveRange(nullptr);
  EXPECT_TRUE(noPoints.unit.reachableHexes.empty());

  TestUnit ended(kInfantry, 0, 6);
  ended.unit.hex = Hex(2, 2);
  ended.unit.reachableHexes.push_back(Hex(0, 0));
  ended.unit.endFlag = 1;  // its action is over: it may not move at all
  ended.unit.CalcMoveRange(nullptr);
  EXPECT_TRUE(ended.unit.reachableHexes.empty());
}

TEST(MoveRange, WaterAndCliffsBound) {
  MakeMap(6, 1);
  // 0 grass, 1 grass, 2 water, 3 grass: the foot unit at 0 stops at 1.
  Hex(2, 0)->terrain = 7;
  TestUnit t(kInfantry, 0, 20);
  t.unit.hex = Hex(0, 0);
  t.unit.CalcMoveRange(nullptr);
  EXPECT_EQ(std::vector<MapChip*>(t.unit.reachableHexes.begin(), t.unit.reachableHexes.end()),
            (std::vector<MapChip*>{Hex(0, 0), Hex(1, 0)}));
  EXPECT_EQ(Hex(1, 0)->searchPredecessor, Hex(0, 0));
}

TEST(MoveRange, SameLabelsPredecessorsAndOrderAsThePlainQueueOnRandomMaps) {
  std::mt19937 rng(6);
  for (int round = 0; round < 40; ++round) {
    const int columns = 5 + round % 20, rows = 4 + (round * 7) % 22;
    MakeMap(columns, rows);
    std::vector<Unit> reds;
    reds.reserve(64);
    Roughen(columns, rows, &rng, &reds);
    const bool beast = round % 3 == 0;
    TestUnit t(beast ? kMiddleBeast : kInfantry, beast ? 3 : (round % 3 == 1 ? 0 : 2),
               8 + round % 30);
    t.unit.hex = Hex(round % columns, (round * 3) % rows);
    if (round % 2 == 1) {  // holes: empty grid slots are no neighbours
      for (int k = 0; k < columns * rows / 30; ++k) {
        const int x = (k * 7 + round) % columns, y = (k * 13 + round * 5) % rows;
        if (Hex(x, y) != t.unit.hex)
          MapChipMng::GetInstance()->grid[HexIndex(x, y)] = sp<MapChip>();
      }
    }
    t.unit.CalcMoveRange(nullptr);
    const Marks fast = TakeMarks(columns, rows);
    std::vector<MapChip*> fastList(t.unit.reachableHexes.begin(), t.unit.reachableHexes.end());
    std::vector<MapChip*> plainList;
    PlainMoveRange(&t.unit, &plainList);
    ASSERT_EQ(fastList, plainList) << "round " << round;
    ASSERT_TRUE(fast == TakeMarks(columns, rows)) << "round " << round;

    MapChip* goal = Hex((round * 5 + 3) % columns, (round * 11 + 1) % rows);
    if (goal == nullptr) goal = t.unit.hex;
    t.unit.CalcRouteCosts(goal);
    const Marks fastRoute = TakeMarks(columns, rows);
    PlainRouteCosts(&t.unit, goal);
    ASSERT_TRUE(fastRoute == TakeMarks(columns, rows)) << "route round " << round;
  }
}

// Full-size and mid-size maps against the plain search: far goals, goals
// cut off, and uniform ground where many queued hexes tie with the goal's
// cost when the search must stop.
TEST(RouteCosts, SameAsThePlainSearchOnLargeMapsAndTies) {
  std::mt19937 rng(15);
  struct Case {
    int columns, rows;
    bool rough;
    int unitType, moveType;
  } cases[] = {{100, 100, true, kInfantry, 0},
               {60, 45, true, kMiddleBeast, 3},
               {30, 30, false, kInfantry, 0},
               {41, 37, false, kScoutSummon, 2},
               {70, 90, true, kScoutSummon, 2}};
  for (const Case& c : cases) {
    MakeMap(c.columns, c.rows);
    std::vector<Unit> reds;
    reds.reserve(400);
    if (c.rough) Roughen(c.columns, c.rows, &rng, &reds);
    TestUnit t(c.unitType, c.moveType);
    t.unit.hex = Hex(1, 2);
    const MapChip* goals[] = {Hex(c.columns - 2, c.rows - 1), Hex(c.columns / 2, c.rows / 3),
                              Hex(3, 2)};
    for (const MapChip* goal : goals) {
      t.unit.CalcRouteCosts(const_cast<MapChip*>(goal));
      const Marks fast = TakeMarks(c.columns, c.rows);
      PlainRouteCosts(&t.unit, const_cast<MapChip*>(goal));
      ASSERT_TRUE(fast == TakeMarks(c.columns, c.rows))
          << c.columns << "x" << c.rows << " goal " << goal->column << "," << goal->row;
    }
    // The far corner cut off: the search runs out.
    MapChipMng* map = MapChipMng::GetInstance();
    sp<MapChip> corner = map->grid[HexIndex(c.columns - 1, c.rows - 1)];
    for (auto [x, y] : {std::pair{c.columns - 2, c.rows - 1}, std::pair{c.columns - 1, c.rows - 2},
                        std::pair{c.columns - 2, c.rows - 2}}) {
      map->grid[HexIndex(x, y)] = sp<MapChip>();
    }
    t.unit.CalcRouteCosts(corner.Get());
    const Marks fast = TakeMarks(c.columns, c.rows);
    PlainRouteCosts(&t.unit, corner.Get());
    ASSERT_TRUE(fast == TakeMarks(c.columns, c.rows)) << c.columns << "x" << c.rows << " cut off";
    EXPECT_EQ(corner->searchPredecessor, nullptr);
  }
  // A wounded beast along a road pays the road's 1 and its wound's 1 a step.
  MakeMap(3, 1, 5);
  for (int x = 0; x < 3; ++x) Hex(x, 0)->hasRoad = 1;
  TestUnit beast(kMiddleBeast, 3);
  beast.unit.lossRate = 0.3;
  beast.unit.hex = Hex(0, 0);
  beast.unit.CalcRouteCosts(Hex(2, 0));
  EXPECT_EQ(Hex(1, 0)->searchLabel, 2);
  EXPECT_EQ(Hex(2, 0)->searchLabel, 4);
}

TEST(RouteCosts, UnreachableGoalKeepsLabelZeroAndTheSearchRunsOut) {
  // Every step has a price, so only a goal cut off from the grid is out of
  // reach: here the corner hex behind three empty slots.
  MakeMap(5, 5);
  MapChipMng* map = MapChipMng::GetInstance();
  sp<MapChip> island = map->grid[HexIndex(4, 4)];
  for (auto [x, y] : {std::pair{3, 4}, std::pair{4, 3}, std::pair{3, 3}}) {
    map->grid[HexIndex(x, y)] = sp<MapChip>();
  }
  TestUnit t(kInfantry, 0);
  t.unit.hex = Hex(0, 0);
  t.unit.CalcRouteCosts(island.Get());
  EXPECT_EQ(island->searchLabel, 0);
  EXPECT_EQ(island->searchPredecessor, nullptr);
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 5; ++y) {
      if (MapChip* hex = Hex(x, y); hex != nullptr && hex != island.Get()) {
        EXPECT_NE(hex->searchPredecessor, nullptr) << x << "," << y;
        EXPECT_EQ(hex->searchLabel, x == 0 && y == 0 ? 0 : 2 * GetHexDistance(Hex(0, 0), hex));
      }
    }
  }

  // A goal on the unit's own hex keeps label 0 as well: everything is labelled.
  MakeMap(4, 4);
  TestUnit u(kInfantry, 0);
  u.unit.hex = Hex(1, 1);
  u.unit.CalcRouteCosts(Hex(1, 1));
  EXPECT_EQ(Hex(1, 1)->searchLabel, 0);
  EXPECT_EQ(Hex(3, 3)->searchLabel, 2 * GetHexDistance(Hex(1, 1), Hex(3, 3)));
}

TEST(RouteCosts, CrowdingAndKnownMinesAreChargedOnLeaving) {
  MakeMap(4, 1);
  TestUnit t(kInfantry, 0);
  t.unit.hex = Hex(0, 0);
  Unit red1, red2;
  red1.side = 1;
  red2.side = 1;
  Hex(1, 0)->units = {&red1, &red2};
  Hex(2, 0)->mines = 1;
  Hex(2, 0)->minesKnown[1] = 1;
  t.unit.CalcRouteCosts(Hex(3, 0));
  EXPECT_EQ(Hex(1, 0)->searchLabel, 2);          // entering pays only the step
  EXPECT_EQ(Hex(2, 0)->searchLabel, 2 + 2 + 2);  // leaving hex 1 pays its two red units
  EXPECT_EQ(Hex(3, 0)->searchLabel, 6 + 2 + 4);  // leaving the mined hex pays 4
  EXPECT_EQ(Hex(0, 0)->searchLabel, 0);
  EXPECT_EQ(Hex(0, 0)->searchPredecessor, Hex(0, 0));
}

TEST(MoveRange, AStartTheGridDoesNotHoldIsSearchedNoFurther) {
  MakeMap(4, 4);
  MapChip stray;  // a hex of an earlier, larger map
  stray.column = 50;
  stray.row = 50;
  TestUnit t(kInfantry, 0, 6);
  t.unit.hex = &stray;
  t.unit.CalcMoveRange(nullptr);
  EXPECT_EQ(std::vector<MapChip*>(t.unit.reachableHexes.begin(), t.unit.reachableHexes.end()),
            std::vector<MapChip*>{&stray});
  t.unit.CalcRouteCosts(Hex(3, 3));
  EXPECT_EQ(stray.searchPredecessor, &stray);
  EXPECT_EQ(Hex(3, 3)->searchPredecessor, nullptr);
}

// Living units of side 1 crowd the hexes a computer route passes through:
// enough of them on the straight way make the search go round them; the
// other side's units and dead ones do not count.
TEST(RouteCosts, CrowdingByLivingRedUnitsTurnsTheRouteAside) {
  struct Case {
    const char* what;
    int side;
    int alive;
    int count;
    bool straight;
  };
  const Case cases[] = {
      {"nobody in the way", 1, 1, 0, true},
      {"two red units: as dear as going round, the straight way found first", 1, 1, 2, true},
      {"three red units", 1, 1, 3, false},
      {"three blue units", 0, 1, 3, true},
      {"three dead red units", 1, 0, 3, true},
  };
  for (const Case& c : cases) {
    MakeMap(5, 3);
    std::vector<Unit> crowd(c.count);
    for (Unit& u : crowd) {
      u.side = c.side;
      u.alive = static_cast<uint8_t>(c.alive);
      Hex(2, 1)->units.push_back(&u);
    }
    TestUnit t(kInfantry, 0);
    t.unit.hex = Hex(0, 1);
    t.unit.CalcRouteCosts(Hex(4, 1));
    EXPECT_EQ(Hex(4, 1)->searchLabel, c.straight ? 8 + (c.alive && c.side == 1 ? c.count : 0) : 10)
        << c.what;
    MoveMng* moves = MoveMng::GetInstance();
    ASSERT_TRUE(moves->BuildRoute(Hex(0, 1), Hex(4, 1))) << c.what;
    const bool through =
        std::find(moves->route.begin(), moves->route.end(), Hex(2, 1)) != moves->route.end();
    EXPECT_EQ(through, c.straight) << c.what;
    EXPECT_EQ(moves->route.size(), c.straight ? 5u : 6u) << c.what;
    moves->route.clear();
  }
}

// The search stops as soon as no queued hex has a label below the goal's:
// a queued hex with the goal's own label is not searched from.
TEST(RouteCosts, StopsWhenNoQueuedLabelIsBelowTheGoals) {
  MakeMap(4, 1);
  TestUnit t(kInfantry, 0);
  t.unit.hex = Hex(0, 0);
  t.unit.CalcRouteCosts(Hex(1, 0));
  EXPECT_EQ(Hex(1, 0)->searchLabel, 2);
  EXPECT_EQ(Hex(1, 0)->searchPredecessor, Hex(0, 0));
  EXPECT_EQ(Hex(2, 0)->searchPredecessor, nullptr);  // the goal itself was never searched from

  // Queued hexes below the goal's label are still searched from. Entering
  // the rough (1, 0) costs 3: the goal gets 5 through it while (0, 1) at 2
  // waits; (0, 1) then gives (1, 1) 4, and (1, 1), still below 5, gives
  // (2, 1) 6.
  MakeMap(3, 2);
  Hex(1, 0)->extras = kExtraRough;
  TestUnit u(kInfantry, 0);
  u.unit.hex = Hex(0, 0);
  u.unit.CalcRouteCosts(Hex(2, 0));
  EXPECT_EQ(Hex(2, 0)->searchLabel, 5);
  EXPECT_EQ(Hex(2, 0)->searchPredecessor, Hex(1, 0));
  EXPECT_EQ(Hex(1, 1)->searchLabel, 4);
  EXPECT_EQ(Hex(1, 1)->searchPredecessor, Hex(0, 1));
  EXPECT_EQ(Hex(2, 1)->searchLabel, 6);
  EXPECT_EQ(Hex(2, 1)->searchPredecessor, Hex(1, 1));
}
