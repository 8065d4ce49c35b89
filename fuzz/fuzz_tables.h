// What the table fuzzers share: the shipped weapon and unit tables read once
// from the working folder (the source root, where CTest runs the targets),
// then one table read again from the fuzzer's bytes.
#pragma once

#include <cstdlib>
#include <string>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic_mng.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "fuzz_platform.h"
#include "fuzz_scratch.h"
#include "platform/platform.h"

namespace fuzztables {

// Runs the loader until both tables are read; a read that never ends hangs
// the loading screen.
inline void Drain() {
  LoadingMng* loader = LoadingMng::GetInstance();
  for (int i = 0; i < 100000 && loader->pendingCount > 0; ++i) loader->Update();
  if (loader->pendingCount > 0) std::abort();
  loader->jobs.clear();
  if (MagicMng::GetInstance()->loading != 0 || CatalogueUnitMng::GetInstance()->loading != 0) {
    std::abort();
  }
}

inline void StartOnce() {
  if (!fuzzplatform::StartHeadlessOnce()) return;
  platform::SetQuietMessageBoxes(true);  // damaged tables are the common case
  baseDirectory = platform::GetCurrentDir();
  MagicMng::GetInstance();  // both start reading when created
  CatalogueUnitMng::GetInstance();
  Drain();
  if (CatalogueUnitMng::GetInstance()->units.empty()) {
    std::fprintf(stderr, "no data/csv tables in the working folder\n");
    std::abort();
  }
}

// The bytes as a table file; its absolute path.
inline std::string WriteTable(const char* name, const uint8_t* data, size_t size) {
  const std::string path = fuzzscratch::Folder() + "/" + name;
  fuzzscratch::WriteBytes(path, data, size);
  return path;
}

// Every type kept points at weapons the weapon table holds, and holds the
// values its reader vouches for.
inline void CheckUnitTypes() {
  const auto& magics = MagicMng::GetInstance()->magics;
  auto held = [&](const Magic* weapon) {
    if (weapon == nullptr) return true;
    auto it = magics.find(weapon->id);
    return it != magics.end() && it->second.Get() == weapon;
  };
  for (const auto& [id, type] : CatalogueUnitMng::GetInstance()->units) {
    if (!type || type->id != id || id < 0 || id > 9999999) std::abort();
    if (type->men < 1 || type->size < 0 || type->size > 5 || type->movePoints < 0) std::abort();
    if (!held(type->weaponA) || !held(type->weaponB)) std::abort();
  }
}

// A damaged table ends the game after the frame; the next input starts afresh.
inline void ForgetFaults() {
  ProgressMng::GetInstance()->exitRequested = 0;
}

}  // namespace fuzztables
