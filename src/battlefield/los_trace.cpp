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

// The walkers step on grid places (the rules of MapChipMng::GetNeighbours,
// one direction at a time) and append the grid's hexes; the target is
// matched by its place only when the grid holds it there.
class Walk {
 public:
  Walk(std::vector<MapChip*>* out, const MapChip* from, const MapChip* to)
      : out_(out),
        map_(MapChipMng::GetInstance()),
        columns_(map_->ColumnCount()),
        rows_(map_->RowCount()),
        x_(ColumnOf(from)),
        y_(RowOf(from)),
        toX_(ColumnOf(to)),
        toY_(RowOf(to)) {
    const bool held = toX_ >= 0 && toY_ >= 0 && toX_ < kMaxMapSize && toY_ < kMaxMapSize &&
                      map_->grid[HexIndex(toX_, toY_)].Get() == to;
    if (!held) toX_ = toY_ = -1;
  }

  struct Place {
    int x;
    int y;
    MapChip* hex;  // null: no hex there
  };
  Place Here() const { return {x_, y_, nullptr}; }
  Place Next(const Place& p, int direction) const {
    static constexpr int kDx[2][6] = {{-1, 0, -1, 1, -1, 0}, {0, 1, -1, 1, 0, 1}};
    static constexpr int kDy[6] = {-1, -1, 0, 0, 1, 1};
    const int nx = p.x + kDx[p.y & 1][direction];
    const int ny = p.y + kDy[direction];
    const bool inside = nx >= 0 && ny >= 0 && nx < columns_ && ny < rows_;
    return {nx, ny, inside ? map_->grid[HexIndex(nx, ny)].Get() : nullptr};
  }
  // Appends the hex and moves there; true when it is the target.
  bool Append(const Place& p) {
    out_->push_back(p.hex);
    x_ = p.x;
    y_ = p.y;
    return p.x == toX_ && p.y == toY_;
  }
  void AppendOnly(const Place& p) { out_->push_back(p.hex); }
  // More steps than this and the walk cannot be heading for the target:
  // every step of a line moves at least one hex nearer along the map.
  int StepLimit() const { return 2 * (columns_ + rows_) + 8; }

 private:
  std::vector<MapChip*>* out_;
  const MapChipMng* map_;
  int columns_;
  int rows_;
  int x_;
  int y_;
  int toX_;
  int toY_;
};

bool WalkNeighbour(Walk* walk, int direction) {
  const int limit = walk->StepLimit();
  for (int step = 0; step < limit; ++step) {
    const Walk::Place next = walk->Next(walk->Here(), direction);
    if (next.hex == nullptr) return false;
    if (walk->Append(next)) return true;
  }
  return false;
}

bool WalkEdge(Walk* walk, int a, int b) {
  const int limit = walk->StepLimit();
  for (int step = 0; step < limit; ++step) {
    const Walk::Place here = walk->Here();
    const Walk::Place first = walk->Next(here, a);
    const Walk::Place second = walk->Next(here, b);
    if (first.hex != nullptr) walk->AppendOnly(first);
    if (second.hex != nullptr) walk->AppendOnly(second);
    const Walk::Place beyond = second.hex != nullptr  ? walk->Next(second, a)
                               : first.hex != nullptr ? walk->Next(first, b)
                                                      : Walk::Place{0, 0, nullptr};
    if (beyond.hex == nullptr) return false;
    if (walk->Append(beyond)) return true;
  }
  return false;
}

// Squared pixel distance from the centre of the place to the segment (x0, y0)-(x1, y1).
double SegmentDistance2(const Walk::Place& p, double x0, double y0, double x1, double y1) {
  const double px = HexPixelX(p.x, p.y);
  const double py = HexPixelY(p.y);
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

bool WalkGeneral(Walk* walk, const MapChip* from, const MapChip* to, double a) {
  int first = 0, second = 0;
  Candidates(a, &first, &second);
  const double x0 = HexPixelX(ColumnOf(from), RowOf(from));
  const double y0 = HexPixelY(RowOf(from));
  const double x1 = HexPixelX(ColumnOf(to), RowOf(to));
  const double y1 = HexPixelY(RowOf(to));
  const int limit = walk->StepLimit();
  for (int step = 0; step < limit; ++step) {
    const Walk::Place here = walk->Here();
    const Walk::Place p = walk->Next(here, first);
    const Walk::Place q = walk->Next(here, second);
    const Walk::Place* next = &p;
    if (p.hex == nullptr) {
      next = &q;
    } else if (q.hex != nullptr &&
               SegmentDistance2(q, x0, y0, x1, y1) < SegmentDistance2(p, x0, y0, x1, y1)) {
      next = &q;
    }
    if (next->hex == nullptr) return false;
    if (walk->Append(*next)) return true;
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
  Walk walk(out, from, to);
  for (const StraightWalker& w : kWalkers) {
    if (std::fabs(a - HexLineAngles[w.angle]) >= kAngleMatch) continue;
    return w.b < 0 ? WalkNeighbour(&walk, w.a) : WalkEdge(&walk, w.a, w.b);
  }
  return WalkGeneral(&walk, from, to, a);
}

double CalcLineAttenuation(const std::vector<MapChip*>& line) {
  int mist = 0;
  for (const MapChip* hex : line) mist += hex->mist;
  const int n = mist / 10;
  return n <= 0 ? 1.0 : IntegerPower(0.925, n);
}
