/*
 * Holds the tables of movement costs and terrain factors and works out a unit's part of a step
 * price. StepPricer copies one row of costs and fixes the surcharge when built, so it must be
 * built anew once the unit's type, losses or suppression change.
 */
#include "battlefield/topography_mng.h"

#include <algorithm>

#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"

namespace {

// One row per move type, one column per terrain from 0 to 7; 999 equals kImpassable.
constexpr int kCosts[kMoveTypes][8] = {
    {2, 2, 2, 4, 3, 3, 4, 999},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {4, 2, 6, 14, 9, 18, 14, 999},
    {2, 2, 3, 8, 6, 12, 8, 999},
};
constexpr double kFactors[8] = {0.95, 1.05, 0.85, 1.1, 0.9, 0.8, 1.1, 1.1};

}  // namespace

TopographyMng* TopographyMng::GetInstance() {
  static TopographyMng instance;
  return &instance;
}

TopographyMng::TopographyMng() {
  std::copy(&kCosts[0][0], &kCosts[0][0] + kMoveTypes * 8, &moveCost[0][0]);
  std::copy(kFactors, kFactors + 8, terrainFactor);
}

int TopographyMng::GetCost(int moveType, int terrain) const {
  if (moveType < 0 || moveType >= kMoveTypes || terrain < 0 || terrain >= 8) return kImpassable;
  return moveCost[moveType][terrain];
}

double TopographyMng::GetTerrainFactor(int terrain) const {
  return terrain >= 0 && terrain < 8 ? terrainFactor[terrain] : 1.0;
}

StepPricer::StepPricer(const Unit* unit) {
  const int m = unit->type != nullptr ? unit->type->moveType : 0;
  const TopographyMng* table = TopographyMng::GetInstance();
  for (int terrain = 0; terrain < 8; ++terrain) costs_[terrain] = table->GetCost(m, terrain);
  summonedOrBeast_ = m == 2 || m == 3;
  unitSurcharge_ = 0;
  if (unit->IsBeast()) {
    // A loss rate of 0.3 or exactly 0.5 adds 1; 0.6 adds 999.
    if (unit->lossRate > 0.5) {
      unitSurcharge_ = 999;
    } else if (unit->lossRate > 0.25) {
      unitSurcharge_ = 1;
    }
  } else if (unit->suppression >= 10 && unit->suppression < 30) {
    // From 30 on no surcharge is needed, as Unit::CanMove already refuses such a unit.
    unitSurcharge_ = 1;
  }
}

int GetMoveCost(const Unit* unit, const MapChip* from, const MapChip* to) {
  return StepPricer(unit).Price(from, to);
}
