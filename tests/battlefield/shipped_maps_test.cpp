// Every map the game ships passes the game's own scenario checks with the
// shipped catalogue: the campaign's checker reads the files in Python, this
// reads them the way a battle does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/scenario_check.h"
#include "support/battle_field.h"
#include "support/headless.h"

namespace {

std::vector<std::filesystem::path> MapsIn(const std::string& folder) {
  const char* root = std::getenv("VH_SOURCE_DIR");
  std::vector<std::filesystem::path> out;
  const std::filesystem::path dir =
      std::filesystem::path(root != nullptr ? root : ".") / "data" / folder;
  if (!std::filesystem::is_directory(dir)) return out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".sce") out.push_back(entry.path());
  }
  return out;
}

}  // namespace

TEST(ShippedMaps, EveryMapPassesTheGamesChecks) {
  vhtest::EnsureHeadless();
  vhtest::EnsureCatalogue();
  ASSERT_NE(CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(4010300), nullptr);
  const struct {
    const char* folder;
    size_t least;
  } folders[] = {{"scenario", 13}, {"singlescenario", 3}, {"pbemscenario", 2}};
  for (const auto& f : folders) {
    const auto maps = MapsIn(f.folder);
    EXPECT_GE(maps.size(), f.least) << f.folder;
    for (const auto& path : maps) {
      FILE* file = std::fopen(path.string().c_str(), "rb");
      ASSERT_NE(file, nullptr) << path;
      std::string reason;
      EXPECT_TRUE(CheckScenarioFile(file, &reason)) << path << ": " << reason;
      std::fclose(file);
    }
  }
}
