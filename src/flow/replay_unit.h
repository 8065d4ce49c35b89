// The replay's copy of a unit: what the replayed view shows of it and its
// snapshots per side, with its drawing and its record in turn files.
#pragma once

#include <cstdint>
#include <cstdio>

#include "combat/effect.h"

struct ReplayMapChip;
class Unit;

class ReplayUnit {
 public:
  ReplayUnit() = default;
  virtual ~ReplayUnit();

  // The unit with its stack marker and attack flag, when it shows on a seen
  // hex of the drawn block as its hex's top unit and is not being moved.
  void Draw(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
            double scrollY, double originX, double originY) const;
  // The picture at the hex element plus the slide, `raise` pixels higher.
  void DrawImage(double scrollX, double scrollY, double originX, double originY,
                 double raise = 0.0) const;
  // The facing marker, under the conditions of Draw.
  void DrawFacing(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                  double scrollY, double originX, double originY) const;
  // The facing marker wherever the unit is.
  void DrawFacingMarker(double scrollX, double scrollY, double originX, double originY) const;
  int GetImage() const;
  // The viewer's live sight reaches the shown hex.
  bool IsOnSeenHex() const;

  // The record after the effect tail of turn files.
  void Save(FILE* file) const;

  UnitHandle unit;
  double facing = 0.0;
  double searchPoint = 0.0;
  double facingCopy[2] = {};
  double searchPointCopy[2] = {};
  ReplayMapChip* hex = nullptr;
  ReplayMapChip* hexCopy[2] = {};
  double drawOffsetX = 0.0;
  double drawOffsetY = 0.0;
  uint8_t attackingFlag = 0;
  uint8_t endFlag = 0;
  uint8_t shown = 0;
  uint8_t effectiveCopy[2] = {};
  uint8_t passenger = 0;
  uint8_t passengerCopy[2] = {};

 private:
  bool ShownIn(int firstColumn, int firstRow, int endColumn, int endRow) const;
};
