/*
 * Loads music and effects from two fixed tables at construction and plays them by platform handle.
 * Callers turn a table position or file name into a handle and pass it to a Play method. Music
 * goes through ReplaceMusic, which tracks one current piece, while effects leave that piece alone.
 * Loop starts are set later by a job queued with the loading manager, and loadPending records
 * whether this object still owes that manager a lowered count.
 */
#include "media/sound_mng.h"

#include <cstdio>
#include <cstring>

#include "core/delegate.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "platform/platform.h"

namespace {

struct MusicEntry {
  const char* file;
  int64_t loopStart;  // the number after "+" in the name; 0 for none
};

// Row order must match the positions in namespace music. The loop start is a separate value that
// is not parsed from the name, so both have to be changed together.
constexpr MusicEntry kMusic[kMusicCount] = {
    {"k_purisisu.ogg", 0},
    {"k_iberia_+4792752.ogg", 4792752},
    {"k_jaruban_+3082714.ogg", 3082714},
    {"k_buritisu.ogg", 0},
    {"k_mainTheme.ogg", 0},
    {"k_hensei_+1217627.ogg", 1217627},
    {"k_settei_+384873.ogg", 384873},
    {"k_win.ogg", 0},
    {"k_hikiwake_2.ogg", 0},
    {"k_gameOver_2.ogg", 0},
    {"k_roll_+90955.ogg", 90955},
    {"k_roll_jan.ogg", 0},
    {"k_rengou_+395664.ogg", 395664},
    {"result_2b_lp+507670.ogg", 507670},
    {"k_loading_+2490353.ogg", 2490353},
    {"k_event_silent+113806.ogg", 113806},
    {"k_event_dark.ogg", 0},
    {"k_staffRoll_+1411200.ogg", 1411200},
    {"k_densetu.ogg", 0},
    {"k_kaidan_+391999.ogg", 391999},
    {"k_interval_+395664.ogg", 395664},
};

// Positions follow namespace sound_effect, and the last seven rows must stay together because
// GetShotResultSound counts on from Bom1.
constexpr const char* kEffects[kSoundEffectCount] = {
    "se_magic_3.ogg",
    "miss_04a_50+6.ogg",
    "se_magic_4.ogg",
    "se_perc_05_50-3.ogg",
    "se_perc_01_50-6.ogg",
    "se_perc_04_50+3.ogg",
    "bom_1.ogg",
    "bom_4.ogg",
    "bom_8.ogg",
    "se_thunder_02_100+3.ogg",
    "se_magic_2.ogg",
    "baria_01_100+3.ogg",
    "se_magic_1_100+3.ogg",
};

}  // namespace

SoundMng* SoundMng::GetInstance() {
  static SoundMng instance;
  return &instance;
}

SoundMng::SoundMng() {
  // Storage is chosen before each group of loads: stream mode for the music, memory mode for the
  // effects.
  platform::SetSoundStorage(platform::SoundStorage::Stream);
  for (int i = 0; i < kMusicCount; ++i) musicHandles[i] = LoadFrom("bgm", kMusic[i].file);
  platform::SetSoundStorage(platform::SoundStorage::Memory);
  for (int i = 0; i < kSoundEffectCount; ++i) effectHandles[i] = LoadFrom("effect", kEffects[i]);
  // LoadFrom can leave the current directory inside data/sound, so the base folder is restored
  // after the last load.
  ChangeToBaseDirectory();
  LoadingMng* loading = LoadingMng::GetInstance();
  loading->RaisePending();
  sp<DelegateBase> job(Delegate<SoundMng>::Create(this, &SoundMng::ApplyLoopPoints));
  // Only a weak reference is kept, enough for the destructor to reach a job that still exists.
  loopPointJob = job;
  loading->AddDelegate(job);
  loadPending = 1;
}

// A manager that goes before its job ran takes the job's pointer to it and
// its share of the pending count along, so the loader neither calls a dead
// object nor waits for it for good.
SoundMng::~SoundMng() {
  if (sp<DelegateBase> job = loopPointJob.Lock()) {
    static_cast<Delegate<SoundMng>*>(job.Get())->object = nullptr;
  }
  LoadingMng* loading = LoadingMng::GetInstance();
  // ApplyLoopPoints clears loadPending when it lowers the count, so this share is given back once,
  // either by the job or here.
  if (loadPending != 0 && loading->pendingCount > 0) loading->LowerPending();
  loadPending = 0;
}

