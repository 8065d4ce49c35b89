/*
 * Answers questions of angle, direction, distance and firing arc between hexes. Angles come from
 * the pixel positions of the hexes; the angle picks one of six sectors, and the sector picks the
 * formula for the distance. Distances on the map are kept in a table that fills as pairs are asked
 * for. The overloads that take hexes pass their columns and rows to the coordinate versions.
 */
#include "battlefield/hex_geometry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Angles on a sector line come out of atan2 with rounding errors, so they are compared with this
// margin.
constexpr double kTolerance = 1e-10;

int ColumnOf(const MapChip* hex) {
  return static_cast<int>(hex->column);
}
int RowOf(const MapChip* hex) {
  return static_cast<int>(hex->row);
}

}  // namespace

// The first six are the directions to the neighbours, for pixel steps such as (40, 0) and (20,
// 30), and bound the sectors in GetHexDirection. The last six run between two neighbours: (60, 30)
// is the sum of those two steps.
const double HexLineAngles[12] = {
    std::atan2(0.0, 40.0),   std::atan2(30.0, 20.0),   std::atan2(30.0, -20.0),
    std::atan2(0.0, -40.0),  std::atan2(-30.0, -20.0), std::atan2(-30.0, 20.0),
    std::atan2(60.0, 0.0),   std::atan2(-60.0, 0.0),   std::atan2(30.0, 60.0),
    std::atan2(30.0, -60.0), std::atan2(-30.0, -60.0), std::atan2(-30.0, 60.0),
};

double GetHexAngle(int fromX, int fromY, int toX, int toY) {
  const double dx = HexPixelX(toX, toY) - HexPixelX(fromX, fromY);
  const double dy = HexPixelY(toY) - HexPixelY(fromY);
  return std::atan2(dy, dx);
}

int GetHexDirection(int fromX, int fromY, int toX, int toY) {
  const double g = GetHexAngle(fromX, fromY, toX, toY);
  const double* a = HexLineAngles;
  auto near = [g](double bound) { return std::fabs(g - bound) < kTolerance; };
  // A hex compared with itself has angle 0 and lands here, which gives distance 0 further on.
  if ((a[0] <= g && g < a[1]) || near(a[0])) return 1;
  if ((a[1] <= g && g <= a[2]) || near(a[1])) return 2;
  if ((a[2] < g && g <= a[3]) || near(a[2])) return 3;
  if ((-kPi < g && g < a[4]) || near(kPi)) return 4;
  if ((a[4] <= g && g <= a[5]) || near(a[4])) return 5;
  return 6;  // a[5] < g <= a[0]: whatever is left of the circle
}

namespace {

int WorkOutHexDistance(int fromX, int fromY, int toX, int toY) {
  const int sector = GetHexDirection(fromX, fromY, toX, toY);
  const double h = std::fabs((fromY - toY) * 0.5);
  const bool even = fromY % 2 == 0;
  const int across = std::abs(fromX - toX);
  switch (sector) {
    case 2:
    case 5:
      // In these steep sectors each step changes the row and can also make up the sideways offset,
      // so the row difference is enough.
      return std::abs(fromY - toY);
    case 3:
    case 4:
      return static_cast<int>(even ? std::floor(h) : std::ceil(h)) + across;
    default:
      // Two rows save one column, and an odd row left over is rounded by the parity of the
      // starting row, as neighbouring rows are shifted by half a hex. From (2, 2) to (5, 3) this
      // is ceil(0.5) + 3 = 4; the way back starts on an odd row in sector 4 and also gives 4.
      return static_cast<int>(even ? std::ceil(h) : std::floor(h)) + across;
  }
}

// The distance depends only on the offset between the hexes and the parity
// of the first row (the pixel offsets are whole numbers, so the angle is
// the same wherever the pair lies): on the map it is looked up by offset,
// worked out the first time (the sight passes ask it for every pair).
class DistanceTable {
 public:
  // Offsets run from -(kMaxMapSize - 1) to kMaxMapSize - 1, which is this many values.
  static constexpr int kSpan = 2 * kMaxMapSize - 1;
  int Get(int fromX, int fromY, int toX, int toY) {
    const int slot =
        ((toX - fromX + kMaxMapSize - 1) * kSpan + (toY - fromY + kMaxMapSize - 1)) * 2 +
        (fromY & 1);
    int16_t& d = distances_[slot];
    // Distances are not negative, so -1 can mark a slot not yet worked out.
    if (d < 0) d = static_cast<int16_t>(WorkOutHexDistance(fromX, fromY, toX, toY));
    return d;
  }

 private:
  std::vector<int16_t> distances_ = std::vector<int16_t>(kSpan * kSpan * 2, -1);
};

bool OnGrid(int x, int y) {
  return x >= 0 && y >= 0 && x < kMaxMapSize && y < kMaxMapSize;
}

}  // namespace

int GetHexDistance(int fromX, int fromY, int toX, int toY) {
  // Off the map the offset could fall outside the table, so the distance is worked out directly.
  if (!OnGrid(fromX, fromY) || !OnGrid(toX, toY)) return WorkOutHexDistance(fromX, fromY, toX, toY);
  static DistanceTable table;
  return table.Get(fromX, fromY, toX, toY);
}

bool IsAngleInArc(double facing, double a) {
  const double lo = facing - kFiringArcHalfWidth;
  const double hi = facing + kFiringArcHalfWidth;
  // An arc that crosses pi continues from -pi. Were the half width 0.5, facing 3.0 would give hi =
  // 3.5, and angles above 2.5 or below 3.5 - 6.283 = -2.783 would count. The edges themselves are
  // outside.
  if (hi >= kPi) return a > lo || a < hi - 2 * kPi;
  if (lo <= -kPi) return a < hi || a > lo + 2 * kPi;
  return lo < a && a < hi;
}

double GetHexAngle(const MapChip* from, const MapChip* to) {
  return GetHexAngle(ColumnOf(from), RowOf(from), ColumnOf(to), RowOf(to));
}

int GetHexDirection(const MapChip* from, const MapChip* to) {
  return GetHexDirection(ColumnOf(from), RowOf(from), ColumnOf(to), RowOf(to));
}

int GetHexDistance(const MapChip* from, const MapChip* to) {
  return GetHexDistance(ColumnOf(from), RowOf(from), ColumnOf(to), RowOf(to));
}

bool IsInFiringArc(const Unit* unit, const MapChip* from, const MapChip* to) {
  if (unit->type == nullptr || (unit->type->features & kFiringArcFeature) == 0) return true;
  // The angle within one hex would come out as 0 and make the answer depend on the facing.
  if (from == to) return true;
  return IsAngleInArc(unit->facing, GetHexAngle(from, to));
}
