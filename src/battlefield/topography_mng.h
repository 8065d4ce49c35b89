// What terrain costs to enter and how much it hides, and the price of one
// step between two neighbouring hexes for a given unit.
#pragma once

#include <cstdint>

#include "battlefield/map_chip.h"

class MapChip;
class Unit;

constexpr int kImpassable = 999;
constexpr int kMoveTypes = 4;

class TopographyMng {
 public:
  static TopographyMng* GetInstance();
  virtual ~TopographyMng() = default;

  int moveCost[kMoveTypes][8];
  double terrainFactor[8];

  int GetCost(int moveType, int terrain) const;
  double GetTerrainFactor(int terrain) const;

 private:
  TopographyMng();
};

// The price of stepping from `from` into the adjacent `to`; at least 1.
int GetMoveCost(const Unit* unit, const MapChip* from, const MapChip* to);

// What the price of a step reads of a hex.
struct StepGround {
  int height = 0;
  uint8_t terrain = 0;  // 255 for a terrain outside the table
  uint8_t road = 0;
  uint8_t extras = 0;
  static StepGround Of(const MapChip* hex);
};

// The same rules with the unit's part worked out once, for the searches that
// price thousands of steps for one unit.
class StepPricer {
 public:
  explicit StepPricer(const Unit* unit);
  int Price(const StepGround& from, const StepGround& to) const;
  int Price(const MapChip* from, const MapChip* to) const {
    return Price(StepGround::Of(from), StepGround::Of(to));
  }

 private:
  int costs_[8];
  bool summonedOrBeast_;
  int unitSurcharge_;  // wounds of beasts, suppression of others
};

// Inline: the searches call it for every step they look at.
inline int StepPricer::Price(const StepGround& from, const StepGround& to) const {
  int c = to.terrain < 8 ? costs_[to.terrain] : kImpassable;
  if (to.extras & kExtraRough) c += 1;
  if (summonedOrBeast_ && (to.extras & kExtraCover)) c += 3;
  if (summonedOrBeast_ && from.road && to.road) c = 1;
  c += unitSurcharge_;
  const int g = from.height;
  const int h = to.height;
  if (g < h) {
    if (!summonedOrBeast_ || h - g <= 2) return (c + (h - g) > 1 ? c + (h - g) : 1);
    return kImpassable;
  }
  if (g - h > 2) {
    if (summonedOrBeast_) return kImpassable;
    c += g - h - 2;
  }
  return c > 1 ? c : 1;
}
