#include "battlefield/hex_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "map_fixture.h"

using namespace hexmap_test;

namespace {

constexpr double kPi = 3.141592653589793;

// Breadth-first step counts from (x, y) over the grid's neighbour lists.
std::vector<int> StepsFrom(int x, int y, int columns, int rows) {
  std::vector<int> steps(kHexSlots, -1);
  std::deque<MapChip*> queue{Hex(x, y)};
  steps[HexIndex(x, y)] = 0;
  while (!queue.empty()) {
    MapChip* hex = queue.front();
    queue.pop_front();
    std::vector<MapChip*> neighbours;
    MapChipMng::GetInstance()->GetNeighbours(hex, &neighbours);
    for (MapChip* n : neighbours) {
      if (n == nullptr) continue;
      const int i = HexIndex(static_cast<int>(n->column), static_cast<int>(n->row));
      if (steps[i] >= 0) continue;
      steps[i] = steps[HexIndex(static_cast<int>(hex->column), static_cast<int>(hex->row))] + 1;
      queue.push_back(n);
    }
  }
  (void)columns;
  (void)rows;
  return steps;
}

}  // namespace

TEST(HexGeometry, ReferenceAnglesAreTheTablesValues) {
  const double expected[12] = {0.0,
                               0.982793723247329,
                               2.158798930342464,
                               3.141592653589793,
                               -2.158798930342464,
                               -0.982793723247329,
                               1.5707963267948966,
                               -1.5707963267948966,
                               0.4636476090008061,
                               2.677945044588987,
                               -2.677945044588987,
                               -0.4636476090008061};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(HexLineAngles[i], expected[i], 1e-15) << i;
  EXPECT_EQ(HexLineAngles[3], kPi);  // +pi, not -pi
}

TEST(HexGeometry, DistanceIsTheTrueStepCountForEveryPair) {
  const int columns = 9, rows = 8;
  MakeMap(columns, rows);
  for (int x1 = 0; x1 < columns; ++x1) {
    for (int y1 = 0; y1 < rows; ++y1) {
      const std::vector<int> steps = StepsFrom(x1, y1, columns, rows);
      for (int x2 = 0; x2 < columns; ++x2) {
        for (int y2 = 0; y2 < rows; ++y2) {
          ASSERT_EQ(GetHexDistance(Hex(x1, y1), Hex(x2, y2)), steps[HexIndex(x2, y2)])
              << x1 << "," << y1 << " -> " << x2 << "," << y2;
        }
      }
    }
  }
  EXPECT_EQ(GetHexDistance(0, 0, 2, 2), 3);
  EXPECT_EQ(GetHexDistance(0, 0, 1, 2), 2);
  EXPECT_EQ(GetHexDistance(1, 1, 2, 2), 1);
}

TEST(HexGeometry, NeighboursAtEveryBorderAndParity) {
  MakeMap(5, 4);  // a map smaller than 100 x 100 ends at its own last column and row
  struct Case {
    int x, y;
    int expected[6][2];  // -1 for null
  };
  const Case cases[] = {
      {0, 0, {{-1, -1}, {-1, -1}, {-1, -1}, {1, 0}, {-1, -1}, {0, 1}}},  // top-left corner
      {4, 0, {{-1, -1}, {-1, -1}, {3, 0}, {-1, -1}, {3, 1}, {4, 1}}},    // top-right, even row
      {2, 2, {{1, 1}, {2, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}}},          // inside, even row
      {2, 1, {{2, 0}, {3, 0}, {1, 1}, {3, 1}, {2, 2}, {3, 2}}},          // inside, odd row
      {0, 1, {{0, 0}, {1, 0}, {-1, -1}, {1, 1}, {0, 2}, {1, 2}}},        // left edge, odd row
      {0, 2, {{-1, -1}, {0, 1}, {-1, -1}, {1, 2}, {-1, -1}, {0, 3}}},    // left edge, even row
      {4, 1, {{4, 0}, {-1, -1}, {3, 1}, {-1, -1}, {4, 2}, {-1, -1}}},    // right edge, odd row
      {4, 3, {{4, 2}, {-1, -1}, {3, 3}, {-1, -1}, {-1, -1}, {-1, -1}}},  // bottom-right, odd row
      {1, 3, {{1, 2}, {2, 2}, {0, 3}, {2, 3}, {-1, -1}, {-1, -1}}},      // bottom edge, odd row
  };
  for (const Case& c : cases) {
    std::vector<MapChip*> out{Hex(0, 0)};  // the list is cleared first
    MapChipMng::GetInstance()->GetNeighbours(Hex(c.x, c.y), &out);
    ASSERT_EQ(out.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      MapChip* want = c.expected[i][0] < 0 ? nullptr : Hex(c.expected[i][0], c.expected[i][1]);
      EXPECT_EQ(out[i], want) << c.x << "," << c.y << " entry " << i;
    }
  }
  // A hex left over from a larger earlier map has no neighbours on this one.
  MapChip leftOver;
  leftOver.column = 99;
  leftOver.row = 1;
  std::vector<MapChip*> out;
  MapChipMng::GetInstance()->GetNeighbours(&leftOver, &out);
  EXPECT_EQ(out, std::vector<MapChip*>(6, nullptr));
}

