#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/move_mng.h"
#include "sight_fixture.h"
#include "support/headless.h"
#include "ui/hex_window.h"
#include "ui/map_chip_object.h"
#include "ui/window_mng.h"

using namespace sight_test;

namespace {

std::vector<MapChip*> Line(int fx, int fy, int tx, int ty) {
  std::vector<MapChip*> line;
  EXPECT_TRUE(TraceLine(&line, Hex(fx, fy), Hex(tx, ty)));
  return line;
}

std::vector<std::pair<int, int>> Cells(const std::vector<MapChip*>& line) {
  std::vector<std::pair<int, int>> cells;
  for (const MapChip* h : line)
    cells.push_back({static_cast<int>(h->column), static_cast<int>(h->row)});
  return cells;
}

// A hill and bushes, so the tables differ from hex to hex.
const char* kRidgeField = R"(visibility 3
size 9 8
sight_range 6
terrain
  g g p p b g g g g
   g p p b g g g g g
  g g g k b g b g g
   g g g g p g g g g
  g g g g p p g g g
   g b g g p p g g g
  g g g g g g g g g
   g g g g g g g b g
end
heights
  0 0 0 1 1 0 0 0 0
   0 0 1 2 1 0 0 0 0
  0 0 1 3 1 0 0 0 0
   0 0 0 1 0 0 0 0 0
  0 0 0 0 0 0 0 0 0
   0 0 0 0 0 0 0 0 0
  0 0 0 0 0 0 0 0 0
   0 0 0 0 0 0 0 0 0
end
)";

}  // namespace

TEST(TraceLine, EveryPairStepsToANeighbourAndEndsOnTheTarget) {
  for (const auto& [columns, rows] : {std::pair{7, 6}, std::pair{3, 9}, std::pair{9, 2}}) {
    LoadField(OpenField(columns, rows, 1));
    for (int fx = 0; fx < columns; ++fx) {
      for (int fy = 0; fy < rows; ++fy) {
        for (int tx = 0; tx < columns; ++tx) {
          for (int ty = 0; ty < rows; ++ty) {
            std::vector<MapChip*> line;
            ASSERT_TRUE(TraceLine(&line, Hex(fx, fy), Hex(tx, ty)))
                << fx << "," << fy << " to " << tx << "," << ty;
            ASSERT_EQ(line.front(), Hex(fx, fy));
            ASSERT_EQ(line.back(), Hex(tx, ty));
            for (size_t i = 1; i < line.size(); ++i) {
              ASSERT_EQ(GetHexDistance(line[i - 1], line[i]), 1)
                  << fx << "," << fy << " to " << tx << "," << ty << " step " << i;
            }
            // A straight line never needs more hexes than twice the distance.
            ASSERT_LE(line.size(), 2u * GetHexDistance(Hex(fx, fy), Hex(tx, ty)) + 1);
          }
        }
      }
    }
  }
}

TEST(TraceLine, ReferenceDirectionsAndTheGeneralWalker) {
  LoadField(OpenField(8, 8, 1));
  using C = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Cells(Line(2, 2, 3, 2)), (C{{2, 2}, {3, 2}}));  // right neighbour
  // Two rows straight below: both lower neighbours side by side, then the target.
  EXPECT_EQ(Cells(Line(2, 2, 2, 4)), (C{{2, 2}, {1, 3}, {2, 3}, {2, 4}}));
  // Across an edge to the upper right: right and upper-right, then beyond.
  EXPECT_EQ(Cells(Line(2, 4, 3, 3)), (C{{2, 4}, {2, 3}, {3, 4}, {3, 3}}));
  EXPECT_EQ(Cells(Line(2, 4, 5, 2)), (C{{2, 4}, {2, 3}, {3, 4}, {3, 3}, {4, 2}, {4, 3}, {5, 2}}));
  // Off every reference direction: neighbours only, ending on the target.
  const C general = Cells(Line(0, 0, 5, 3));
  EXPECT_EQ(general.size(), static_cast<size_t>(GetHexDistance(Hex(0, 0), Hex(5, 3)) + 1));
  EXPECT_EQ(general.back(), (std::pair{5, 3}));
  // The origin alone.
  EXPECT_EQ(Cells(Line(4, 4, 4, 4)), (C{{4, 4}}));
}

