/*
 * Looks a sound up by file name and queues an effect carrying its handle for forced play.
 */
#include "media/interface_sound.h"

#include "combat/interface_effects.h"
#include "core/progress_mng.h"
#include "media/sound_mng.h"

void QueueSound(const char* name) {
  auto* effect = new PlayForceSoundEffect;
  effect->param = SoundMng::GetInstance()->FindSound(name);
  ProgressMng::GetInstance()->AddEffect(effect);
}
