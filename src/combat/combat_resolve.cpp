// The damage of one shot on one hex: hits, near misses and plain misses on
// bodies of men, plates hit and pierced on beasts, splash on the six hexes
// around, and the result picture with its sound.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "combat/battlefield_effects.h"
#include "combat/combat_graph_objects.h"
#include "combat/combat_mng.h"
#include "combat/hit_chance.h"
#include "combat/interface_effects.h"
#include "combat/log_mng.h"
#include "core/progress_mng.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Serves twice: a weapon must exceed it to reach the neighbouring hexes at all, and it is taken
// off the damage there. A damage of 60 arrives as 15, and one of 45 does not spread.
constexpr int kSplashDamage = 45;
constexpr double kHitSuppression = 10.0;
constexpr double kPiercedSuppression = 99.99;
constexpr double kOthersRollFactor = 100.0;
// Redraws of impact points that fell on one spot before the angle is
// taken as straight ahead.
constexpr int kImpactDraws = 8;

// Result pictures (picture table) and sounds (shot-result sounds).
constexpr int kResultPictures[4] = {135, 50, 51, 52};
constexpr int kMissSound = 2;        // bom_8.ogg
constexpr int kMagicMissSound = 4;   // se_magic_2.ogg
constexpr int kNotPiercedSound = 5;  // baria_01_100+3.ogg
constexpr int kDestroyedSound = 6;   // se_magic_1_100+3.ogg

constexpr int kPlateFront = 0;
constexpr int kPlateSide = 1;
constexpr int kPlateRear = 2;

// Turns NaN and infinities into 0, so that one bad quotient or argument cannot spread into the
// losses of a unit.
double Finite(double value) {
  return std::isfinite(value) ? value : 0.0;
}

double Roll() {
  return platform::GetRand(9999) / 10000.0;
}

double SizeFactor(const Unit* unit) {
  return GetTargetSizeFactor(unit->type->size);
}

// Foot soldiers on a hex with cover count as one level higher, which enters the armour reckoning
// in BeastHit for attacker and target alike.
int HeightFor(const Unit* unit) {
  const MapChip* hex = unit->hex;
  const bool raised = unit->IsFootSoldier() && (hex->extras & kExtraCover) != 0;
  return hex->height + (raised ? 1 : 0);
}

// The plate thickness met at `angle` from its normal: unbounded edge-on.
double Thickness(double defence, double projection) {
  // A plate of 60 met at 60 degrees from its normal, where the cosine is 0.5, counts as 120.
  if (projection > 0) return defence / projection;
  // Without this case a plate of 0 seen edge-on would be 0 divided by 0. It stays 0 and can be
  // pierced.
  return defence > 0 ? HUGE_VAL : 0.0;
}

// The arguments of one resolution on one hex, shared unchanged by the helpers below. It owns none
// of its pointers. splash is 0 on the aimed hex and 1 on a neighbour.
struct Shot {
  Unit* attacker;
  Unit* target;
  Magic* weapon;
  int shots;
  int splash;
  double chance;
  double nearChance;
  double factor;
};

// The aimed unit rolls plainly; the others of its hex are hit one time in a
// hundred of what the threshold says.
double RollFor(const Shot& s, const Unit* u, bool evenWithoutTarget) {
  double r = Roll();
  // Without an aimed unit the caller decides: soft targets pass true and get the enlarged roll,
  // beasts pass false and roll plainly.
  const bool other = s.target == nullptr ? evenWithoutTarget : u != s.target;
  // With a threshold of 0.5 a roll of 0.004 becomes 0.4 and still hits, while 0.006 becomes 0.6
  // and misses.
  if (other) r *= kOthersRollFactor;
  return r;
}

