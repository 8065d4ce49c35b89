/*
 * Waits until live and replayed shots are gone, then compares the panel's newest line with the one
 * remembered from the last settled moment and unmarks from there.
 */
#include "combat/log_mng.h"

#include "combat/combat_mng.h"
#include "flow/replay_combat.h"
#include "flow/replay_mng.h"
#include "ui/battle_windows.h"
#include "ui/object.h"
#include "ui/window_mng.h"

LogMng* LogMng::GetInstance() {
  static LogMng instance;
  return &instance;
}

LogMng::~LogMng() = default;

void LogMng::Update() {
  if (CombatMng::GetInstance()->HasShotObjects()) return;
  const sp<ReplayCombat>& replayed = ReplayMng::GetInstance()->combat;
  if (replayed && !replayed->objects.empty()) return;
  auto* log = dynamic_cast<LogWindow*>(WindowMng::GetInstance()->logWindow);
  if (log == nullptr || log->lines.empty()) return;
  const sp<Object>& newest = log->lines.front();
  if (newest.Get() == lastNewest.Get()) return;
  // With nothing remembered, as on the first settle, no mark is cleared.
  if (Object* settled = lastNewest.Get()) log->ClearMarksFrom(settled);
  lastNewest = newest;
}
