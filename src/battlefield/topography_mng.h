// What terrain costs to enter and how much it hides, and the price of one
// step between two neighbouring hexes for a given unit.
#pragma once

#include <cstdint>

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