TEST(HexGeometry, SectorsAtTheirBoundsAndAcrossPi) {
  // Neighbours: right 1, lower-right 2, lower-left 2, left 3, upper-left 5, upper-right 5.
  struct Case {
    int x1, y1, x2, y2, sector;
  };
  const Case cases[] = {
      {2, 2, 2, 2, 1},  // the same hex: angle 0
      {2, 2, 3, 2, 1}, {2, 2, 2, 3, 2}, {2, 2, 1, 3, 2}, {2, 2, 1, 2, 3},
      {2, 2, 1, 1, 5}, {2, 2, 2, 1, 5}, {2, 2, 2, 4, 2},  // straight down
      {2, 2, 2, 0, 5},                                    // straight up
      {2, 2, 4, 3, 1},  // the edge direction between right and lower-right (26.57 degrees)
      {2, 2, 0, 3, 3},  // between left and lower-left
      {2, 2, 0, 1, 4},  // between left and upper-left
      {2, 2, 4, 1, 6},  // between right and upper-right
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetHexDirection(c.x1, c.y1, c.x2, c.y2), c.sector)
        << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
  // Straight left is +pi: sector 3, never 4; a hair below pi is still sector 3.
  EXPECT_EQ(GetHexAngle(2, 2, 0, 2), kPi);
  // The upper-left side of the wrap: just above -pi (a point far left, slightly up) is sector 4.
  EXPECT_EQ(GetHexDirection(60, 1, 0, 0), 4);
  EXPECT_EQ(GetHexDirection(0, 1, 60, 0), 6);
  EXPECT_EQ(GetHexDirection(0, 0, 60, 1), 1);
  EXPECT_EQ(GetHexDirection(60, 0, 0, 1), 3);
}

TEST(HexGeometry, FiringArcIsExclusiveAtThirtyFiveDegreesAndWrapsAtPi) {
  const double arc = kFiringArcHalfWidth;
  struct Case {
    double facing, angle;
    bool inside;
  };
  const Case cases[] = {
      {0.0, 0.61, true},       {0.0, arc, false},       {0.0, -arc, false}, {0.0, -0.61, true},
      {3.0, -3.1, true},       {3.0, 2.5, true},        {3.0, 2.3, false},  {3.0, -2.6, false},
      {-3.0, 3.1, true},       {-3.0, -2.5, true},      {-3.0, 2.5, false}, {kPi, -kPi + 0.5, true},
      {1.0, 1.0 + arc, false}, {1.0, 1.0 - arc, false}, {1.0, 1.0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAngleInArc(c.facing, c.angle), c.inside) << c.facing << " " << c.angle;
  }

  MakeMap(4, 4);
  TestUnit limited(kInfantry, 0, 10, kFiringArcFeature);
  TestUnit free(kInfantry, 0, 10, 0);
  limited.unit.facing = 0.0;
  free.unit.facing = 0.0;
  EXPECT_TRUE(IsInFiringArc(&limited.unit, Hex(1, 1), Hex(2, 1)));   // straight right
  EXPECT_FALSE(IsInFiringArc(&limited.unit, Hex(1, 1), Hex(0, 1)));  // behind
  EXPECT_TRUE(IsInFiringArc(&limited.unit, Hex(1, 1), Hex(1, 1)));   // its own hex
  EXPECT_TRUE(IsInFiringArc(&free.unit, Hex(1, 1), Hex(0, 1)));
}
