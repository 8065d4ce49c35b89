// Formation sections of save and turn files from arbitrary bytes: the first
// byte picks the full section or the turn file's minimum rights, the rest is
// the section. A section that loads must keep the rules' invariants.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "flow/formation_mng.h"

namespace {

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& types = CatalogueUnitMng::GetInstance()->units;
  for (int id : {1000000, 1010000, 1020000, 1060000, 1160000}) {
    sp<CatalogueUnit> type(new CatalogueUnit);
    type->DecodeId(std::to_string(id));
    type->id = id;
    type->cost = 50;
    types.emplace(id, type);
  }
}

void CheckArmy(const FormationMng* army) {
  for (int i = 0; i < kFormationRights; ++i) {
    if (army->minimumRights[i] < 0 || army->rights[i] < army->minimumRights[i]) std::abort();
  }
  for (int k = 0; k < kPurchaseCategories; ++k) {
    if (army->CountUnitsInCategory(k) > army->GetCategoryCapacity(k)) std::abort();
  }
  for (const auto& [id, formation] : army->formations) {
    if (formation->unit.Get() == nullptr || formation->unit.Id() != id) std::abort();
    if (formation->count < 1 || formation->captains < 0 || formation->leaders < 0 ||
        formation->captains + formation->leaders > formation->count) {
      std::abort();
    }
  }
  army->GetSpentPoints();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  SetUpOnce();
  FILE* file = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
  if (file == nullptr) return 0;
  FormationMng* army = FormationMng::GetInstance();
  army->formations.clear();
  std::string error;
  const bool read =
      (data[0] & 1) ? army->LoadMinimumRights(file, &error) : army->Load(file, &error);
  std::fclose(file);
  if (read) CheckArmy(army);
  if (!read && error.empty()) std::abort();
  army->formations.clear();
  return 0;
}
