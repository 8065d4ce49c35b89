/*
 * Moves and draws shots and shows their results. Aimed shots fly together until one comes near its
 * target and takes the combat manager's current slot; the others then stand still until it has
 * landed and the slot is free. Bombardment shells ignore the slot while falling. On landing, an
 * object queues its own removal, marks itself dead and runs its damage step. Result pictures count
 * frames and, in live play, empty the slot when they end.
 */
#include "combat/combat_graph_objects.h"

#include <cmath>

#include "battlefield/map_chip.h"
#include "combat/combat_effect.h"
#include "combat/combat_mng.h"
#include "combat/interface_effects.h"
#include "combat/replay_effects.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "flow/replay_mng.h"
#include "ui/map_chip_object.h"

namespace {

// Closer than this a shot of an unknown speed counts as on its target.
constexpr double kOnTarget = 1e-6;

void QueueRemoval(Object* object) {
  // The object is not removed on the spot, since this is called from its own Update. Callers set
  // alive to 0 so that it neither moves nor lands again before the removal runs.
  auto* removal = new RemoveObjectEffect;
  removal->object = object;
  CombatMng::GetInstance()->landedEffects.push_back(sp<Effect>(removal));
}

bool IsCurrent(const Object* object) {
  return CombatMng::GetInstance()->currentGraphObject.Get() == object;
}

void DrawAt(const Object* object, double scale, double angle, double scrollX, double scrollY,
            double originX, double originY) {
  const int x = static_cast<int>(object->x) + static_cast<int>(originX) - static_cast<int>(scrollX);
  const int y = static_cast<int>(object->y) + static_cast<int>(originY) - static_cast<int>(scrollY);
  platform::DrawImageRotated(x, y, scale, angle, object->picture, true);
}

}  // namespace

double HexElementX(const MapChip* hex) {
  if (hex == nullptr) return 0;
  // The drawn map cell gives the position when there is one; otherwise it is computed from column
  // and row. A null hex gives 0.
  if (const MapChipObject* cell = hex->GetMapChipObject()) return cell->x;
  return HexCentreX(static_cast<int>(hex->column), static_cast<int>(hex->row));
}

double HexElementY(const MapChip* hex) {
  if (hex == nullptr) return 0;
  if (const MapChipObject* cell = hex->GetMapChipObject()) return cell->y;
  return HexCentreY(static_cast<int>(hex->row));
}

double ShotStep(int shotSpeed, double distance) {
  // The range check also guards the three-entry table against an index outside it.
  if (shotSpeed < 0 || shotSpeed > 2) return distance;
  return kShotSteps[shotSpeed];
}

CombatGraphObject::CombatGraphObject() {
  rate = 1.0;
}

CombatGraphObject::~CombatGraphObject() {
  if (turned_.image > 0) platform::DeleteImage(turned_.image);
}

void CombatGraphObject::Aim(double startX, double startY, double newHeading, MapChip* hex) {
  x = startX;
  y = startY;
  heading = newHeading;
  // The position is copied now, so the shot keeps flying to the same point even if the hex goes
  // away.
  aim.x = HexElementX(hex);
  aim.y = HexElementY(hex);
  aim.hex = hex;
  if (hex != nullptr) {
    if (MapChipObject* cell = hex->GetMapChipObject()) targetObject = ObserveOwned<Object>(cell);
  }
  mapChip = hex;
  // Must come last, as it measures between the start and aim set above.
  flightDistance = DistanceToTarget();
}

double CombatGraphObject::DistanceToTarget() const {
  return std::hypot(aim.x - x, aim.y - y);
}

void CombatGraphObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  // The turned picture is rebuilt only when picture, scale or heading differs from what it was
  // made with. These are stored even if making it fails, so a failure is not retried each frame;
  // the slower rotated drawing below takes over.
  if (turned_.picture != picture || turned_.scale != rate || turned_.heading != heading) {
    if (turned_.image > 0) platform::DeleteImage(turned_.image);
    turned_ = Turned{};
    turned_.picture = picture;
    turned_.scale = rate;
    turned_.heading = heading;
    turned_.image =
        platform::MakeRotatedImage(picture, rate, heading, &turned_.offsetX, &turned_.offsetY);
  }
  if (turned_.image <= 0) {
    DrawAt(this, rate, heading, scrollX, scrollY, originX, originY);
    return;
  }
  const int x = static_cast<int>(this->x) + static_cast<int>(originX) - static_cast<int>(scrollX);
  const int y = static_cast<int>(this->y) + static_cast<int>(originY) - static_cast<int>(scrollY);
  platform::DrawImage(x + turned_.offsetX, y + turned_.offsetY, turned_.image, true);
}

