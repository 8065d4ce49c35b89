// Music and sound effects: loaded at start-up, one piece of music at a time,
// any number of effects at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/sp.h"

class DelegateBase;

constexpr int kMusicCount = 21;
constexpr int kSoundEffectCount = 13;
// Shot results name their sound by an index from "bom_1.ogg" (0) to
// "se_magic_1_100+3.ogg" (6).
constexpr int kShotResultSoundCount = 7;

// Table positions (0-based) of the pieces and effects other code names.
namespace music {
constexpr int Purisisu = 0, Iberia = 1, Jaruban = 2, Buritisu = 3, MainTheme = 4, Hensei = 5,
              Settei = 6, Win = 7, Hikiwake = 8, GameOver = 9, Roll = 10, RollJan = 11, Rengou = 12,
              Result2b = 13, Loading = 14, EventSilent = 15, EventDark = 16, StaffRoll = 17,
              Densetu = 18, Kaidan = 19, Interval = 20;
}
namespace sound_effect {
constexpr int Bombardment = 0, TypingTick = 1, MineExplosion = 2, Decide = 3, Refusal = 4,
              Hover = 5, Bom1 = 6, Bom4 = 7, Bom8 = 8, Thunder = 9, Magic2 = 10, Barrier = 11,
              Destroyed = 12;
}

class SoundMng {
 public:
  static SoundMng* GetInstance();
  // Loads every file from the base folder's data/sound and queues the
  // loop-point job.
  SoundMng();
  virtual ~SoundMng();

  // Loader job: sets the loop starts once the kit has the files.
  void ApplyLoopPoints();

  void PlayBGM(int handle);        // looped, music volume, replaces the music
  void PlayJingle(int handle);     // once, effect volume, replaces the music
  void PlayResultBGM(int handle);  // looped, effect volume, replaces the music
  void PlaySE(int handle);         // once, effect volume
  void PlayForceSE(int handle);    // restarts; the typing tick obeys the setting
  void PlayCombatSE(int handle);   // restarts
  // Stops the current music (scene changes).
  void StopBGM();

  int GetMusic(int index) const;            // 0 outside the table
  int GetSoundEffect(int index) const;      // 0 outside the table
  int GetShotResultSound(int index) const;  // 0 outside 0 to 6
  // The handle of a music or effect file by its name; 0 when unknown.
  int FindSound(const char* fileName) const;
  // Files (bgm/ or effect/ and the name) that did not load.
  const std::vector<std::string>& GetFailedFiles() const { return failedFiles; }

  // Table file names and loop starts.
  static const char* MusicFile(int index);
  static const char* SoundEffectFile(int index);
  static int64_t MusicLoopStart(int index);  // 0: loops from the beginning

  int musicHandles[kMusicCount] = {};
  int effectHandles[kSoundEffectCount] = {};
  int currentMusic = 0;
  uint8_t loadPending = 0;

 private:
  void ReplaceMusic(int handle, int volume, bool looped);
  int LoadFrom(const char* folder, const char* file);

  std::vector<std::string> failedFiles;
  // The queued loop-point job, told when this manager goes before it runs.
  wp<DelegateBase> loopPointJob;
};
