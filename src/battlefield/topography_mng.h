// What terrain costs to enter and how much it hides, and the price of one
// step between two neighbouring hexes for a given unit.
#pragma once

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
