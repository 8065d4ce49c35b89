/*
 * Flies replayed shots and shells over the map and plays out their stored results. Aim fixes the
 * heading once, Update then moves the shot until its distance to the target grows, and Land shows
 * the results and log lines. Aimed shots share the combat's current pointer: one asks for it when
 * near, lands only while holding it, and stands still while it names something else. Shells do not
 * wait for it.
 */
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

// Replayed shots fly at the fast speed whatever the setting.
constexpr double kShotStep = kShotSteps[0];

ReplayCombat* Replayed() {
  return ReplayMng::GetInstance()->combat.Get();
}

void HideDestroyed(const CombatResultSet& result) {
  for (Unit* destroyed : result.destroyedUnits) {
    if (destroyed == nullptr) continue;
    if (ReplayUnit* copy = destroyed->GetReplayUnit().Get()) copy->shown = 0;
  }
}

}  // namespace

void ReplayShotObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  const double scale = boundDouble != nullptr ? *boundDouble : 1.0;
  platform::DrawImageRotated(
      static_cast<int>(x) + static_cast<int>(originX) - static_cast<int>(scrollX),
      static_cast<int>(y) + static_cast<int>(originY) - static_cast<int>(scrollY), scale, heading,
      picture, true);
}

// A target 30 away in x and 40 in y gives a distance of 50, and a step of 10 then moves 6 and 8.
// Without a target the heading stays as it was.
void ReplayShotObject::Aim(double fromX, double fromY, Object* target) {
  x = fromX;
  y = fromY;
  targetObject = ObserveOwned(target);
  if (target == nullptr) return;
  heading = std::atan2(target->y - fromY, target->x - fromX);
  flightDistance = std::hypot(target->x - fromX, target->y - fromY);
}

double ReplayShotObject::DistanceToTarget() const {
  const Object* target = targetObject.Get();
  if (target == nullptr) return 0.0;
  return std::hypot(target->x - x, target->y - y);
}

void ReplayShotObject::Advance(double step) {
  x += std::cos(heading) * step;
  y += std::sin(heading) * step;
}

void ReplayShotObject::SnapToTarget() {
  if (const Object* target = targetObject.Get()) {
    x = static_cast<int>(target->x);
    y = static_cast<int>(target->y);
  }
  // Set even when the target is gone, so the shot stops moving and can land where it is.
  flag = 1;
}

void ReplayShotObject::QueueSetCurrent() {
  auto* set = new SetCurrentReplayCombatGraphObjectEffect;
  set->object = this;
  ProgressMng::GetInstance()->AddEffect(set);
}

// The stored results come in order, each its picture and sound, then the
// stored lines at the top of the log.
void ReplayShotObject::Land() {
  ProgressMng* progress = ProgressMng::GetInstance();
  auto* remove = new RemoveReplayObjectEffect;
  remove->object = this;
  progress->AddEffect(remove);
  // Keeps a further Update from landing the shot a second time before the queued removal runs.
  alive = 0;
  ReplayCombat* combat = Replayed();
  for (const sp<CombatResultSet>& result : resultSets) {
    if (!result) continue;
    const int shownPicture = GraphMng::GetInstance()->GetPicture(result->picture);
    sp<Object> shown(new CombatResultGraphObject(shownPicture, result->x, result->y));
    if (combat != nullptr) {
      combat->AddObject(shown);
      // Aimed shots now wait on the result picture; with several results the last one shown keeps
      // this place.
      combat->current = shown.Get();
    }
    auto* sound = new PlayCombatSoundEffect;
    sound->param = SoundMng::GetInstance()->GetShotResultSound(result->sound);
    progress->AddEffect(sound);
    HideDestroyed(*result);
  }
  // Each line goes on top, so the last stored one ends up newest.
  for (const sp<Object>& line : logLines) AddLogLineRef(line);
  if (LogWindow* log = GetLogWindow()) log->LayoutLines();
}

void ReplayCombatGraphObject::Update() {
  if (alive == 0) return;  // landed; leaves the list with this frame's queue
  ReplayCombat* combat = Replayed();
  const double before = DistanceToTarget();
  Object* current = combat != nullptr ? combat->current.Get() : nullptr;
  if (current != nullptr && current != this) return;
  if (flag == 0) Advance(kShotStep);
  // Past the target the distance grows: with 4 left, a step of 10 ends 6 beyond, and 6 > 4 snaps.
  // With 6 left it ends 4 beyond and snaps one step later.
  if (targetObject.Get() == nullptr || DistanceToTarget() > before) SnapToTarget();
  if (before < kCurrentShotDistance && current == nullptr) {
    QueueSetCurrent();
    const Object* target = targetObject.Get();
    const ReplayMapChip* chip = target != nullptr ? target->replayChip : nullptr;
    if (chip != nullptr && chip->mapChip != nullptr) chip->mapChip->CenterMapView();
  }
  // current was read before the request above, so a shot lands in a later Update than the one that
  // first asks.
  if (flag != 0 && current == this) Land();
}

void ReplayBombardmentGraphObject::Update() {
  if (alive == 0) return;
  const double before = DistanceToTarget();
  Advance(kShellStep);
  // The shell is not snapped: it lands where it passed the target, and the results have their own
  // positions.
  if (targetObject.Get() != nullptr && DistanceToTarget() <= before) return;
  QueueSetCurrent();
  Land();
}
