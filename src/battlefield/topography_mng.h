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
  int Price(const StepGround& from, const StepGround& to) const {
    return Price(from, to, EnterCost(to));
  }
  int Price(const MapChip* from, const MapChip* to) const {
    return Price(StepGround::Of(from), StepGround::Of(to));
  }
  // The part of the price that `to` alone sets (terrain, extras, the unit's
  // surcharge), for a search that reads every hex's once; the road and
  // height rules then take the hex stepped from.
  int EnterCost(const StepGround& to) const;
  int Price(const StepGround& from, const StepGround& to, int enterCost) const;
  // What the road rule reads, for a search that keeps its own tables.
  bool SummonedOrBeast() const { return summonedOrBeast_; }
  int RoadCost() const { return 1 + unitSurcharge_; }

 private:
  int costs_[8];
  bool summonedOrBeast_;
  int unitSurcharge_;  // wounds of beasts, suppression of others
};

// Inline: the searches call them for every step they look at.
inline StepGround StepGround::Of(const MapChip* hex) {
  StepGround ground;
  ground.height = hex->height;
  ground.terrain = hex->terrain >= 0 && hex->terrain < 8 ? static_cast<uint8_t>(hex->terrain) : 255;
  ground.road = hex->hasRoad;
  ground.extras = hex->extras;
  return ground;
}

inline int StepPricer::EnterCost(const StepGround& to) const {
  int c = to.terrain < 8 ? costs_[to.terrain] : kImpassable;
  if (to.extras & kExtraRough) c += 1;
  if (summonedOrBeast_ && (to.extras & kExtraCover)) c += 3;
  return c + unitSurcharge_;
}

inline int StepPricer::Price(const StepGround& from, const StepGround& to, int enterCost) const {
  // Two road hexes replace the terrain and extras, not the surcharge.
  const int c = summonedOrBeast_ && from.road && to.road ? 1 + unitSurcharge_ : enterCost;
  // The height rules as selections, not branches: heights vary from hex to
  // hex without pattern. Climbing adds the rise; a drop of more than 2 adds
  // what is beyond 2; either beyond 2 is impassable for move types 2 and 3.
  const int rise = to.height - from.height;
  const int drop = -rise;
  const int extra = rise > 0 ? rise : (drop > 2 ? drop - 2 : 0);
  const bool impassable = summonedOrBeast_ && (rise > 2 || drop > 2);
  const int price = c + extra > 1 ? c + extra : 1;
  return impassable ? kImpassable : price;
}
