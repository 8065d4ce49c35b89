// The compiler refuses what the game refuses by running the game's own
// scenario check over the bytes it is about to write.
#include <cstdio>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/scenario_check.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "platform/platform.h"
#include "scenario.h"

namespace scenario {

bool LoadGameTables(const std::string& baseFolder, std::string* error) {
  if (!platform::SetCurrentDir(baseFolder.c_str())) {
    *error = baseFolder + ": no such folder";
    return false;
  }
  baseDirectory = platform::GetCurrentDir();
  MagicMng::GetInstance();  // both start reading when created
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  LoadingMng* loader = LoadingMng::GetInstance();
  for (int i = 0; i < 1000000 && loader->pendingCount > 0; ++i) loader->Update();
  if (catalogue->units.empty()) {
    *error = baseFolder + "/" + catalogue->tablePath + ": no unit types could be read";
    return false;
  }
  return true;
}

bool CheckAsTheGame(const std::vector<uint8_t>& sce, std::string* error) {
  FILE* file = std::tmpfile();
  if (file == nullptr) {
    *error = "no temporary file for the check";
    return false;
  }
  const bool written = std::fwrite(sce.data(), 1, sce.size(), file) == sce.size();
  std::rewind(file);
  std::string reason;
  const bool ok = written && CheckScenarioFile(file, &reason);
  std::fclose(file);
  if (!ok) *error = "the game would refuse this scenario: " + (written ? reason : "check failed");
  return ok;
}

}  // namespace scenario
