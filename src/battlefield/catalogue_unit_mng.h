// Every unit type, read time-sliced from data/csv/unitdata.csv after the
// weapons.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "battlefield/catalogue_unit.h"
#include "battlefield/table_loader.h"
#include "core/sp.h"

// The loader job reads the header and the price line first, then one type per
// line.
class CatalogueUnitMng : public TableLoader {
 public:
  static CatalogueUnitMng* GetInstance();

  // Empties the map and queues the reading job on the loader.
  void StartLoad();
  // The unit manager reads the catalogue again for every new battle.
  void Reload();

  // The type of that id; a missing id is fatal and gives none.
  CatalogueUnit* FindCatalogueUnit(int id);
  // The same without the message: none for an unknown id (file readers).
  CatalogueUnit* TryFindCatalogueUnit(int id);

  // Reads one table line into a new type; false (with the message) when the
  // line is not a valid type.
  static bool ParseLine(const char* line, CatalogueUnit* unit, std::string* error);

  std::map<int, sp<CatalogueUnit>> units;

 private:
  CatalogueUnitMng();
  // The types wait for the weapons they point at.
  bool ReadyToRead() const override;
  void ReadAfterHeader() override;
  void ReadEntry() override;
  void FinishRead() override;
};
