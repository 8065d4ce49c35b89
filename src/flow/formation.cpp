/*
 * Keeps one purchased line of the army usable across catalogue reloads, in memory and on disk. The
 * type is reached through a raw pointer, an observer or, failing both, its id, so the id is what a
 * record stores. Rank changes pass a shared check first and, when they succeed, queue a list
 * refresh and a sound.
 */
#include "flow/formation.h"

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/record_io.h"
#include "combat/interface_effects.h"
#include "core/progress_mng.h"
#include "media/interface_sound.h"

// Exactly one of the two pointers is set for a non-null type: the observer when a live family owns
// it, else the raw one. Id 0 stands for no type.
void FormationType::Set(CatalogueUnit* type) {
  observed_ = wp<CatalogueUnit>::OfOwned(type);
  unowned_ = type != nullptr && !observed_ ? type : nullptr;
  id_ = type != nullptr ? type->id : 0;
}

// A type found by id is cached in the mutable observer, which is why this can be const. When the
// lookup finds nothing, the observer stays empty and the next call searches again.
CatalogueUnit* FormationType::Get() const {
  if (unowned_ != nullptr) return unowned_;
  if (CatalogueUnit* type = observed_.Get()) return type;
  if (id_ == 0) return nullptr;
  // The catalogue was read again: the same id, a new type.
  CatalogueUnit* type = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(id_);
  observed_ = wp<CatalogueUnit>::OfOwned(type);
  return type;
}

// ---------------------------------------------------------------------------

bool Formation::CanTakeRank() const {
  // With 3 units, 1 captain and 1 leader, 2 < 3 admits one more rank; after that 3 < 3 refuses.
  const CatalogueUnit* type = unit.Get();
  return type != nullptr && type->GetCategory() != kUnitCategoryOther && captains + leaders < count;
}

namespace {

void QueueListRefresh(const char* sound) {
  ProgressMng::GetInstance()->AddEffect(new RegisterObjectListEffect);
  QueueSound(sound);
}

}  // namespace

bool Formation::AddCaptain() {
  if (!CanTakeRank()) return false;
  ++captains;
  QueueListRefresh(kDecideSound);
  return true;
}

bool Formation::AddLeader() {
  if (!CanTakeRank()) return false;
  ++leaders;
  QueueListRefresh(kDecideSound);
  return true;
}

bool Formation::RemoveCaptain() {
  if (captains <= 0) return false;
  --captains;
  QueueListRefresh(kRefuseSound);
  return true;
}

bool Formation::RemoveLeader() {
  if (leaders <= 0) return false;
  --leaders;
  QueueListRefresh(kRefuseSound);
  return true;
}

bool Formation::Save(FILE* file) const {
  using namespace record_io;
  // The order must match the reads in Load; the first failed write stops the rest.
  return WriteInt(file, unit.Id()) && WriteInt(file, count) && WriteInt(file, captains) &&
         WriteInt(file, leaders);
}

bool Formation::Load(FILE* file, std::string* error) {
  using namespace record_io;
  // Everything is read into locals, so the members stay untouched until the last check has passed.
  int32_t id = 0, units = 0, captainCount = 0, leaderCount = 0;
  if (!ReadInt(file, &id) || !ReadInt(file, &units) || !ReadInt(file, &captainCount) ||
      !ReadInt(file, &leaderCount)) {
    *error = "formation record: the file ends early";
    return false;
  }
  CatalogueUnit* type = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(id);
  if (type == nullptr) {
    *error = "formation record: unit id " + std::to_string(id) + " is not in the catalogue";
    return false;
  }
  // Counts as the purchase rules leave them: a line has units, and its
  // captains and leaders are some of them.
  const bool ranked = type->GetCategory() != kUnitCategoryOther;
  // Subtracting the leaders instead of adding both counts avoids overflow on huge values from a
  // file. Units 3, captains 2, leaders 2 gives 2 > 1 and is refused.
  if (units < 1 || units > kMaxFormationCount || captainCount < 0 || leaderCount < 0 ||
      captainCount > units - leaderCount || (!ranked && captainCount + leaderCount > 0)) {
    *error = "formation record: unit id " + std::to_string(id) + " has impossible counts";
    return false;
  }
  unit = type;
  count = units;
  captains = captainCount;
  leaders = leaderCount;
  return true;
}
