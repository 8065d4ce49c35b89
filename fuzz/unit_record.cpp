// Unit sections of scenario and save files from arbitrary bytes: the first
// byte picks the form, the rest is the section.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit_mng.h"

namespace {

// Fills the process-wide tables once: four unit types and a full 10 by 10 map. They outlive a
// single input, so the target below must clean up whatever an input puts on them.
void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& types = CatalogueUnitMng::GetInstance()->units;
  for (int id : {1000000, 1010000, 1020000, 1150000}) {
    sp<CatalogueUnit> type(new CatalogueUnit);
    type->DecodeId(std::to_string(id));
    type->id = id;
    type->men = 10;
    type->movePoints = 8;
    // Only type 1150000 gets room for passengers, six of them; the others have a capacity of 0.
    type->transportCapacity = id == 1150000 ? 6 : 0;
    types.emplace(id, type);
  }
  MapChipMng* map = MapChipMng::GetInstance();
  map->columns = 10;
  map->rows = 10;
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      sp<MapChip>& chip = map->grid[HexIndex(x, y)];
      chip.Reset(new MapChip);
      chip->column = x;
      chip->row = y;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  SetUpOnce();
  FILE* file = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
  if (file == nullptr) return 0;
  UnitMng* units = UnitMng::GetInstance();
  units->Reset();
  std::string error;
  // The lowest bit of the first byte decides: 3 reads the rest as a save section, 2 as a scenario
  // section.
  const bool read = (data[0] & 1) ? units->ReadSaveSection(file, &error)
                                  : units->ReadScenarioSection(file, &error);
  std::fclose(file);
  // Links are resolved only for a section that was read to its end.
  if (read) units->RelinkAll(&error);
  units->Reset();
  // The chips are built once and shared by all inputs, so their unit lists are emptied here;
  // otherwise entries of this input could meet the next one.
  for (auto& chip : MapChipMng::GetInstance()->grid) {
    if (chip) chip->units.clear();
  }
  return 0;
}
