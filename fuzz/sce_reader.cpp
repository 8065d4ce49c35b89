// The scenario reader on arbitrary bytes: the whole-file check, then the
// unit section, the sliced hex-section load and the relinking of whatever
// the check accepted (each of which must then succeed: a later refusal
// would have replaced the battle half), and the hex-section load on the
// raw bytes as well.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/scenario_check.h"
#include "battlefield/unit_mng.h"
#include "core/loading_mng.h"
#include "flow/load_mng.h"
#include "platform/platform.h"

namespace {

// The shipped weapon and unit tables, read from the working folder (the
// source root, where CTest runs the target), so that a scenario of any real
// unit type gets past the catalogue check. Without them: the types of the
// seed corpus only.
void LoadCatalogue() {
  platform::SetQuietMessageBoxes(true);  // refused scenarios are the common case
  MagicMng::GetInstance();               // both start reading when created
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  LoadingMng* loader = LoadingMng::GetInstance();
  for (int i = 0; i < 100000 && loader->pendingCount > 0; ++i) loader->Update();
  loader->pendingCount = 0;
  loader->jobs.clear();
  if (!catalogue->units.empty()) return;
  std::fprintf(stderr, "sce_reader: no data/csv tables here; seed unit types only\n");
  for (int id : {1010000, 1020000, 2010000, 2150000}) {
    sp<CatalogueUnit> type(new CatalogueUnit);
    type->id = id;
    type->DecodeId(std::to_string(id));
    if (id == 2150000) type->transportCapacity = 4;  // the transport beast
    catalogue->units[id] = type;
  }
}

// Runs the hex step to its end; true when the section was taken.
bool LoadSection(FILE* file) {
  MapChipMng* map = MapChipMng::GetInstance();
  LoadingMng* loader = LoadingMng::GetInstance();
  loader->pendingCount = 1;
  LoadMng::GetInstance()->loadKind = 2;  // a save: the file stays ours
  map->file = file;
  map->pending = 1;
  map->columnCounter = 0;
  for (int calls = 0; map->pending && calls < 200; ++calls) map->LoadStep();
  if (map->pending) std::abort();  // a step that never ends hangs the game
  const bool taken = map->file != nullptr;
  if (map->file != nullptr) std::fclose(map->file);
  map->file = nullptr;
  loader->jobs.clear();
  return taken;
}

// A file the check accepted was refused by a later step.
[[noreturn]] void Mismatch(const char* step, const std::string& reason) {
  std::fprintf(stderr, "accepted by the check, refused by the %s: %s\n", step, reason.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (LoadCatalogue(), true);
  (void)registered;
  if (size == 0) return 0;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  std::string error;
  long section = 0;
  if (CheckScenarioFile(file, &error, &section)) {
    // Accepted by the check: every later step must take the file too.
    UnitMng* units = UnitMng::GetInstance();
    units->Reset();
    std::fseek(file, 16, SEEK_SET);  // the unit count
    if (!units->ReadScenarioSection(file, &error)) Mismatch("unit section", error);
    if (std::ftell(file) != section) Mismatch("unit section", "ends elsewhere");
    if (!LoadSection(file)) Mismatch("hex section", MapChipMng::GetInstance()->GetLastError());
    if (!units->RelinkAll(&error)) Mismatch("relink", error);
    units->Reset();
  } else {
    std::fclose(file);
  }
  if (FILE* raw = fmemopen(const_cast<uint8_t*>(data), size, "rb")) LoadSection(raw);
  return 0;
}