TEST(TraceLine, WalksThatRunOffTheMapStopAndReportIt) {
  LoadField(OpenField(4, 4, 1));
  MapChip* far = Hex(3, 3);
  // A hex of another, larger map: the walk leaves this map before it.
  MapChip stray;
  stray.column = 40;
  stray.row = 3;
  std::vector<MapChip*> line;
  EXPECT_FALSE(TraceLine(&line, Hex(0, 3), &stray));
  EXPECT_LE(line.size(), 5u);
  line.clear();
  stray.column = 3;
  stray.row = 30;  // straight down, beyond the last row
  EXPECT_FALSE(TraceLine(&line, far, &stray));
}

TEST(LineAttenuation, MistInTensOfTheWholeLine) {
  LoadField(OpenField(6, 1, 1));
  for (auto [mists, expected] :
       {std::pair{std::vector<int>{5, 0, 20}, 0.855625}, std::pair{std::vector<int>{0, 9, 0}, 1.0},
        std::pair{std::vector<int>{10, 0, 0}, 0.925}}) {
    for (int x = 0; x < 3; ++x) Hex(x, 0)->mist = mists[x];
    EXPECT_DOUBLE_EQ(CalcLineAttenuation(Line(0, 0, 2, 0)), expected);
  }
}

TEST(SightCounters, OneUnitTwoUnitsAndAPassenger) {
  const vhtest::BattleScope battle;
  LoadField(OpenField(8, 8, 1));  // each hex sees itself and its neighbours
  FreshBattle();
  LOSMng* los = LOSMng::GetInstance();
  Unit* a = AddUnit(NewType(1), 0, Hex(3, 3));
  los->RecomputeSight();
  auto visibleCount = [&](int side) {
    int n = 0;
    for (int i = 0; i < kSightHexes; ++i) n += los->sightCounts[side][i] > 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(visibleCount(0), 7);
  EXPECT_EQ(visibleCount(1), 0);
  EXPECT_EQ(static_cast<int>(los->GetHiddenHexes().size()), 64 - 7);

  int before[2][kSightHexes];
  std::copy(&los->sightCounts[0][0], &los->sightCounts[0][0] + 2 * kSightHexes, &before[0][0]);
  los->MoveSight(a, Hex(3, 3), Hex(4, 3));
  EXPECT_EQ(los->GetSightCount(0, HexIndex(2, 3)), 0);
  EXPECT_EQ(los->GetSightCount(0, HexIndex(5, 3)), 1);
  EXPECT_EQ(los->GetSightCount(0, HexIndex(3, 3)), 1);
  los->MoveSight(a, Hex(4, 3), Hex(3, 3));
  EXPECT_TRUE(std::equal(&before[0][0], &before[0][0] + 2 * kSightHexes, &los->sightCounts[0][0]));

  Unit* b = AddUnit(NewType(1), 0, Hex(4, 3));
  los->RecomputeSight();
  EXPECT_EQ(los->GetSightCount(0, HexIndex(3, 3)), 2);
  los->MoveSight(b, Hex(4, 3), Hex(6, 6));
  EXPECT_EQ(los->GetSightCount(0, HexIndex(3, 3)), 1);
  EXPECT_TRUE(los->IsVisible(3, 3));

  Unit* transport = AddUnit(NewType(16, 0, 10, 10, 3, 0, 1), 1, Hex(0, 0));
  Unit* rider = AddUnit(NewType(1), 1, Hex(7, 7));
  Board(transport, rider);
  los->RecomputeSight();
  EXPECT_EQ(visibleCount(1), 3);  // the corner transport's own table only
  EXPECT_EQ(los->GetSightCount(1, HexIndex(7, 7)), 0);
}

TEST(SightCounters, EqualAPlainRecountAfterRandomMoves) {
  const vhtest::BattleScope battle;
  LoadField(kRidgeField);
  FreshBattle();
  std::mt19937 rng(8);
  auto anyHex = [&] { return Hex(rng() % 9, rng() % 8); };
  std::vector<Unit*> units;
  for (int i = 0; i < 12; ++i) units.push_back(AddUnit(NewType(1), i % 2, anyHex()));
  LOSMng* los = LOSMng::GetInstance();
  los->RecomputeSight();
  int plain[2][kSightHexes];
  for (int move = 0; move < 300; ++move) {
    Unit* u = units[rng() % units.size()];
    MapChip* to = anyHex();
    los->MoveSight(u, u->hex, to);
    u->PlaceOnHex(to);
    if (move % 25 == 0) {
      PlainCounts(plain);
      ASSERT_TRUE(std::equal(&plain[0][0], &plain[0][0] + 2 * kSightHexes, &los->sightCounts[0][0]))
          << "after move " << move;
    }
  }
  PlainCounts(plain);
  EXPECT_TRUE(std::equal(&plain[0][0], &plain[0][0] + 2 * kSightHexes, &los->sightCounts[0][0]));
  los->RecomputeSight();
  EXPECT_TRUE(std::equal(&plain[0][0], &plain[0][0] + 2 * kSightHexes, &los->sightCounts[0][0]));
  // The hidden list: the viewing side's unseen hexes, column by column.
  std::vector<MapChip*> hidden;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 8; ++y) {
      if (plain[0][HexIndex(x, y)] == 0) hidden.push_back(Hex(x, y));
    }
  }
  EXPECT_EQ(los->GetHiddenHexes(), hidden);
}