// Rolls for each shot separately. Losses are dealt inside the loop, while the suppression is only
// summed and returned, for ResolveUnit to scale and deal.
double SoftSuppression(const Shot& s, Unit* u, int* result) {
  const double z = SizeFactor(u);
  const int damage = s.weapon->damage;
  double sum = 0;
  for (int i = 0; i < s.shots; ++i) {
    const double r = RollFor(s, u, true);
    if (r < z * s.chance * s.factor && s.splash == 0) {
      // One hit costs one man: 0.1 of a unit of ten. The lower bound of 1 avoids a division by
      // zero for a type without men.
      u->DealLoss(1.0 / std::max(u->type->men, 1));
      auto* suppression = new DealDamageSuppressionEffect;
      suppression->unit = u;
      suppression->value = kHitSuppression;
      // This part waits in the deferred queue, which Update leaves alone while objects remain on
      // the map. The returned sum is dealt at once.
      ProgressMng::GetInstance()->AddDeferredEffect(suppression);
      sum += damage;
      // Hits on units the enemy has not spotted show no hit picture.
      if (*result < combat_result::Hit && static_cast<int>(u->searchPoint) != 0) {
        *result = combat_result::Hit;
      }
    } else if (r < z * s.nearChance * s.factor && s.splash == 0) {
      sum += damage;
    } else {
      // Splash always ends up here, as both branches above ask for splash 0. A weapon of damage 60
      // adds 18 for a miss on the aimed hex and 4.5 on a neighbour.
      sum += 0.3 * (s.splash == 1 ? damage - kSplashDamage : damage);
    }
  }
  return sum;
}

struct Point {
  double x;
  double y;
};

Point Jittered(const MapChip* hex) {
  Point p{HexElementX(hex), HexElementY(hex)};
  p.x += platform::GetRand(30) - 15;
  p.y += platform::GetRand(30) - 15;
  return p;
}

// The angle between the beast's facing and the direction to the attacker,
// from jittered impact points.
double ImpactAngle(const Unit* attacker, const Unit* u) {
  Point from{};
  Point to{};
  for (int i = 0; i < kImpactDraws; ++i) {
    from = Jittered(attacker->hex);
    to = Jittered(u->hex);
    if (from.x != to.x || from.y != to.y) break;
  }
  const double vx = to.x - from.x;
  const double vy = to.y - from.y;
  const double n = std::hypot(vx, vy);
  if (n == 0) return 0.0;  // one spot: taken as straight ahead
  // The vector runs from the attacker to the unit, so a beast facing its attacker has dot -1 and
  // an angle of 0, and one facing away has dot 1 and an angle of pi.
  const double dot = (std::cos(u->facing) * vx + std::sin(u->facing) * vy) / n;
  // Rounding can push dot slightly past 1, where acos would return NaN; hence the clamp.
  return kPi - std::acos(std::clamp(dot, -1.0, 1.0));
}

struct Plate {
  int plate;
  double thickness;
};

// Takes an angle from 0 (head-on) to pi (from behind) and draws which plate is met. A steeper
// angle makes the side plate likelier, and k sets how much the side weighs.
Plate ChoosePlate(const Unit* u, double l) {
  const CatalogueUnit* type = u->type;
  const double k = GetArmourBlendFactor(type->size);
  const bool front = l <= kPi / 2;
  // Folds the rear half onto the front half, so the formulas below need only angles up to a right
  // angle.
  const double a = front ? l : kPi - l;
  // The share of the front or rear plate in what the shot can see. Head-on it is 1, so the side is
  // never drawn; at 45 degrees with k = 2 it is 1 / (1 + 2), a third.
  const double o = std::cos(a) / (std::cos(a) + k * std::sin(a));
  const double r2 = Roll();
  if (o > r2) {
    const int facing = front ? kPlateFront : kPlateRear;
    const double defence = front ? type->frontDefence : type->rearDefence;
    return {facing, Thickness(defence, std::cos(a))};
  }
  // The side plate's normal stands at a right angle to the facing, so its projection is the sine.
  return {kPlateSide, Thickness(type->sideDefence, std::sin(l))};
}

