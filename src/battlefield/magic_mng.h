// Every weapon type, read time-sliced from data/csv/magicdata.csv.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "battlefield/magic.h"
#include "battlefield/table_loader.h"
#include "core/sp.h"

class MagicMng : public TableLoader {
 public:
  static MagicMng* GetInstance();

  // Empties the map and queues the reading job on the loader.
  void StartLoad();
  // The play-by-e-mail check reads the table again.
  void Reload();

  // 0 gives none; an unknown id is fatal and gives none.
  Magic* FindMagic(int id);

  // Reads one table line into a new weapon; false (with the message) when the
  // line is not a valid weapon.
  static bool ParseLine(const char* line, Magic* magic, std::string* error);
  // Kind, picture, sound and coefficient from the id text; false when the id
  // is not 7 digits.
  static bool DecodeMagicId(Magic* magic, const std::string& idText);

  std::map<int, sp<Magic>> magics;

 private:
  MagicMng();
  // The weapons wait for the sounds they point at.
  bool ReadyToRead() const override;
  void ReadEntry() override;
};