// A file that does not load keeps the failure handle (playing it does
// nothing) and is logged so that missing data shows at start-up.
int SoundMng::LoadFrom(const char* folder, const char* file) {
  ChangeToBaseDirectory();
  std::string path = std::string("data/sound/") + folder;
  int handle = -1;
  if (platform::SetCurrentDir(path.c_str())) handle = platform::LoadSound(file);
  // Zero counts as a failure too; -1 remains when the folder cannot be entered.
  if (handle <= 0) {
    std::string name = std::string(folder) + "/" + file;
    std::fprintf(stderr, "sound not loaded: data/sound/%s\n", name.c_str());
    failedFiles.push_back(name);
  }
  return handle;
}

void SoundMng::ApplyLoopPoints() {
  if (loadPending == 0) return;
  loadPending = 0;
  LoadingMng::GetInstance()->LowerPending();
  for (int i = 0; i < kMusicCount; ++i) {
    if (kMusic[i].loopStart > 0) platform::SetSoundLoopStart(musicHandles[i], kMusic[i].loopStart);
  }
}

void SoundMng::ReplaceMusic(int handle, int volume, bool looped) {
  // Even the same handle is stopped and started again; 0 means that no music is current.
  if (currentMusic != 0) platform::StopSound(currentMusic);
  currentMusic = handle;
  platform::SetSoundVolume(handle, volume);
  platform::PlaySound(handle, looped, true);
}

void SoundMng::PlayBGM(int handle) {
  ReplaceMusic(handle, GameSettingMng::GetInstance()->musicVolume, true);
}

void SoundMng::PlayJingle(int handle) {
  ReplaceMusic(handle, GameSettingMng::GetInstance()->effectVolume, false);
}

void SoundMng::PlayResultBGM(int handle) {
  ReplaceMusic(handle, GameSettingMng::GetInstance()->effectVolume, true);
}

void SoundMng::PlaySE(int handle) {
  platform::SetSoundVolume(handle, GameSettingMng::GetInstance()->effectVolume);
  platform::PlaySound(handle, false, true);
}

void SoundMng::PlayForceSE(int handle) {
  // The setting mutes just the typing tick; other handles go on to be restarted.
  if (GameSettingMng::GetInstance()->messageSound == 0 &&
      handle == effectHandles[sound_effect::TypingTick]) {
    return;
  }
  PlayCombatSE(handle);
}

void SoundMng::PlayCombatSE(int handle) {
  if (platform::IsSoundPlaying(handle)) platform::StopSound(handle);
  PlaySE(handle);
}

void SoundMng::StopBGM() {
  if (currentMusic != 0) platform::StopSound(currentMusic);
  currentMusic = 0;
}

int SoundMng::GetMusic(int index) const {
  return index >= 0 && index < kMusicCount ? musicHandles[index] : 0;
}

int SoundMng::GetSoundEffect(int index) const {
  return index >= 0 && index < kSoundEffectCount ? effectHandles[index] : 0;
}

int SoundMng::GetShotResultSound(int index) const {
  if (index < 0 || index >= kShotResultSoundCount) return 0;
  // Index 0 gives position 6 and index 6 gives position 12, the last effect.
  return effectHandles[sound_effect::Bom1 + index];
}

// Names must match exactly, without the folder. A listed file that did not load returns its stored
// failure handle, which can be -1, so 0 is not the only result without a sound.
int SoundMng::FindSound(const char* fileName) const {
  for (int i = 0; i < kMusicCount; ++i) {
    if (std::strcmp(kMusic[i].file, fileName) == 0) return musicHandles[i];
  }
  for (int i = 0; i < kSoundEffectCount; ++i) {
    if (std::strcmp(kEffects[i], fileName) == 0) return effectHandles[i];
  }
  return 0;
}

const char* SoundMng::MusicFile(int index) {
  return index >= 0 && index < kMusicCount ? kMusic[index].file : "";
}

const char* SoundMng::SoundEffectFile(int index) {
  return index >= 0 && index < kSoundEffectCount ? kEffects[index] : "";
}

// Reads the table, not the platform, so the answer does not depend on ApplyLoopPoints having run;
// an index out of range also gives 0.
int64_t SoundMng::MusicLoopStart(int index) {
  return index >= 0 && index < kMusicCount ? kMusic[index].loopStart : 0;
}