// One hit on a beast: the plate, the penetration and its damage.
double BeastHit(const Shot& s, Unit* u, double margin, double k, int* plate, int* result) {
  double l = ImpactAngle(s.attacker, u);
  const bool indirect =
      s.attacker->type != nullptr && (s.attacker->type->typeFlags & kArtilleryFlag) != 0;
  // For an attacker with this flag the line of fire is ignored, and the impact angle is drawn
  // afresh in whole degrees.
  if (indirect) l = platform::GetRand(180) * kPi / 180;
  const Plate met = ChoosePlate(u, l);
  *plate = met.plate;
  // Height works on the armour: an attacker one level above the beast meets 0.925 of the plate's
  // thickness.
  const double armour = IntegerPower(0.925, HeightFor(s.attacker) - HeightFor(u)) * met.thickness;
  const int d = GetHexDistance(s.attacker->hex, u->hex);
  double pen = s.weapon->penetration * IntegerPower(0.975, d);
  // Scatters the penetration around its value. The margin is negative for a hit, so the last
  // factor raises it: a margin of -0.6 gives 1.1.
  pen = pen * (platform::GetRand(30) + 85) / 100.0 * (1 - margin / 6);
  // The chance of a stronger hit grows with the chance to hit but is at least 3 percent: k = 0.6
  // gives 0.1.
  const double critical = std::max(0.03, k / 6);
  if (critical * 100 > platform::GetRand(99)) {
    pen *= 1.5;
  } else if (met.plate == kPlateFront && platform::GetRand(3) == 0) {
    pen *= 0.666;
  }
  if (pen >= armour) {
    u->DealLoss(1.0);
    *result = std::max(*result, combat_result::Destroyed);
    return kPiercedSuppression;
  }
  *result = std::max(*result, combat_result::NotPenetrated);
  // A hit that does not pierce still wears the beast down, by less than a tenth. With pen 80
  // against armour 100, q is 0.08. At level 3 that is above 0.07, so a roll below 9 lifts q to
  // 0.14 and adds 10 to the suppression, making 18 in all.
  double q = pen / armour / 10;
  const int lv = s.weapon->GetLevel();
  double sum = 0;
  if (q > 0.1 - lv / 100.0 && platform::GetRand(99) < lv * lv) {
    q += 2 * lv / 100.0;
    sum = 10;
  }
  u->DealLoss(Finite(q));
  return sum + Finite(pen / (armour / 10));
}

double BeastSuppression(const Shot& s, Unit* u, int* plate, int* result) {
  const double z = SizeFactor(u);
  const double r = RollFor(s, u, false);
  // All shots share one roll, made against the chance that at least one hits: 0.2 each over three
  // shots gives 1 - 0.512 = 0.488. A volley therefore yields at most one BeastHit per beast.
  const double k = 1 - IntegerPower(1 - z * s.chance * s.factor, s.shots);
  const double margin = r - k;
  if (margin < 0 && s.splash == 0) return BeastHit(s, u, margin, k, plate, result);
  const CatalogueUnit* type = u->type;
  // Whole-number division: plates of 60, 30 and 30 average 40 and give 4, so the suppression below
  // is divided by 5.
  const int j = std::max((type->frontDefence + type->sideDefence + type->rearDefence) / 3 / 10, 0);
  const int damage = s.weapon->damage;
  double sum;
  // Compares the near chance with how far the roll lies beyond the hit threshold, not with the
  // roll itself.
  if (z * s.nearChance * s.factor > margin) {
    sum = u->suppression >= 10 ? damage / 2.0 : damage;
  } else {
    const double dealt = s.splash == 1 ? damage - kSplashDamage : damage;
    sum = dealt * (u->suppression < 10 ? 0.6 : 0.3);
  }
  return sum / (1 + j);
}

bool IsLocal(const Unit* unit) {
  return unit->side == PlayerMng::GetInstance()->side;
}

void AddDamageLine(const Shot& s, Unit* u, Effect* record, double before, int plate) {
  // Units of the other side that are not spotted leave no line, so the log does not give them
  // away.
  if (!IsLocal(u) && static_cast<int>(u->searchPoint) <= 0) return;
  const double loss = u->pendingLoss - before;
  if (!u->IsBeast() && loss > 0) {
    // For an enemy not yet identified the line appears, but with a loss of 0 in place of the real
    // figure.
    const double shown = u->IsIdentified() || IsLocal(u) ? loss : 0.0;
    if (u == s.target) {
      AddTargetDamageLogLine(record, shown);
    } else {
      AddOtherDamageLogLine(u, record, shown);
    }
  } else if (u->IsBeast() && plate >= 0) {
    if (u == s.target) {
      AddTargetHitLogLine(u->side, record, plate, loss);
    } else {
      AddOtherHitLogLine(u, record, plate, loss);
    }
  }
}

void ResolveUnit(const Shot& s, Unit* u, Effect* record, int* result, std::list<Unit*>* destroyed) {
  // Stays -1 unless BeastHit names a plate, and AddDamageLine writes no plate line for a negative
  // value.
  int plate = -1;
  // Taken before any loss is dealt, since the damage line reports only what this resolution adds.
  const double before = u->pendingLoss;
  const double sum =
      u->IsBeast() ? BeastSuppression(s, u, &plate, result) : SoftSuppression(s, u, result);
  const double amount = sum * s.factor;
  if (std::isfinite(amount)) u->DealSuppression(amount, result);
  // Units already at 0 were passed over by ResolveShots, so this one has fallen in the present
  // resolution and is listed once.
  if (u->effective == 0) {
    destroyed->push_back(u);
    if (IsLocal(u) || static_cast<int>(u->searchPoint) != 0) {
      if (u->IsBeast()) {
        AddDestroyedLogLine(u, record);
      } else {
        AddAnnihilatedLogLine(u, record);
      }
    }
  }
  AddDamageLine(s, u, record, before, plate);
}

