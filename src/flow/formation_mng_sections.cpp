// The formation sections of save and turn files, and the starting armies.
#include <iterator>
#include <utility>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/record_io.h"
#include "flow/formation_mng.h"
#include "flow/player_mng.h"

namespace {

struct RosterLine {
  int id, count, captains, leaders;
};

// The four nations' starting armies, each within the free rights.
const RosterLine kRoster0[] = {{1000000, 1, 0, 0}, {1010000, 14, 1, 3}, {1020000, 7, 1, 1},
                               {1020100, 3, 0, 1}, {1120000, 1, 0, 0},  {1060000, 3, 1, 0}};
const RosterLine kRoster1[] = {{2000000, 1, 0, 0}, {2010000, 14, 1, 3}, {2020000, 5, 1, 1},
                               {2060000, 4, 0, 0}, {2080000, 2, 1, 1},  {2100000, 1, 0, 0},
                               {2110000, 1, 0, 0}, {2130000, 2, 0, 0},  {2140000, 2, 0, 0},
                               {2160000, 4, 0, 0}};
const RosterLine kRoster2[] = {{3000000, 1, 0, 0},  {3010000, 12, 0, 1}, {3010100, 3, 1, 2},
                               {3020000, 12, 1, 3}, {3060000, 4, 1, 1},  {3070000, 2, 0, 0},
                               {3090000, 4, 0, 1},  {3110000, 4, 0, 1},  {3130000, 2, 0, 0},
                               {3140100, 2, 0, 0},  {3160000, 4, 0, 0}};
const RosterLine kRoster3[] = {{4000000, 1, 0, 0}, {4010300, 15, 1, 3}, {4020000, 6, 0, 2},
                               {4030000, 2, 1, 0}, {4060000, 3, 0, 1},  {4110000, 2, 0, 0}};

struct Roster {
  const RosterLine* lines;
  size_t size;
};
const Roster kRosters[] = {{kRoster0, std::size(kRoster0)},
                           {kRoster1, std::size(kRoster1)},
                           {kRoster2, std::size(kRoster2)},
                           {kRoster3, std::size(kRoster3)}};

// The free rights of a new army: one company right of infantry, beasts and
// artillery mages, one platoon right of engineers, scouts and support.
constexpr int kStartingRights[kFormationRights] = {0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0};

}  // namespace

void FormationMng::SetDefaultFormations() {
  const int nation = PlayerMng::GetInstance()->nation;
  if (nation < 0 || nation > 3) return;
  remainingPoints = 0;
  for (int i = 0; i < kFormationRights; ++i) rights[i] = minimumRights[i] = kStartingRights[i];
  // A new campaign starts from the nation's own army, not from what a
  // previous game left behind (perhaps of another nation).
  formations.clear();
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  const Roster& roster = kRosters[nation];
  for (size_t i = 0; i < roster.size; ++i) {
    const RosterLine& line = roster.lines[i];
    // A roster type the table lacks is the catalogue's fatal missing-id error.
    CatalogueUnit* type = catalogue->FindCatalogueUnit(line.id);
    if (type == nullptr) continue;
    sp<Formation> formation(new Formation);
    formation->unit = type;
    formation->count = line.count;
    formation->captains = line.captains;
    formation->leaders = line.leaders;
    formations[line.id] = formation;
  }
}

// ---------------------------------------------------------------------------
// Sections: n, n formation records in ascending id, then the rights.

bool FormationMng::WriteSection(FILE* file, bool minimumsOnly) const {
  using namespace record_io;
  bool ok = WriteInt(file, static_cast<int32_t>(formations.size()));
  for (const auto& [id, formation] : formations) ok = ok && formation->Save(file);
  for (int i = 0; ok && i < kFormationRights; ++i) {
    if (!minimumsOnly) ok = WriteInt(file, rights[i]);
    ok = ok && WriteInt(file, minimumRights[i]);
  }
  return ok;
}

bool FormationMng::Save(FILE* file) const {
  return WriteSection(file, false);
}

bool FormationMng::SaveMinimumRights(FILE* file) const {
  return WriteSection(file, true);
}

bool FormationMng::Load(FILE* file, std::string* error) {
  return ReadSection(file, false, error);
}

bool FormationMng::LoadMinimumRights(FILE* file, std::string* error) {
  return ReadSection(file, true, error);
}

// The whole section is read into temporaries and checked before anything
// of the army changes: a damaged one leaves the army as it was.
bool FormationMng::ReadSection(FILE* file, bool minimumsOnly, std::string* error) {
  std::map<int, sp<Formation>> lines;
  int32_t owned[kFormationRights], minimums[kFormationRights];
  if (!ParseSection(file, minimumsOnly, &lines, owned, minimums, error)) return false;
  formations = std::move(lines);
  for (int i = 0; i < kFormationRights; ++i) {
    rights[i] = owned[i];
    minimumRights[i] = minimums[i];
  }
  return true;
}

bool FormationMng::CheckSection(FILE* file, bool minimumsOnly, std::string* error) {
  std::map<int, sp<Formation>> lines;
  int32_t owned[kFormationRights], minimums[kFormationRights];
  return ParseSection(file, minimumsOnly, &lines, owned, minimums, error);
}

bool FormationMng::ParseSection(FILE* file, bool minimumsOnly, std::map<int, sp<Formation>>* out,
                                int32_t owned[], int32_t minimums[], std::string* error) {
  using namespace record_io;
  int32_t n = 0;
  if (!ReadInt(file, &n)) {
    *error = "formation section: the file ends early";
    return false;
  }
  // At most one line per type of the catalogue.
  if (n < 0 || static_cast<size_t>(n) > CatalogueUnitMng::GetInstance()->units.size()) {
    *error = "formation section: damaged number of formations";
    return false;
  }
  std::map<int, sp<Formation>> lines;
  for (int32_t i = 0; i < n; ++i) {
    sp<Formation> formation(new Formation);
    if (!formation->Load(file, error)) return false;
    if (!lines.emplace(formation->unit.Id(), formation).second) {
      *error = "formation section: unit id " + std::to_string(formation->unit.Id()) + " twice";
      return false;
    }
  }
  for (int i = 0; i < kFormationRights; ++i) {
    if ((!minimumsOnly && !ReadInt(file, &owned[i])) || !ReadInt(file, &minimums[i])) {
      *error = "formation section: the file ends early";
      return false;
    }
    if (minimumsOnly) owned[i] = minimums[i];
    if (minimums[i] < 0 || owned[i] < minimums[i] || owned[i] > kMaxRightCount) {
      *error = "formation section: a right is out of range or below its minimum";
      return false;
    }
  }
  int ownedInts[kFormationRights];
  for (int i = 0; i < kFormationRights; ++i) ownedInts[i] = owned[i];
  for (int category = 0; category < kPurchaseCategories; ++category) {
    if (CountIn(lines, category) > CapacityUnder(ownedInts, category)) {
      *error = "formation section: more units than the rights allow";
      return false;
    }
  }
  *out = std::move(lines);
  return true;
}
