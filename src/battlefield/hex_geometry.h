// Where hexes lie relative to each other: addressing, angles, direction
// sectors, distances and the firing arc of units whose weapons cannot turn.
#pragma once

class MapChip;
class Unit;

// Hex index of the grid and of the sight counters: the stride is always 100.
constexpr int kHexStride = 100;
constexpr int kMaxMapSize = 100;
constexpr int kHexSlots = kHexStride * kMaxMapSize;
inline int HexIndex(int column, int row) {
  return column * kHexStride + row;
}

// Twelve reference angles (radians, screen y downward): 0-5 at the six
// neighbours (right, lower-right, lower-left, left, upper-left, upper-right),
// 6-11 straight across the edges (down, up, down-right, down-left, up-left,
// up-right).
extern const double HexLineAngles[12];

constexpr double kFiringArcHalfWidth = 0.6108652381980153;  // 35 degrees

// Pixel centre of hex (column, row): odd rows sit half a hex to the right.
inline double HexPixelX(int column, int row) {
  return 40.0 * column + ((row & 1) ? 20.0 : 0.0);
}
inline double HexPixelY(int row) {
  return 30.0 * row;
}

// The same rules on plain coordinates (the hex forms below call these).
double GetHexAngle(int fromX, int fromY, int toX, int toY);
int GetHexDirection(int fromX, int fromY, int toX, int toY);
int GetHexDistance(int fromX, int fromY, int toX, int toY);
// Whether angle `a` lies strictly within facing +- 35 degrees, wrapped at pi.
bool IsAngleInArc(double facing, double a);

double GetHexAngle(const MapChip* from, const MapChip* to);
int GetHexDirection(const MapChip* from, const MapChip* to);
int GetHexDistance(const MapChip* from, const MapChip* to);
bool IsInFiringArc(const Unit* unit, const MapChip* from, const MapChip* to);
