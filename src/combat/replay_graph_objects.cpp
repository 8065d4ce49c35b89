#include "combat/replay_graph_objects.h"

#include <cmath>

#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "combat/combat_graph_objects.h"
#include "combat/interface_effects.h"
#include "combat/log_object.h"
#include "combat/replay_effects.h"
#include "core/progress_mng.h"
#include "flow/replay_combat.h"
#include "flow/replay_map_chip.h"
#include "flow/replay_mng.h"
#include "flow/replay_unit.h"
#include "media/graph_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/battle_windows.h"

namespace {

constexpr double kShotStep = 12.5;
constexpr double kShellStep = 6.25;
constexpr double kCurrentDistance = 250.0;

ReplayCombat* Replayed() {
  return ReplayMng::GetInstance()->combat.Get();
}

template <class Shot>
void DrawShot(const Shot& shot, double scrollX, double scrollY, double originX, double originY) {
  const double scale = shot.boundDouble != nullptr ? *shot.boundDouble : 1.0;
  platform::DrawImageRotated(
      static_cast<int>(shot.x) + static_cast<int>(originX) - static_cast<int>(scrollX),
      static_cast<int>(shot.y) + static_cast<int>(originY) - static_cast<int>(scrollY), scale,
      shot.heading, shot.picture, true);
}

// The target element has gone when the replay's view was rebuilt: the shot
// is then where it is going.
double DistanceToTarget(const Object& shot) {
  const Object* target = shot.targetObject.Get();
  if (target == nullptr) return 0.0;
  return std::hypot(target->x - shot.x, target->y - shot.y);
}

template <class Shot>
void Advance(Shot* shot, double step) {
  shot->x += std::cos(shot->heading) * step;
  shot->y += std::sin(shot->heading) * step;
}

void SnapToTarget(Object* shot) {
  if (const Object* target = shot->targetObject.Get()) {
    shot->x = static_cast<int>(target->x);
    shot->y = static_cast<int>(target->y);
  }
  shot->flag = 1;
}

void QueueSetCurrent(Object* shot) {
  auto* set = new SetCurrentReplayCombatGraphObjectEffect;
  set->object = shot;
  ProgressMng::GetInstance()->AddEffect(set);
}

void HideDestroyed(const CombatResultSet& result) {
  for (Unit* destroyed : result.destroyedUnits) {
    if (destroyed == nullptr) continue;
    if (ReplayUnit* copy = destroyed->GetReplayUnit().Get()) copy->shown = 0;
  }
}

// The stored results come in order, each its picture and sound, then the
// stored lines at the top of the log.
template <class Shot>
void Land(Shot* shot) {
  ProgressMng* progress = ProgressMng::GetInstance();
  auto* remove = new RemoveReplayObjectEffect;
  remove->object = shot;
  progress->AddEffect(remove);
  shot->alive = 0;
  ReplayCombat* combat = Replayed();
  for (const sp<CombatResultSet>& result : shot->resultSets) {
    if (!result) continue;
    const int picture = GraphMng::GetInstance()->GetPicture(result->picture);
    sp<Object> shown(new CombatResultGraphObject(picture, result->x, result->y));
    if (combat != nullptr) {
      combat->AddObject(shown);
      combat->current = shown.Get();
    }
    auto* sound = new PlayCombatSoundEffect;
    sound->param = SoundMng::GetInstance()->GetShotResultSound(result->sound);
    progress->AddEffect(sound);
    HideDestroyed(*result);
  }
  for (const sp<Object>& line : shot->logLines) AddLogLineRef(line);
  if (LogWindow* log = GetLogWindow()) log->LayoutLines();
}

}  // namespace

template <class Shot>
void AimReplayShot(Shot* shot, double fromX, double fromY, Object* target) {
  shot->x = fromX;
  shot->y = fromY;
  shot->targetObject = ObserveOwned(target);
  if (target == nullptr) return;
  shot->heading = std::atan2(target->y - fromY, target->x - fromX);
  shot->flightDistance = std::hypot(target->x - fromX, target->y - fromY);
}

template void AimReplayShot(ReplayCombatGraphObject*, double, double, Object*);
template void AimReplayShot(ReplayBombardmentGraphObject*, double, double, Object*);

void ReplayCombatGraphObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  DrawShot(*this, scrollX, scrollY, originX, originY);
}

void ReplayCombatGraphObject::Update() {
  if (alive == 0) return;  // landed; leaves the list with this frame's queue
  ReplayCombat* combat = Replayed();
  const double before = DistanceToTarget(*this);
  Object* current = combat != nullptr ? combat->current.Get() : nullptr;
  if (current != nullptr && current != this) return;
  if (flag == 0) Advance(this, kShotStep);
  if (targetObject.Get() == nullptr || DistanceToTarget(*this) > before) SnapToTarget(this);
  if (before < kCurrentDistance && current == nullptr) {
    QueueSetCurrent(this);
    const Object* target = targetObject.Get();
    const ReplayMapChip* chip = target != nullptr ? target->replayChip : nullptr;
    if (chip != nullptr && chip->mapChip != nullptr) chip->mapChip->CenterMapView();
  }
  if (flag != 0 && current == this) Land(this);
}

void ReplayBombardmentGraphObject::Draw(double scrollX, double scrollY, double originX,
                                        double originY) {
  DrawShot(*this, scrollX, scrollY, originX, originY);
}

void ReplayBombardmentGraphObject::Update() {
  if (alive == 0) return;
  const double before = DistanceToTarget(*this);
  Advance(this, kShellStep);
  if (targetObject.Get() != nullptr && DistanceToTarget(*this) <= before) return;
  QueueSetCurrent(this);
  Land(this);
}
