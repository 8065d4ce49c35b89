// The single grid of all hexes (at most 100 x 100, slot = column x 100 +
// row), the objective list, the hex-level rules of phase changes, and the
// time-sliced load and save of the hex section.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "battlefield/hex_geometry.h"
#include "battlefield/map_chip.h"
#include "core/sp.h"

class MapChipObject;

class MapChipMng {
 public:
  static MapChipMng* GetInstance();
  virtual ~MapChipMng();

  void Reset();
  sp<MapChip> GetChip(int column, int row) const { return grid[HexIndex(column, row)]; }
  // Six entries in neighbour order: upper-left, upper-right, left, right,
  // lower-left, lower-right; null outside the map or for an empty slot.
  void GetNeighbours(const MapChip* hex, std::vector<MapChip*>* out) const;
  void GetNeighbours(const MapChip* hex, MapChip* out[6]) const;
  void AddObjective(const sp<MapChip>& hex) { objectives.push_back(hex); }
  void ClearSearchMarks();

  void UpdateMist();
  int GetBlueScore() const { return GetScore(0); }
  int GetRedScore() const { return GetScore(1); }
  void DrawObjectives(double scrollX, double scrollY);

  int ColumnCount() const { return static_cast<int>(columns); }
  int RowCount() const { return static_cast<int>(rows); }

  // Scenario openers: the header, then the chain of loader jobs. A file that
  // breaks a rule is refused whole, with a message, before anything changes.
  void OpenStoryScenario(const char* name);
  void OpenPBEMScenario(const char* name);
  void OpenSingleScenario(const char* name);
  // Loader jobs of the hex section.
  void LoadStep();
  void SaveStep();

  // Why the last load was refused ("" when it was not).
  const std::string& GetLastError() const { return lastError; }

  double columns = 100;
  double rows = 100;
  double extent1 = 100;
  double extent2 = 100;
  int columnCounter = 0;
  FILE* file = nullptr;
  uint8_t pending = 0;
  std::vector<sp<MapChip>> grid;
  std::list<sp<MapChip>> objectives;

 private:
  MapChipMng();
  int GetScore(int side) const;
  void OpenScenario(const char* folder, const char* name);
  bool BeginLoad();
  void FinishLoad();
  void AbandonLoad(const std::string& reason);

  // The hex section being read: kept apart until the whole of it is good.
  std::vector<sp<MapChip>> staged;
  std::list<sp<MapChip>> stagedObjectives;
  double stagedSize[4] = {};
  std::string lastError;
};

// The hexes within n steps of start (start excluded), in order of discovery.
void CollectHexRange(std::vector<MapChip*>* out, MapChip* start, int n);
// Cells of every hex within n steps of start (start excluded), in order of
// discovery; every reached hex keeps n minus its distance as its label.
void CollectHexesInRange(std::list<MapChipObject*>* out, MapChip* start, int n);
// The same, keeping only the hexes exactly n steps away.
void CollectHexRing(std::list<MapChipObject*>* out, MapChip* start, int n);
