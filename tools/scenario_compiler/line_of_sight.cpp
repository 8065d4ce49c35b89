// Our line-of-sight rule. A hex sees itself, its neighbours, and any hex
// within the sight range whose line is clear: the line from eye to eye
// (ground + 0.5 at both ends) must pass above the top (ground + cover) of
// every hex it crosses between them. Bushes and cover features are one
// level tall. The line crosses the hexes of the standard hex line drawing
// (cube coordinates, rounded); where it runs exactly along an edge, nudged
// either way, it is clear when either side is.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "scenario.h"

namespace scenario {
namespace {

constexpr double kEye = 0.5;
constexpr double kNudge = 1e-6;
constexpr int kBushTerrain = 2;
constexpr int kCoverExtra = 1;

struct Cube {
  double q, r, s;
};

// Odd rows shift half a hex to the right.
Cube ToCube(int x, int y) {
  const double q = x - (y - (y & 1)) / 2;
  return {q, static_cast<double>(y), -q - y};
}

int CubeDistance(int fx, int fy, int tx, int ty) {
  const Cube a = ToCube(fx, fy);
  const Cube b = ToCube(tx, ty);
  return static_cast<int>((std::fabs(a.q - b.q) + std::fabs(a.r - b.r) + std::fabs(a.s - b.s)) / 2);
}

void RoundCube(double q, double r, double s, int* x, int* y) {
  double rq = std::round(q), rr = std::round(r), rs = std::round(s);
  const double dq = std::fabs(rq - q), dr = std::fabs(rr - r), ds = std::fabs(rs - s);
  if (dq > dr && dq > ds) {
    rq = -rr - rs;
  } else if (dr > ds) {
    rr = -rq - rs;
  }
  const int row = static_cast<int>(rr);
  *y = row;
  *x = static_cast<int>(rq) + (row - (row & 1)) / 2;
}

int Top(const Hex& hex) {
  const int cover = (hex.terrain == kBushTerrain || (hex.extras & kCoverExtra)) ? 1 : 0;
  return hex.height + cover;
}

bool LineClear(const Scenario& s, int fx, int fy, int tx, int ty, int n, double nudge) {
  const Cube a = ToCube(fx, fy);
  const Cube b = ToCube(tx, ty);
  const double eyeFrom = s.At(fx, fy).height + kEye;
  const double eyeTo = s.At(tx, ty).height + kEye;
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    int x, y;
    RoundCube(a.q + nudge + (b.q - a.q) * t, a.r + nudge + (b.r - a.r) * t,
              a.s - 2 * nudge + (b.s - a.s) * t, &x, &y);
    if (x < 0 || y < 0 || x >= s.columns || y >= s.rows) return false;
    if (Top(s.At(x, y)) >= eyeFrom + (eyeTo - eyeFrom) * t) return false;
  }
  return true;
}

// The same answers as CanSee, found without visiting every point of every
// line: a stretch of points is clear at once when the highest top in a box
// sure to hold all of them is below the lowest height of the line over that
// stretch, so open ground costs a few lookups per line instead of one per
// hex crossed; and a line blocked at a point that both nudges round alike is
// blocked both ways, so the second walk is skipped.
class FastLines {
 public:
  explicit FastLines(const Scenario& s) : s_(s) {
    while ((1 << levels_) <= kMaxSize) ++levels_;
    tops_.assign(static_cast<size_t>(kMaxSize * kMaxSize), 0);
    table_.assign(static_cast<size_t>(levels_ * levels_ * kMaxSize * kMaxSize), 0);
    for (int x = 0; x < s.columns; ++x) {
      for (int y = 0; y < s.rows; ++y) tops_[x * kMaxSize + y] = Max(0, 0, x, y) = Top(s.At(x, y));
    }
    for (int lx = 0; lx < levels_; ++lx) {
      for (int ly = 0; ly < levels_; ++ly) {
        if (lx == 0 && ly == 0) continue;
        for (int x = 0; x + (1 << lx) <= s.columns; ++x) {
          for (int y = 0; y + (1 << ly) <= s.rows; ++y) {
            Max(lx, ly, x, y) =
                lx > 0 ? std::max(Max(lx - 1, ly, x, y), Max(lx - 1, ly, x + (1 << (lx - 1)), y))
                       : std::max(Max(lx, ly - 1, x, y), Max(lx, ly - 1, x, y + (1 << (ly - 1))));
          }
        }
      }
    }
  }

  bool Sees(int fx, int fy, int tx, int ty, int n) const {
    const Line up{
        ToCube(fx, fy), ToCube(tx, ty), s_.At(fx, fy).height + kEye, s_.At(tx, ty).height + kEye, n,
        kNudge};
    const int blocked = Walk(up);
    if (blocked == 0) return true;
    Line down = up;
    down.nudge = -kNudge;
    if (!PointClear(down, blocked)) return false;
    return Walk(down) == 0;
  }

 private:
  static constexpr int kLeafPoints = 4;
  static constexpr int kFirstPoints = 3;

  struct Line {
    Cube a, b;
    double eyeFrom, eyeTo;
    int n;
    double nudge;
    double T(int i) const { return static_cast<double>(i) / n; }
    double Height(int i) const { return eyeFrom + (eyeTo - eyeFrom) * T(i); }
  };