namespace {

// Cells of the hexes farther than one hex from every given hex, column by
// column and rows within a column: what a side with units there cannot see
// on a field where each hex sees itself and its neighbours.
std::vector<MapChipObject*> CellsBeyond(const std::vector<MapChip*>& eyes, int columns, int rows) {
  std::vector<MapChipObject*> cells;
  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) {
      bool seen = false;
      for (MapChip* eye : eyes) seen = seen || GetHexDistance(eye, Hex(x, y)) <= 1;
      if (!seen) cells.push_back(Hex(x, y)->GetMapChipObject());
    }
  }
  return cells;
}

class SightWithMapView : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    vhtest::EnsureCatalogue();
    LoadField(OpenField(kColumns, kRows, 1));
    FreshBattle();
    WindowMng::GetInstance()->ClearWindows();
    WindowMng::GetInstance()->CreateHexWindow();
    view = static_cast<HexWindow*>(WindowMng::GetInstance()->hexWindow);
  }
  void TearDown() override { WindowMng::GetInstance()->ClearWindows(); }
  static constexpr int kColumns = 7, kRows = 5;
  HexWindow* view = nullptr;
};

}  // namespace

// The fog list is rebuilt after every move, column by column; the selected
// unit's own list holds what its hex does not see, whatever the side sees.
TEST_F(SightWithMapView, HiddenListsAfterAMoveColumnByColumn) {
  LOSMng* los = LOSMng::GetInstance();
  Unit* a = AddUnit(NewType(1), 0, Hex(1, 1));
  Unit* b = AddUnit(NewType(1), 0, Hex(5, 4));
  AddUnit(NewType(1), 1, Hex(3, 3));  // the other side's sight is not the viewer's
  los->RecomputeSight();
  EXPECT_EQ(view->fogList, CellsBeyond({a->hex, b->hex}, kColumns, kRows));

  los->MoveSight(a, Hex(1, 1), Hex(2, 3));
  a->PlaceOnHex(Hex(2, 3));
  const std::vector<MapChipObject*> fog = CellsBeyond({a->hex, b->hex}, kColumns, kRows);
  ASSERT_GT(fog.size(), 2u);
  EXPECT_EQ(view->fogList, fog);
  std::vector<MapChipObject*> hidden;
  for (MapChip* hex : los->GetHiddenHexes()) hidden.push_back(hex->GetMapChipObject());
  EXPECT_EQ(hidden, fog);

  los->BuildIndividualHiddenList(a->hex);
  EXPECT_EQ(view->overlayList, CellsBeyond({a->hex}, kColumns, kRows));
  los->BuildIndividualHiddenList(b->hex);
  EXPECT_EQ(view->overlayList, CellsBeyond({b->hex}, kColumns, kRows));
  EXPECT_EQ(view->fogList, fog);  // the side's fog stays as it was
}