bool IsMagicSound(const Magic* weapon) {
  if (weapon == nullptr) return false;
  if (Magic::SoundIndexOfKind(weapon->kind) == kMagicMissSound) return true;
  const int handle = SoundMng::GetInstance()->GetShotResultSound(kMagicMissSound);
  // A weapon without a sound of its own has 0 here and must not match a handle that is also 0.
  return weapon->sound != 0 && weapon->sound == handle;
}

}  // namespace

void CombatMng::ResolveShots(Unit* attacker, Unit* target, Magic* weapon, int shots, MapChip* hex,
                             Effect* record, int splash, double chance, double nearChance,
                             double factor) {
  if (attacker == nullptr || weapon == nullptr || hex == nullptr || attacker->hex == nullptr) {
    return;
  }
  // The call for a neighbour passes splash 1 and fails this test, so splash goes one hex deep and
  // no further. Neighbours are resolved first, which puts their pictures ahead of the aimed hex's.
  if (splash == 0 && weapon->damage > kSplashDamage) {
    std::vector<MapChip*> around;
    MapChipMng::GetInstance()->GetNeighbours(hex, &around);
    for (MapChip* next : around) {
      if (next == nullptr) continue;
      ResolveShots(attacker, target, weapon, shots, next, record, 1, chance, nearChance, factor);
    }
  }
  const Shot s{attacker,           target,        weapon, shots, splash, Finite(chance),
               Finite(nearChance), Finite(factor)};
  int result = combat_result::Miss;
  std::list<Unit*> destroyed;
  // A copy: the hex's list is not to change under the walk.
  const std::vector<Unit*> units(hex->units.rbegin(), hex->units.rend());
  for (Unit* u : units) {
    if (u == nullptr || u->type == nullptr || u->hex == nullptr) continue;
    // The attacker is spared even when its own hex lies within its splash.
    if (u->IsPassenger() || u == attacker || u->effective == 0) continue;
    ResolveUnit(s, u, record, &result, &destroyed);
  }
  // Called for an empty hex too, which then shows a miss.
  ShowCombatResult(result, record, destroyed, HexElementX(hex), HexElementY(hex));
}

void CombatMng::ShowCombatResult(int result, Effect* record, const std::list<Unit*>& destroyed,
                                 double x, double y) {
  // Keeps the index within the four entries of the picture table.
  result = std::clamp(result, combat_result::Miss, combat_result::Destroyed);
  const int picture = kResultPictures[result];
  // Kept for a miss and for a plain hit; the two other results replace it below.
  int sound =
      IsMagicSound(record != nullptr ? record->magic : nullptr) ? kMagicMissSound : kMissSound;
  if (result == combat_result::Miss) {
    x += platform::GetRand(20) - 10;
    y += platform::GetRand(20) - 10;
  } else if (result == combat_result::NotPenetrated) {
    sound = kNotPiercedSound;
  } else if (result == combat_result::Destroyed) {
    sound = kDestroyedSound;
  }
  auto* shown = new CombatResultGraphObject(GraphMng::GetInstance()->GetPicture(picture), x, y);
  // From here the list owns the picture. This comes before its plain pointer is handed to the
  // effect below.
  graphObjects.push_back(sp<Object>(shown));
  currentGraphObject = graphObjects.back();
  ProgressMng* progress = ProgressMng::GetInstance();
  auto* current = new SetCurrentCombatGraphObjectEffect;
  current->object = shown;
  progress->AddEffect(current);
  auto* play = new PlayCombatSoundEffect;
  play->param = SoundMng::GetInstance()->GetShotResultSound(sound);
  progress->AddEffect(play);
  progress->AddEffect(new ResetLogWindowScrollEffect);
  // Stores table indices rather than handles, and the position after its scatter, so the record
  // repeats what was shown here.
  if (record != nullptr) record->AddCombatResultSet(picture, sound, x, y, destroyed);
}