void CombatGraphObject::Update() {
  if (alive == 0) return;
  CombatMng* combats = CombatMng::GetInstance();
  const double d0 = DistanceToTarget();
  // While another shot holds the slot this one freezes in place, so landings play out one at a
  // time.
  if (combats->currentGraphObject && !IsCurrent(this)) return;
  const int speed = GameSettingMng::GetInstance()->shotSpeed;
  const double step = ShotStep(speed, d0);
  if (flag == 0) {
    x += std::cos(heading) * step;
    y += std::sin(heading) * step;
  }
  const double d1 = DistanceToTarget();
  // Passed the target; or no step gets it nearer (a shot aimed at its own
  // position); or an unknown speed put it right on the target.
  const bool onTarget = (speed < 0 || speed > 2) && d1 <= kOnTarget;
  // Distance growing means the target was passed: at 12.5 a step, a shot 10 pixels short goes 2.5
  // past, still nearer, and the next step takes it to 15, which counts as arrival. It is then put
  // back on the target.
  if (flag == 0 && (d1 > d0 || d1 == d0 || onTarget)) {
    x = static_cast<int>(aim.x);
    y = static_cast<int>(aim.y);
    flag = 1;
  }
  // Uses the distance before this step. A shot that arrives while still farther off than this
  // keeps its arrived flag and takes the slot on a later update.
  if (d0 < kCurrentShotDistance && !combats->currentGraphObject) {
    combats->currentGraphObject = ObserveOwned<Object>(this);
    if (MapChip* hex = aim.hex) hex->CenterMapView();
    QueueCombatSoundEffect(value);
  }
  // An arrived shot waits here until it is the current one. The slot is emptied before Resolve,
  // because clearing it afterwards would also wipe anything Resolve stored there.
  if (flag != 0 && IsCurrent(this)) {
    QueueRemoval(this);
    alive = 0;
    combats->currentGraphObject = wp<Object>();
    if (combatEffect) combatEffect->Resolve();
  }
}

void BombardmentGraphObject::Update() {
  if (alive == 0) return;
  const double d0 = DistanceToTarget();
  x += std::cos(heading) * kShellStep;
  y += std::sin(heading) * kShellStep;
  const double d1 = DistanceToTarget();
  // Lands on the first step that brings it no nearer, so it may sink a little past the point: from
  // 4 pixels short it goes 2.25 past, then 8.5, and lands.
  if (d1 < d0) return;
  CombatMng* combats = CombatMng::GetInstance();
  QueueRemoval(this);
  alive = 0;
  combats->currentGraphObject = wp<Object>();
  if (combatEffect) combatEffect->Resolve();
  QueueCombatSoundEffect(value);
}

CombatResultGraphObject::CombatResultGraphObject(int picture, double x, double y) {
  this->picture = picture;
  this->x = x;
  this->y = y;
  value = 0;
}

void CombatResultGraphObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  DrawAt(this, 1.0, 0.0, scrollX, scrollY, originX, originY);
}

void CombatResultGraphObject::Update() {
  // The count starts at 0 and rises after the test, so with a setting of 30 the picture ends on
  // its 32nd update. Testing alive keeps the removal from being queued twice.
  if (alive != 0 && value > GameSettingMng::GetInstance()->resultFrames) {
    ReplayMng* replay = ReplayMng::GetInstance();
    // The replay tracks its picture in its own combat, so that pointer is cleared; in live play
    // the current slot is freed and the waiting shots move on.
    if (replay->active != 0) {
      auto* removal = new RemoveReplayObjectEffect;
      removal->object = this;
      ProgressMng::GetInstance()->AddEffect(removal);
      alive = 0;
      if (replay->combat) replay->combat->current = nullptr;
    } else {
      QueueRemoval(this);
      alive = 0;
      CombatMng::GetInstance()->currentGraphObject = wp<Object>();
    }
  }
  ++value;
}
