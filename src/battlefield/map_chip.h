// One hex of the battlefield: terrain, height, roads, features, mist, mines,
// deployment owner, objective, what it sees, and who stands on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>

#include "battlefield/objective_hex.h"
#include "battlefield/visibility_table.h"
#include "core/sp.h"
#include "platform/platform.h"

class MapChipObject;
class Unit;

constexpr int kTerrainKinds = 8;
constexpr int kNoOwner = 2;
constexpr int kExtraCover = 1;  // extras bit 0: cover; costs move types 2 and 3
constexpr int kExtraRough = 2;  // extras bit 1: costs every unit one point
// Mines on one hex: the loader refuses more, so laying stops here too or the
// battle could not be loaded again.
constexpr int kMaxMines = 99;

class MapChip {
 public:
  MapChip();
  virtual ~MapChip();

  double column = 0.0;
  double row = 0.0;
  int terrain = 0;
  int height = 0;
  uint8_t hasRoad = 0;
  uint8_t edgeLines = 0;  // 6 bits, one per side
  uint8_t roads = 0;      // 6 bits, one per side
  int mist = 0;
  int mines = 0;
  uint8_t minesKnown[2] = {0, 0};
  wp<MapChipObject> cell;
  MapChip* searchPredecessor = nullptr;
  sp<ObjectiveHEX> objective;
  int owner = kNoOwner;
  int searchLabel = 0;
  uint8_t extras = 0;  // 4 bits
  VisibilityTable visibility;
  std::list<Unit*> units;

  const char* GetTerrainName() const;
  platform::Color GetTerrainColor() const;
  const char* GetObjectiveName() const;
  sp<ObjectiveHEX> GetObjective() const { return objective; }
  MapChipObject* GetMapChipObject() const { return cell.Get(); }
  bool IsHexVisible(int x, int y) const { return visibility.Test(x, y); }
  bool HasKnownMines(int side) const { return mines > 0 && minesKnown[side == 0 ? 0 : 1] != 0; }

  Unit* GetFirstShownUnit() const;
  int CountShownUnits() const;
  int CountRedUnits() const;

  void AddMist(int n);
  void SpreadMist();
  void TriggerMines(Unit* unit);
  void OnUnitEnter(Unit* unit);
  void CenterMapView();

  // One hex record of scenario, save and turn files. A record that breaks a
  // rule fails with the reason in *error; the caller then drops the hex.
  bool Save(FILE* file) const;
  bool Load(FILE* file, std::string* error);
};
