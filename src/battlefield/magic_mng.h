// Every weapon type, read time-sliced from data/csv/magicdata.csv.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "battlefield/magic.h"
#include "battlefield/table_line.h"
#include "core/sp.h"

class MagicMng {
 public:
  static MagicMng* GetInstance();
  virtual ~MagicMng();

  // Empties the map and queues the reading job on the loader.
  void StartLoad();
  // The play-by-e-mail check reads the table again.
  void Reload();
  // The loader job: reads lines until the slice is used up or the file ends.
  void LoadStep();

  // 0 gives none; an unknown id is fatal and gives none.
  Magic* FindMagic(int id);

  // Reads one table line into a new weapon; false (with the message) when the
  // line is not a valid weapon.
  static bool ParseLine(const char* line, Magic* magic, std::string* error);
  // Kind, picture, sound and coefficient from the id text; false when the id
  // is not 7 digits.
  static bool DecodeMagicId(Magic* magic, const std::string& idText);

  int file = -1;
  char lineBuffer[256] = {};
  uint8_t headerRead = 0;
  TableFaults faults;  // of the read under way
  std::map<int, sp<Magic>> magics;
  uint8_t loading = 0;
  std::string tablePath = "data/csv/magicdata.csv";  // under the base folder

 private:
  MagicMng();
  void ReadOneLine();
  void FinishLoad();
};
