// Losses and suppression reach a unit through deferred effects, applied once
// the shots are over; meanwhile the pending loss tells whether the unit is
// still effective. Transports share their damage with what they carry.
// Mines: a unit setting one off, and engineers laying and lifting them.
#include <algorithm>

#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "combat/battlefield_effects.h"
#include "combat/interface_effects.h"
#include "combat/log_mng.h"
#include "combat/replay_effects.h"
#include "core/progress_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"

namespace {

// Suppression is capped just short of 100.
constexpr double kMaxSuppression = 99.99;
constexpr double kBeastExtraLoss = 0.01;
constexpr double kExtraLossSuppression = 10.0;
constexpr double kMineSuppression = 10.0;
// A factor on the incoming amount, whereas the two suppression values above are added as they
// stand.
constexpr double kOpenTransportSuppression = 50.0;

// The unit this one carries, or none. A carrier is never a passenger itself,
// so the chain is at most one step long whatever the links say.
Unit* CarriedPassenger(const Unit* unit) {
  if (unit->link == nullptr || unit->IsPassenger()) return nullptr;
  return unit->link->IsPassenger() ? unit->link : nullptr;
}

bool IsClosedTransport(const Unit* unit) {
  return unit->type != nullptr && (unit->type->features & kClosedTransportFeature) != 0;
}

// The loss rate of a single man: 0.1 for a type of ten. A missing type or a count of 0 is taken as
// one man, which makes it the whole unit.
double OneMan(const Unit* unit) {
  const int men = unit->type != nullptr ? unit->type->men : 1;
  return 1.0 / std::max(men, 1);
}

void QueueLossEffect(Unit* unit, double amount) {
  auto* effect = new DealDamageLossRateEffect;
  effect->unit = unit;
  effect->value = amount;
  ProgressMng::GetInstance()->AddDeferredEffect(effect);
}

void QueueSuppressionEffect(Unit* unit, double amount) {
  auto* effect = new DealDamageSuppressionEffect;
  effect->unit = unit;
  effect->value = amount;
  ProgressMng::GetInstance()->AddDeferredEffect(effect);
}

double DrawPercent() {
  return platform::GetRand(9999) / 100.0;
}

}  // namespace

// The loss is queued for later but counted in `pendingLoss` at once, so further shots already see
// a doomed unit as ineffective: a rate of 0.5 with 0.5 pending is enough. A closed transport hands
// the full amount on to its passenger.
void Unit::DealLoss(double amount) {
  QueueLossEffect(this, amount);
  pendingLoss += amount;
  if (IsClosedTransport(this)) {
    if (Unit* passenger = CarriedPassenger(this)) passenger->DealLoss(amount);
  }
  if (lossRate + pendingLoss >= 1) effective = 0;
}

void Unit::AddLoss(double amount) {
  lossRate = std::min(lossRate + amount, 1.0);
  // A unit already marked ineffective dies here even if its summed rate stays below 1. Its removal
  // is deferred as well, so it remains in the lists until that effect runs.
  if (lossRate >= 1 || effective == 0) {
    alive = 0;
    auto* effect = new RegisterRemoveDestroyUnitEffect;
    effect->unit = this;
    ProgressMng::GetInstance()->AddDeferredEffect(effect);
  }
}

void Unit::AddSuppression(double amount) {
  suppression = std::min(suppression + amount, kMaxSuppression);
  if (Unit* passenger = CarriedPassenger(this)) passenger->AddSuppression(amount);
}

// The unit's own suppression waits in the queue, while its passenger's is applied immediately. In
// an open transport an amount of 0.6 gives the passenger 30 suppression and a loss of 0.2.
void Unit::DealSuppression(double amount, int* resultCode) {
  QueueSuppressionEffect(this, amount);
  if (Unit* passenger = CarriedPassenger(this)) {
    if (IsClosedTransport(this)) {
      passenger->AddSuppression(amount);
    } else {
      passenger->AddSuppression(kOpenTransportSuppression * amount);
      passenger->DealLoss(amount / 3);
    }
  }
  double e = GetEntrenchmentFactor() * amount;
  double d = DrawPercent();
  // Each draw that stays below what is left costs one more loss and is then subtracted. Starting
  // from 120, draws of 50, 40 and 60 give two losses: 120 and 70 pass, the remaining 30 does not.
  while (e > d) {
    if (IsBeast()) {
      QueueLossEffect(this, kBeastExtraLoss);
    } else {
      DealLoss(OneMan(this));
      QueueSuppressionEffect(this, kExtraLossSuppression);
      // The caller may pass null. A code of 1 or more is kept, and an unspotted unit does not
      // raise it.
      if (resultCode != nullptr && *resultCode < 1 && static_cast<int>(searchPoint) != 0) {
        *resultCode = 1;
      }
    }
    e -= d;
    d = DrawPercent();
  }
}

void Unit::HitMine() {
  // A beast loses between 0.2 and 1.8, so one mine can destroy it outright; other units lose one
  // man.
  const double loss = IsBeast() ? platform::GetRand(15999) / 10000.0 + 0.2 : OneMan(this);
  DealLoss(loss);
  AddSuppression(kMineSuppression);
  AddMineLogLine(this, hex);
  auto* sound = new PlaySoundEffect;
  sound->param = SoundMng::GetInstance()->GetSoundEffect(sound_effect::MineExplosion);
  ProgressMng::GetInstance()->AddEffect(sound);
}

void Unit::PlaceMine() {
  if (hex == nullptr) return;
  // A negative count is treated as 0, so the difference recorded below is 1, or 0 when the hex
  // already holds kMaxMines.
  const int before = std::max(hex->mines, 0);
  hex->mines = std::min(before + 1, kMaxMines);
  hex->minesKnown[PlayerMng::GetInstance()->side == 1 ? 1 : 0] = 1;
  EndAction();
  auto* record = new RegisterReplayPlaceMine;
  record->hex = hex;
  record->param = hex->mines - before;
  ReplayMng::GetInstance()->Record(record);
}

void Unit::RemoveMine() {
  if (hex == nullptr) return;
  hex->mines = std::max(hex->mines - 1, 0);
  // The side's knowledge of the mines is dropped only with the last one.
  if (hex->mines == 0) hex->minesKnown[PlayerMng::GetInstance()->side == 1 ? 1 : 0] = 0;
  EndAction();
}
