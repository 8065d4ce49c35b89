// What each side sees: per side and hex, the number of the side's units
// whose hex sees it (from the hexes' visibility tables), the fog list of the
// viewing side, the hex-line tracer and the spotting passes that use it.
#pragma once

#include <vector>

#include "core/sp.h"

class MapChip;
class Unit;

constexpr int kSightHexes = 10000;

class LOSMng {
 public:
  static LOSMng* GetInstance();
  virtual ~LOSMng();

  void Clear();
  // Units of `side` that see the hex of this index.
  int GetSightCount(int side, int hexIndex) const {
    return side >= 0 && side <= 1 && hexIndex >= 0 && hexIndex < kSightHexes
               ? sightCounts[side][hexIndex]
               : 0;
  }

  void AddUnitSight(const Unit* unit);
  void AddSight(const MapChip* hex, const Unit* unit);
  void SubtractSight(const MapChip* hex, const Unit* unit);
  void AddAllUnitSight();
  void RecomputeSight();
  void MoveSight(const Unit* unit, const MapChip* from, const MapChip* to);
  // The viewing side's counter of the hex is above 0.
  bool IsVisible(int column, int row) const;
  void BuildHiddenList();
  void BuildIndividualHiddenList(const MapChip* hex);
  void ComputeMutualSight();

  // The hexes of the last hidden list, in its order (the map view's fog list
  // holds their cells); hexes of a map replaced since are left out.
  std::vector<MapChip*> GetHiddenHexes() const;

  int sightCounts[2][kSightHexes] = {};

 private:
  LOSMng() = default;
  // Adds `delta` to the side's counter of every map hex the table of `hex` holds.
  void ApplyTable(const MapChip* hex, int side, int delta);

  std::vector<wp<MapChip>> hiddenHexes;
};

// The straight line of hexes from `from` to `to`, origin first: appended to
// *out. False when the map ended the walk before the target (no hex beyond,
// or more steps than any line on the map can take).
bool TraceLine(std::vector<MapChip*>* out, const MapChip* from, const MapChip* to);
// 0.925 ^ (mist of every hex of the line / 10).
double CalcLineAttenuation(const std::vector<MapChip*>& line);
// The spotting pass around a unit that has just entered a hex or fired.
void CalcSpotOnMove(Unit* unit);
// Keeps the view on a hex (queued on the main queue).
void PostFocusTargetMapChipEffect(MapChip* hex);
