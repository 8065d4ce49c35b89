// How well one unit spots another along a line of sight, the random
// thresholds an observer keeps for a phase, and the decay of spot levels.
#include <algorithm>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/topography_mng.h"
#include "battlefield/unit.h"
#include "flow/operation_mng.h"
#include "flow/skill_lookup.h"
#include "platform/platform.h"

namespace {

constexpr double kSizeFactor[6] = {0.75, 0.9, 1.0, 1.25, 1.5, 2.0};
constexpr double kVisibilityFactor[5] = {0.975, 0.95, 0.925, 0.9, 0.875};
constexpr int kScoutSkill = 3;
constexpr int kScoutInfantry = 3;
constexpr int kHeadquarters = 0;

// Lower is keener.
double ObserverBase(const Unit* observer) {
  switch (observer->GetCategory()) {
    case 1:
      return 1.5;
    case 2:
      return 1.25;
    case 4: {
      const double base = observer->GetTypeCode() == kScoutInfantry ? 0.75 : 1.0;
      return base - 0.0333 * SkillLookup::GetSkillLevel(observer->side, kScoutSkill);
    }
    case 6:
      return observer->GetTypeCode() == kHeadquarters ? 1.0 : 1.5;
    default:
      return 1.0;
  }
}

double SizeFactor(const Unit* target) {
  const int size = target->type != nullptr ? target->type->size : 2;
  return kSizeFactor[std::clamp(size, 0, 5)];
}

// Foot soldiers on cover stand one level higher.
int EyeHeight(const Unit* unit) {
  const MapChip* hex = unit->hex;
  const int cover = unit->IsFootSoldier() && (hex->extras & kExtraCover) != 0 ? 1 : 0;
  return hex->height + cover;
}

double HeightFactor(const Unit* observer, const Unit* target) {
  const int n = EyeHeight(observer) - EyeHeight(target);
  if (n > 0) return IntegerPower(1.05, n);
  if (n < 0) return IntegerPower(0.95, -n);
  return 1.0;
}

// The visibility score of `target` for `observer`.
double VisibilityScore(const Unit* observer, double lineFactor, const Unit* target) {
  const MapChip* at = target->hex;
  double f = SizeFactor(target);
  f *= target->GetMoveExposure();
  f *= target->GetEntrenchmentFactor();
  f *= observer->GetObserverMoveFactor();
  f *= TopographyMng::GetInstance()->GetTerrainFactor(at->terrain);
  if ((at->extras & (kExtraCover | kExtraRough)) != 0) f *= 0.7;
  f *= lineFactor;
  f *= (observer->GetExperience() - target->GetExperience()) * 0.1 + 1;
  f *= HeightFactor(observer, target);
  f *= IntegerPower(0.8, observer->GetSuppressionLevel());
  f *= target->fireSignature * 0.1 + 1;
  if (observer->IsBeast() && observer->suppression >= 10) f *= 0.8;
  if (observer->IsPassenger()) f *= 0.75;
  if (target->IsPassenger() && static_cast<int>(target->link->searchPoint) >= 1) f = 10000;
  return f;
}

double DrawThreshold() {
  return platform::GetRand(9999) / 10000.0;
}

searchmemory* MemoryFor(Unit* observer, Unit* target) {
  for (const sp<searchmemory>& entry : observer->searchMemory) {
    if (entry && entry->unit == target) return entry.Get();
  }
  return nullptr;
}

// The score O of one test at hex distance d (F in *score when asked); the
// line factor enters only through F (and K when the visibility is out of
// range).
double SpotScore(const Unit* observer, double lineFactor, const Unit* target, int d,
                 double* score = nullptr) {
  const double e = ObserverBase(observer);
  const double f = VisibilityScore(observer, lineFactor, target);
  if (score != nullptr) *score = f;
  const double penalty = e > f ? e - f : 0.0;
  const int visibility = OperationMng::GetInstance()->visibility;
  // Scenarios hold visibilities 1 to 5; any other value takes the line's factor.
  const double k =
      visibility >= 1 && visibility <= 5 ? kVisibilityFactor[visibility - 1] : lineFactor;
  return (10 - d) * 0.05 + IntegerPower(k, d) * f - penalty;
}

}  // namespace

double Unit::GetMoveExposure() const {
  if (IsFootSoldier() && hexesMoved < 2) return 1.0;
  return IntegerPower(1.15, hexesMoved);
}

double Unit::GetObserverMoveFactor() const {
  if (IsFootSoldier() && hexesMoved <= 1) return 1.0;
  return (GetMovePointRatio() + 1) / 2;
}

// With K fixed, every step from the line factor L to O is a product with a
// fixed factor, a sum or a comparison, each monotonic (as rounding is), so O
// over the lines' L in (0, 1] lies between its values at L = 0 and L = 1;
// and F at L = 0 is 0, so when F at 1 is not negative, O at 1 is the top.
bool Unit::MaySpot(const Unit* target) const {
  if (target == nullptr || hex == nullptr || target->hex == nullptr) return false;
  if (static_cast<int>(target->searchPoint) >= 3) return false;
  const int visibility = OperationMng::GetInstance()->visibility;
  if (visibility < 1 || visibility > 5) return true;
  const int d = GetHexDistance(hex, target->hex);
  double f = 0;
  if (SpotScore(this, 1.0, target, d, &f) >= 0) return true;
  return f < 0 && SpotScore(this, 0.0, target, d) >= 0;
}

void Unit::Spot(double lineFactor, Unit* target) {
  if (target == nullptr || hex == nullptr || target->hex == nullptr) return;
  if (static_cast<int>(target->searchPoint) >= 3) return;
  const double o = SpotScore(this, lineFactor, target, GetHexDistance(hex, target->hex));
  if (o < 0) return;
  searchmemory* memory = MemoryFor(this, target);
  if (memory == nullptr) {
    sp<searchmemory> entry(new searchmemory);
    entry->unit = target;
    entry->unitId = target->id;
    entry->threshold = DrawThreshold();
    memory = entry.Get();
    searchMemory.push_back(entry);
  }
  while (static_cast<int>(target->searchPoint) < 3 && o > memory->threshold) {
    target->searchPoint = std::min(static_cast<int>(target->searchPoint) + 1, 3);
    memory->threshold = DrawThreshold();
  }
}

void Unit::DecaySearchPoint() {
  const int enemy = side == 1 ? 0 : 1;
  const bool unseen = hex == nullptr || LOSMng::GetInstance()->GetSightCount(
                                            enemy, HexIndex(static_cast<int>(hex->column),
                                                            static_cast<int>(hex->row))) < 1;
  const bool insideClosed = IsPassenger() && link->type != nullptr &&
                            (link->type->features & kClosedTransportFeature) != 0;
  if (unseen || insideClosed) searchPoint = 0;
}
