// Every unit type, read time-sliced from data/csv/unitdata.csv after the
// weapons.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "battlefield/catalogue_unit.h"
#include "battlefield/table_line.h"
#include "core/sp.h"

class CatalogueUnitMng {
 public:
  static CatalogueUnitMng* GetInstance();
  virtual ~CatalogueUnitMng();

  // Empties the map and queues the reading job on the loader.
  void StartLoad();
  // The unit manager reads the catalogue again for every new battle.
  void Reload();
  // The loader job: header and price line first, then one type per line.
  void LoadStep();

  // The type of that id; a missing id is fatal and gives none.
  CatalogueUnit* FindCatalogueUnit(int id);
  // The same without the message: none for an unknown id (file readers).
  CatalogueUnit* TryFindCatalogueUnit(int id);

  // Reads one table line into a new type; false (with the message) when the
  // line is not a valid type.
  static bool ParseLine(const char* line, CatalogueUnit* unit, std::string* error);

  int file = -1;
  char lineBuffer[256] = {};
  uint8_t loading = 0;
  uint8_t headerRead = 0;
  TableFaults faults;  // of the read under way
  std::map<int, sp<CatalogueUnit>> units;
  std::string tablePath = "data/csv/unitdata.csv";  // under the base folder

 private:
  CatalogueUnitMng();
  void ReadOneLine();
  void FinishLoad();
};
