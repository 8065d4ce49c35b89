/*
 * Keeps the army's purchases within two limits: the points left and the capacity that the bought
 * rights give each unit category. Lines sit in a map keyed by catalogue id, and a purchase or sale
 * adjusts the running points balance as it goes, while UpdatePoints recomputes that balance from
 * the whole army. A line that sells its last unit stays in the map at count 0 until it is removed
 * through a queued effect.
 */
#include "flow/formation_mng.h"

#include <climits>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/table_line.h"
#include "combat/interface_effects.h"
#include "core/progress_mng.h"
#include "flow/player_mng.h"
#include "media/interface_sound.h"

namespace {

constexpr int kHQTypeCode = 0;

// Totals are summed in 64 bits and pinned to the int range here, so an extreme army gives a limit
// value rather than a wrapped one.
int ClampToInt(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Takes the field by value so it can trim a trailing carriage return or spaces. The limit of 9
// characters keeps a price at 999999999 or less, which fits an int.
bool IsPrice(std::string field) {
  while (!field.empty() && (field.back() == '\r' || field.back() == ' ')) field.pop_back();
  return !field.empty() && field.size() <= 9 && IsDigitId(field, field.size());
}

void QueueListRefresh() {
  ProgressMng::GetInstance()->AddEffect(new RegisterObjectListEffect);
}

}  // namespace

FormationMng* FormationMng::GetInstance() {
  static FormationMng instance;
  return &instance;
}

FormationMng::~FormationMng() = default;

// Field 0 of the row is skipped, so right i has its price in field i + 1. All prices go into a
// local array first; a bad field therefore leaves the previous prices whole. The error pointer may
// be null.
bool FormationMng::ParsePriceRow(const char* line, std::string* error) {
  const std::vector<std::string> fields = SplitTableFields(line);
  int prices[kFormationRights];
  for (int i = 0; i < kFormationRights; ++i) {
    const size_t field = static_cast<size_t>(i) + 1;
    if (field >= fields.size() || !IsPrice(fields[field])) {
      // A short or damaged line would leave rights free or give points back.
      if (error != nullptr) *error = "unitdata.csv の2行目（編成権の価格）が不正です。";
      return false;
    }
    prices[i] = TableInt(fields[field]);
  }
  for (int i = 0; i < kFormationRights; ++i) rightPrices[i] = prices[i];
  return true;
}

// ---------------------------------------------------------------------------
// Derived values

int FormationMng::GetRightCategory(int index) {
  // Rights come in pairs for each category: 0 and 1 give 0, 2 and 3 give 1. An index out of range
  // also gives 0, so callers check the range themselves.
  return index >= 0 && index < kFormationRights ? index / 2 : 0;
}

// Takes the counts as a parameter so that SellRight can ask about rights it has not changed yet.
// The even slot of a pair is the platoon, the odd one the company, worth three platoons. With 2
// companies and 1 platoon, category 0 holds 35 units, category 2 holds 14 and the others 28.
int FormationMng::CapacityUnder(const int* rightCounts, int category) {
  if (category < 0 || category >= kPurchaseCategories) return 0;
  const int64_t platoon = rightCounts[2 * category];
  const int64_t company = rightCounts[2 * category + 1];
  switch (category) {
    case 0:
      return ClampToInt(15 * company + 5 * platoon);
    case 2:
      return ClampToInt(6 * company + 2 * platoon);
    default:
      return ClampToInt(4 * (3 * company + platoon));
  }
}

int FormationMng::GetCategoryCapacity(int category) const {
  return CapacityUnder(rights, category);
}

int FormationMng::CountIn(const std::map<int, sp<Formation>>& lines, int category) {
  int64_t total = 0;
  for (const auto& [id, formation] : lines) {
    // An empty holder, or a line whose type can't be found any more, adds nothing.
    const CatalogueUnit* type = formation ? formation->unit.Get() : nullptr;
    if (type != nullptr && type->GetCategory() == category) total += formation->count;
  }
  return ClampToInt(total);
}

int FormationMng::CountUnitsInCategory(int category) const {
  return CountIn(formations, category);
}

// Counts lines, not units, so a headquarters line counts once whatever its size.
int FormationMng::CountHQFormations() const {
  int hqs = 0;
  for (const auto& [id, formation] : formations) {
    const CatalogueUnit* type = formation ? formation->unit.Get() : nullptr;
    if (type != nullptr && type->type == kHQTypeCode) ++hqs;
  }
  return hqs;
}

int FormationMng::GetSpentPoints() const {
  int64_t spent = 0;
  for (const auto& [id, formation] : formations) {
    const CatalogueUnit* type = formation ? formation->unit.Get() : nullptr;
    if (type != nullptr) spent += static_cast<int64_t>(type->cost) * formation->count;
  }
  for (int i = 0; i < kFormationRights; ++i) {
    // Only rights beyond the minimum are charged: 3 held, a minimum of 1 and a price of 50 cost
    // 100.
    spent += static_cast<int64_t>(rights[i] - minimumRights[i]) * rightPrices[i];
  }
  return ClampToInt(spent);
}

void FormationMng::UpdatePoints() {
  // The result may be negative when the army costs more than the player's points; purchases with a
  // positive cost are then refused.
  remainingPoints = ClampToInt(static_cast<int64_t>(PlayerMng::GetInstance()->formationPoints) -
                               GetSpentPoints());
}

// ---------------------------------------------------------------------------
// Units

bool FormationMng::HasRoomFor(const CatalogueUnit* type) const {
  const int category = type->GetCategory();
  // Categories outside the purchase range have no rights to limit them, so only points and the
  // count bound apply.
  if (category < 0 || category >= kPurchaseCategories) return true;
  // Room, not equality: an army over its rights must sell before it buys.
  return GetCategoryCapacity(category) - CountUnitsInCategory(category) > 0;
}

// Compares identity, not just the id: a different Formation object with the same id is refused.
// Success also means the type resolves, which BuyUnit and SellUnit rely on when they use it
// unchecked.
bool FormationMng::Owns(const Formation* formation) const {
  if (formation == nullptr || formation->unit.Get() == nullptr) return false;
  auto it = formations.find(formation->unit.Id());
  return it != formations.end() && it->second.Get() == formation;
}

bool FormationMng::BuyFormation(int catalogueId) {
  auto it = formations.find(catalogueId);
  if (it != formations.end()) {
    const bool bought = BuyUnit(it->second.Get());
    QueueListRefresh();
    return bought;
  }
  CatalogueUnit* type = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(catalogueId);
  // The checks of BuyUnit are made here beforehand, so a refused purchase doesn't leave an empty
  // line in the map.
  if (type == nullptr || remainingPoints < type->cost || !HasRoomFor(type)) return false;
  sp<Formation> formation(new Formation);
  formation->unit = type;
  // The line must be in the map before BuyUnit runs, because Owns looks it up there. It enters
  // with count 0 and BuyUnit makes it 1.
  formations[catalogueId] = formation;
  const bool bought = BuyUnit(formation.Get());
  QueueListRefresh();
  return bought;
}

bool FormationMng::BuyUnit(Formation* formation) {
  if (!Owns(formation)) return false;
  const CatalogueUnit* type = formation->unit.Get();
  if (remainingPoints < type->cost || !HasRoomFor(type)) return false;
  if (formation->count >= kMaxFormationCount) return false;  // a save must read back
  ++formation->count;
  remainingPoints -= type->cost;
  QueueListRefresh();
  QueueSound(kDecideSound);
  return true;
}

bool FormationMng::SellUnit(Formation* formation) {
  if (!Owns(formation) || formation->count <= 0) return false;
  const CatalogueUnit* type = formation->unit.Get();
  // The army keeps its headquarters: the last unit of one is not for sale.
  if (type->type == kHQTypeCode && formation->count == 1) return false;
  --formation->count;
  remainingPoints += type->cost;
  // The line is not erased here, as the code below still uses the formation; removal waits in the
  // effect queue.
  if (formation->count == 0) {
    auto* remove = new RemoveFormationEffect;
    remove->param = formation->unit.Id();
    ProgressMng::GetInstance()->AddEffect(remove);
  }
  // One unit was sold, so at most one rank is in excess, and a leader goes before a captain. With
  // 3 units, 1 captain and 2 leaders, a sale leaves 2 units, 1 captain and 1 leader.
  if (formation->count < formation->captains + formation->leaders) {
    if (formation->leaders > 0) {
      --formation->leaders;
    } else {
      --formation->captains;
    }
  }
  QueueListRefresh();
  QueueSound(kRefuseSound);
  return true;
}

// A line that was sold out but has since been bought again has a count above 0 and stays.
bool FormationMng::RemoveFormation(int catalogueId) {
  auto it = formations.find(catalogueId);
  // Only a sold-out line goes: erasing units that were paid for would lose
  // their points.
  const bool removed = it != formations.end() && (!it->second || it->second->count <= 0);
  if (removed) formations.erase(it);
  QueueListRefresh();
  return removed;
}

// ---------------------------------------------------------------------------
// Rights

bool FormationMng::BuyRight(int index) {
  if (index < 0 || index >= kFormationRights) return false;
  if (remainingPoints < rightPrices[index] || rights[index] >= kMaxRightCount) return false;
  ++rights[index];
  remainingPoints -= rightPrices[index];
  QueueSound(kDecideSound);
  return true;
}

bool FormationMng::SellRight(int index) {
  if (index < 0 || index >= kFormationRights) return false;
  // The minimum rights can't be sold, matching GetSpentPoints, which doesn't charge for them.
  if (rights[index] <= minimumRights[index]) return false;
  // Checked on a copy: the right itself changes only when the sale stands.
  int after[kFormationRights];
  for (int i = 0; i < kFormationRights; ++i) after[i] = rights[i];
  --after[index];
  const int category = GetRightCategory(index);
  // The units held must still fit. One company and one platoon of category 0 hold 20; with 16
  // units, selling the platoon would leave 15 and is refused, while 15 units would allow it.
  if (CapacityUnder(after, category) < CountUnitsInCategory(category)) return false;
  rights[index] = after[index];
  remainingPoints += rightPrices[index];
  QueueSound(kRefuseSound);
  return true;
}

// ---------------------------------------------------------------------------
// Headquarters

void FormationMng::EnsureHQ() {
  const int nation = PlayerMng::GetInstance()->nation;
  if (CountHQFormations() == 0 && nation >= 0 && nation <= 3) {
    // Nations 0 to 3 map to ids 1000000 to 4000000.
    const int id = (nation + 1) * 1000000;
    // A missing headquarters type is the catalogue's fatal missing-id error.
    if (CatalogueUnit* type = CatalogueUnitMng::GetInstance()->FindCatalogueUnit(id)) {
      sp<Formation> hq(new Formation);
      hq->unit = type;
      hq->count = 1;
      // The line is placed directly, without the points and room checks of a purchase; its cost
      // enters the balance through UpdatePoints below, which runs even when a headquarters was
      // already there.
      formations[id] = hq;
    }
  }
  UpdatePoints();
}
