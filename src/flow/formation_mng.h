// The army as formations: per unit type of the catalogue how many units the
// army has, the twelve formation rights that bound each category, the free
// minimum of each right, the prices of the rights and the points left.
// Every purchase rule lives here; a refused purchase changes nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "core/sp.h"
#include "flow/formation.h"

constexpr int kFormationRights = 12;
constexpr int kPurchaseCategories = 6;  // category 6 has no rights and no limit
// Bound of a right in a file: far above what the points can buy.
constexpr int32_t kMaxRightCount = 100000;

class FormationMng {
 public:
  static FormationMng* GetInstance();
  virtual ~FormationMng();

  // Prices of the twelve rights from the catalogue's second line (the first
  // field is its label). A line without twelve prices of plain digits
  // changes nothing and gives false with the reason.
  bool ParsePriceRow(const char* line, std::string* error = nullptr);

  // The nation's starting army and rights, in place of any army held (story
  // start).
  void SetDefaultFormations();
  // remainingPoints := the player's formation points - spent points.
  void UpdatePoints();
  int GetSpentPoints() const;
  int GetCategoryCapacity(int category) const;
  int CountUnitsInCategory(int category) const;
  int CountHQFormations() const;
  // The nation's headquarters when the army has none; then the points.
  void EnsureHQ();

  // Purchases and sales; each gives whether it was done.
  bool BuyFormation(int catalogueId);
  bool BuyUnit(Formation* formation);
  bool SellUnit(Formation* formation);
  bool RemoveFormation(int catalogueId);
  bool BuyRight(int index);
  bool SellRight(int index);

  // Right 2k is the platoon right of category k, 2k + 1 its company right.
  static int GetRightCategory(int index);

  // The full formation section (save files, battle turn files).
  bool Save(FILE* file) const;
  bool Load(FILE* file, std::string* error);
  // The section of a formation turn file: the minimums stand for the rights.
  bool SaveMinimumRights(FILE* file) const;
  bool LoadMinimumRights(FILE* file, std::string* error);
  // Reads a section past, changing nothing.
  static bool CheckSection(FILE* file, bool minimumsOnly, std::string* error);

  int remainingPoints = 0;
  int rights[kFormationRights] = {};
  int minimumRights[kFormationRights] = {0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0};
  int rightPrices[kFormationRights] = {};
  std::map<int, sp<Formation>> formations;  // by catalogue id, ascending

 private:
  FormationMng() = default;
  // Capacity of a category under the given rights.
  static int CapacityUnder(const int* rightCounts, int category);
  // Units of a category among the given lines.
  static int CountIn(const std::map<int, sp<Formation>>& lines, int category);
  // Room left in the formation's category; no limit outside the six.
  bool HasRoomFor(const CatalogueUnit* type) const;
  // The map's own line of the type, so a stale row buys and sells nothing.
  bool Owns(const Formation* formation) const;
  bool ReadSection(FILE* file, bool minimumsOnly, std::string* error);
  static bool ParseSection(FILE* file, bool minimumsOnly, std::map<int, sp<Formation>>* out,
                           int32_t owned[], int32_t minimums[], std::string* error);
  bool WriteSection(FILE* file, bool minimumsOnly) const;
};