// At a phase change a pair tries to spot each other only when the blue
// unit's hex sees the red unit's hex.
TEST(MutualSight, OnlyPairsWhoseBlueHexSeesTheRedHex) {
  const vhtest::BattleScope battle;
  LoadField(OpenField(12, 3, 4));
  FreshBattle();
  Unit* blue = AddUnit(NewType(1), 0, Hex(0, 1));
  Unit* near = AddUnit(NewType(1), 1, Hex(3, 1));
  Unit* far = AddUnit(NewType(1), 1, Hex(10, 1));
  Unit* oneWay = AddUnit(NewType(1), 1, Hex(2, 0));
  Hex(0, 1)->visibility.Set(2, 0, false);  // red's hex still sees blue's
  for (int i = 0; i < 40; ++i) platform::PushScriptedRand(0);
  LOSMng::GetInstance()->ComputeMutualSight();
  EXPECT_GE(near->searchPoint, 1);
  EXPECT_GE(blue->searchPoint, 1);
  for (Unit* red : {far, oneWay}) {
    EXPECT_EQ(red->searchPoint, 0);
    EXPECT_TRUE(red->searchMemory.empty());
  }
  ASSERT_EQ(blue->searchMemory.size(), 1u);
  EXPECT_EQ(blue->searchMemory.front()->unit, near);
}

// A rider of an open transport looks out from every hex the transport
// enters, and is looked at from it.
TEST(MoveSpotting, ARiderSpotsFromEachHexItsTransportEnters) {
  const vhtest::BattleScope battle;
  LoadField(OpenField(10, 5, 2));
  FreshBattle();
  Unit* car = AddUnit(NewType(16, 0, 10, 10, 3, 0, 1), 0, Hex(1, 2));
  Unit* rider = AddUnit(NewType(1), 0, nullptr);
  Board(car, rider);
  Unit* enemy = AddUnit(NewType(1), 1, Hex(6, 2));
  LOSMng::GetInstance()->RecomputeSight();
  MapChipMng::GetInstance()->ClearSearchMarks();
  for (int x = 2; x <= 4; ++x) Hex(x, 2)->searchPredecessor = Hex(x - 1, 2);
  car->moveTarget = Hex(4, 2);
  for (int i = 0; i < 40; ++i) platform::PushScriptedRand(9999);
  MoveMng* moves = MoveMng::GetInstance();
  moves->BeginMove(car);
  for (int frame = 0; frame < 100 && moves->IsMoving(); ++frame) {
    moves->Step();
    if (car->hex == Hex(3, 2)) {
      EXPECT_TRUE(rider->searchMemory.empty());  // three hexes off
    }
  }
  ASSERT_EQ(car->hex, Hex(4, 2));
  EXPECT_EQ(rider->hex, Hex(4, 2));
  auto tested = [](Unit* observer, Unit* target) {
    for (const auto& entry : observer->searchMemory) {
      if (entry->unit == target) return true;
    }
    return false;
  };
  EXPECT_TRUE(tested(rider, enemy));
  EXPECT_TRUE(tested(enemy, rider));
}
