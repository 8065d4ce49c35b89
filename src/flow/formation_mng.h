// Minimal for now: the price line of the formation rights, read with the unit
// catalogue, and the formations the armies are made from. The purchase rules
// come with their own work.
#pragma once

#include <map>

#include "core/sp.h"

class CatalogueUnit;

constexpr int kFormationRights = 12;

// One purchased line of the army.
class Formation {
 public:
  virtual ~Formation() = default;
  CatalogueUnit* unit = nullptr;
  int count = 0;
  int captains = 0;
  int leaders = 0;
};

class FormationMng {
 public:
  static FormationMng* GetInstance();
  virtual ~FormationMng();

  // Prices of the twelve rights from the catalogue's second line (the first
  // field is its label).
  void ParsePriceRow(const char* line);

  int rightPrices[kFormationRights] = {};

  // Minimal for the interface: the purchase rules replace these bodies.
  void BuyFormation(int catalogueId);
  void RemoveFormation(int catalogueId);
  int rights[kFormationRights] = {};
  int minimumRights[kFormationRights] = {0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0};
  std::map<int, sp<Formation>> formations;  // by catalogue id

 private:
  FormationMng() = default;
};
