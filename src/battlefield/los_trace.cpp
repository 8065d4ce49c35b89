// The straight line of hexes between two hexes, and how much its mist
// weakens spotting and shots.
#include <cmath>

#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kAngleMatch = 1e-6;

// Neighbour numbers.
constexpr int kUpperLeft = 0, kUpperRight = 1, kLeft = 2, kRight = 3, kLowerLeft = 4,
              kLowerRight = 5;

int ColumnOf(const MapChip* hex) {
  return static_cast<int>(hex->column);
}
int RowOf(const MapChip* hex) {
  return static_cast<int>(hex->row);
}

MapChip* Neighbour(const MapChip* hex, int direction) {
  MapChip* around[6];
  MapChipMng::GetInstance()->GetNeighbours(hex, around);
  return around[direction];
}

// More steps than this and the walk cannot be heading for the target: every
// step of a line moves at least one hex nearer along the map.
int StepLimit() {
  const MapChipMng* map = MapChipMng::GetInstance();
  return 2 * (map->ColumnCount() + map->RowCount()) + 8;
}

bool WalkNeighbour(std::vector<MapChip*>* out, const MapChip* to, int direction) {
  const int limit = StepLimit();
  for (int step = 0; step < limit; ++step) {
    MapChip* next = Neighbour(out->back(), direction);
    if (next == nullptr) return false;
    out->push_back(next);
    if (next == to) return true;
  }
  return false;
}

bool WalkEdge(std::vector<MapChip*>* out, const MapChip* to, int a, int b) {
  const int limit = StepLimit();
  for (int step = 0; step < limit; ++step) {
    MapChip* around[6];
    MapChipMng::GetInstance()->GetNeighbours(out->back(), around);
    MapChip* first = around[a];
    MapChip* second = around[b];
    if (first != nullptr) out->push_back(first);
    if (second != nullptr) out->push_back(second);
    MapChip* beyond = second != nullptr  ? Neighbour(second, a)
                      : first != nullptr ? Neighbour(first, b)
                                         : nullptr;
    if (beyond == nullptr) return false;
    out->push_back(beyond);
    if (beyond == to) return true;
  }
  return false;
}

// Squared pixel distance from the centre of `hex` to the segment (x0, y0)-(x1, y1).
double SegmentDistance2(const MapChip* hex, double x0, double y0, double x1, double y1) {
  const double px = HexPixelX(ColumnOf(hex), RowOf(hex));
  const double py = HexPixelY(RowOf(hex));
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / length2 : 0.0;
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  const double ex = x0 + t * dx - px;
  const double ey = y0 + t * dy - py;
  return ex * ex + ey * ey;
}

void Candidates(double a, int* first, int* second) {
  const double* r = HexLineAngles;
  if (r[0] <= a && a < r[1]) {
    *first = kRight, *second = kLowerRight;
  } else if (r[1] <= a && a <= r[2]) {
    *first = kLowerLeft, *second = kLowerRight;
  } else if (r[2] < a && a <= kPi) {
    *first = kLeft, *second = kLowerLeft;
  } else if (-kPi < a && a < r[4]) {
    *first = kUpperLeft, *second = kLeft;
  } else if (r[4] <= a && a <= r[5]) {
    *first = kUpperLeft, *second = kUpperRight;
  } else {
    *first = kUpperRight, *second = kRight;
  }
}

bool WalkGeneral(std::vector<MapChip*>* out, const MapChip* from, const MapChip* to, double a) {
  int first = 0, second = 0;
  Candidates(a, &first, &second);
  const double x0 = HexPixelX(ColumnOf(from), RowOf(from));
  const double y0 = HexPixelY(RowOf(from));
  const double x1 = HexPixelX(ColumnOf(to), RowOf(to));
  const double y1 = HexPixelY(RowOf(to));
  const int limit = StepLimit();
  for (int step = 0; step < limit; ++step) {
    MapChip* around[6];
    MapChipMng::GetInstance()->GetNeighbours(out->back(), around);
    MapChip* p = around[first];
    MapChip* q = around[second];
    MapChip* next = p;
    if (p == nullptr) {
      next = q;
    } else if (q != nullptr &&
               SegmentDistance2(q, x0, y0, x1, y1) < SegmentDistance2(p, x0, y0, x1, y1)) {
      next = q;
    }
    if (next == nullptr) return false;
    out->push_back(next);
    if (next == to) return true;
  }
  return false;
}

// The straight walkers in the order their angles are tested.
struct StraightWalker {
  int angle;  // index into HexLineAngles
  int a;      // edge walkers: the two neighbours that straddle the line
  int b;      // -1: a neighbour walker in direction `a`
};
constexpr StraightWalker kWalkers[12] = {
    {6, kLowerLeft, kLowerRight},
    {7, kUpperLeft, kUpperRight},
    {8, kRight, kLowerRight},
    {9, kLeft, kLowerLeft},
    {10, kUpperLeft, kLeft},
    {11, kUpperRight, kRight},
    {0, kRight, -1},
    {1, kLowerRight, -1},
    {2, kLowerLeft, -1},
    {3, kLeft, -1},
    {4, kUpperLeft, -1},
    {5, kUpperRight, -1},
};

}  // namespace

bool TraceLine(std::vector<MapChip*>* out, const MapChip* from, const MapChip* to) {
  if (from == nullptr || to == nullptr) return false;
  out->push_back(const_cast<MapChip*>(from));
  if (from == to) return true;
  const double a = GetHexAngle(from, to);
  for (const StraightWalker& w : kWalkers) {
    if (std::fabs(a - HexLineAngles[w.angle]) >= kAngleMatch) continue;
    return w.b < 0 ? WalkNeighbour(out, to, w.a) : WalkEdge(out, to, w.a, w.b);
  }
  return WalkGeneral(out, from, to, a);
}

double CalcLineAttenuation(const std::vector<MapChip*>& line) {
  int mist = 0;
  for (const MapChip* hex : line) mist += hex->mist;
  const int n = mist / 10;
  return n <= 0 ? 1.0 : IntegerPower(0.925, n);
}