  int& Max(int lx, int ly, int x, int y) {
    return table_[static_cast<size_t>(((lx * levels_ + ly) * kMaxSize + x) * kMaxSize + y)];
  }
  int MaxAt(int lx, int ly, int x, int y) const {
    return table_[static_cast<size_t>(((lx * levels_ + ly) * kMaxSize + x) * kMaxSize + y)];
  }
  static int Level(int length) {
    int level = 0;
    while ((2 << level) <= length) ++level;
    return level;
  }
  // Highest top in columns x0..x1, rows y0..y1 (all on the map).
  int BoxMax(int x0, int x1, int y0, int y1) const {
    const int lx = Level(x1 - x0 + 1), ly = Level(y1 - y0 + 1);
    const int x2 = x1 - (1 << lx) + 1, y2 = y1 - (1 << ly) + 1;
    return std::max(std::max(MaxAt(lx, ly, x0, y0), MaxAt(lx, ly, x2, y0)),
                    std::max(MaxAt(lx, ly, x0, y2), MaxAt(lx, ly, x2, y2)));
  }

  // The first point of 1..n-1 that blocks the line, or 0 when none does.
  // The first few points exactly (a line through rough ground is mostly
  // blocked there), then the rest at once, then stretches that double while
  // they are open and fall back to single points where they are not; after
  // a stretch that was not open the next try waits longer.
  int Walk(const Line& l) const {
    const int last = l.n - 1;
    int i = 1;
    for (; i <= std::min(last, kFirstPoints); ++i) {
      if (!PointClear(l, i)) return i;
    }
    if (i > last || Open(l, i, last)) return 0;
    int k = kLeafPoints, wait = 1, backoff = 2;
    while (i <= last) {
      if (wait == 0) {
        const int j = std::min(last, i + k - 1);
        if (Open(l, i, j)) {
          i = j + 1;
          k *= 2;
          backoff = 1;
          continue;
        }
        wait = backoff;
        backoff = std::min(backoff * 2, 64);
        k = kLeafPoints * 2;
      }
      const int j = std::min(last, i + kLeafPoints - 1);
      for (; i <= j; ++i) {
        if (!PointClear(l, i)) return i;
      }
      --wait;
    }
    return 0;
  }

  // Whether nothing in a box around points first..last reaches the line.
  // A rounded point lies within one hex of its exact place in each cube
  // coordinate, so within one row and two columns of it.
  bool Open(const Line& l, int first, int last) const {
    const double t0 = l.T(first), t1 = l.T(last);
    const double r0 = l.a.r + l.nudge + (l.b.r - l.a.r) * t0;
    const double r1 = l.a.r + l.nudge + (l.b.r - l.a.r) * t1;
    const double q0 = l.a.q + l.nudge + (l.b.q - l.a.q) * t0;
    const double q1 = l.a.q + l.nudge + (l.b.q - l.a.q) * t1;
    const double c0 = q0 + r0 / 2, c1 = q1 + r1 / 2;
    const int y0 = static_cast<int>(std::floor(std::min(r0, r1))) - 1;
    const int y1 = static_cast<int>(std::ceil(std::max(r0, r1))) + 1;
    const int x0 = static_cast<int>(std::floor(std::min(c0, c1))) - 2;
    const int x1 = static_cast<int>(std::ceil(std::max(c0, c1))) + 2;
    if (x0 < 0 || y0 < 0 || x1 >= s_.columns || y1 >= s_.rows) return false;
    // The line's height is monotone in the points: its lowest is at an end.
    return BoxMax(x0, x1, y0, y1) < std::min(l.Height(first), l.Height(last));
  }

  // Point i exactly as LineClear takes it.
  bool PointClear(const Line& l, int i) const {
    const double t = l.T(i);
    int x, y;
    RoundCube(l.a.q + l.nudge + (l.b.q - l.a.q) * t, l.a.r + l.nudge + (l.b.r - l.a.r) * t,
              l.a.s - 2 * l.nudge + (l.b.s - l.a.s) * t, &x, &y);
    if (x < 0 || y < 0 || x >= s_.columns || y >= s_.rows) return false;
    return tops_[x * kMaxSize + y] < l.Height(i);
  }

  const Scenario& s_;
  int levels_ = 1;
  std::vector<int> tops_;
  std::vector<int> table_;
};

}  // namespace

bool CanSee(const Scenario& s, int fx, int fy, int tx, int ty) {
  const int n = CubeDistance(fx, fy, tx, ty);
  if (n <= 1) return true;
  if (n > s.sightRange) return false;
  return LineClear(s, fx, fy, tx, ty, n, kNudge) || LineClear(s, fx, fy, tx, ty, n, -kNudge);
}

void ComputeVisibility(Scenario* s) {
  const FastLines lines(*s);
  const int range = s->sightRange < 1 ? 1 : s->sightRange;
  for (int fx = 0; fx < s->columns; ++fx) {
    for (int fy = 0; fy < s->rows; ++fy) {
      Hex& from = s->At(fx, fy);
      from.sees.reset();
      for (int ty = std::max(0, fy - range); ty <= std::min(s->rows - 1, fy + range); ++ty) {
        for (int tx = std::max(0, fx - range); tx <= std::min(s->columns - 1, fx + range); ++tx) {
          const int n = CubeDistance(fx, fy, tx, ty);
          const bool seen = n <= 1 || (n <= s->sightRange && lines.Sees(fx, fy, tx, ty, n));
          if (seen) from.sees.set(ty * 100 + tx);
        }
      }
    }
  }
}

}  // namespace scenario
