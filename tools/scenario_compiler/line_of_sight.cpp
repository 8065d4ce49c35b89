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

}  // namespace

bool CanSee(const Scenario& s, int fx, int fy, int tx, int ty) {
  const int n = CubeDistance(fx, fy, tx, ty);
  if (n <= 1) return true;
  if (n > s.sightRange) return false;
  return LineClear(s, fx, fy, tx, ty, n, kNudge) || LineClear(s, fx, fy, tx, ty, n, -kNudge);
}

void ComputeVisibility(Scenario* s) {
  for (int fx = 0; fx < s->columns; ++fx) {
    for (int fy = 0; fy < s->rows; ++fy) {
      Hex& from = s->At(fx, fy);
      from.sees.reset();
      const int range = s->sightRange < 1 ? 1 : s->sightRange;
      for (int ty = std::max(0, fy - range); ty <= std::min(s->rows - 1, fy + range); ++ty) {
        for (int tx = std::max(0, fx - range); tx <= std::min(s->columns - 1, fx + range); ++tx) {
          if (CanSee(*s, fx, fy, tx, ty)) from.sees.set(ty * 100 + tx);
        }
      }
    }
  }
}

}  // namespace scenario
