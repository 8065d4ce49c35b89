/*
 * Runs SoundMng on a folder of small fixture sounds and judges it by the mixed samples and the
 * platform's playing state. SetUp fills the folder and each test calls Load itself, so it can
 * remove files first. Creating a manager queues one loop-point job with LoadingMng, which its
 * Update runs; TearDown calls Update so that no job is left for the next test. Time is counted in
 * mixed seconds: Mix moves playback on, and many checks rest on blip.ogg lasting 0.2 s.
 */
#include "media/sound_mng.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "media_fixture.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// Converts seconds to frames, so it has to agree with the rate at which MixForTest produces
// output.
constexpr int kRate = 44100;

// RMS of the left channel between two times (seconds) of mixed output.
double Rms(const std::vector<int16_t>& s, double from, double to) {
  // Squares of 16-bit samples reach about 1.07e9, so a few of them would overflow an int; the sum
  // is kept in double.
  double sum = 0;
  // The span must lie within the mixed output and hold at least one frame, since the sum is
  // divided by b - a.
  size_t a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(to * kRate);
  // Left and right samples alternate, so frame i has its left sample at 2 * i.
  for (size_t i = a; i < b; ++i) sum += double(s[2 * i]) * s[2 * i];
  return std::sqrt(sum / double(b - a));
}

std::vector<int16_t> Mix(double seconds) {
  // Two values per frame: 0.5 s is 22050 frames and 44100 values. The mixer is given the frame
  // count, hence the division by 2 below.
  std::vector<int16_t> out(static_cast<size_t>(seconds * kRate) * 2);
  platform::MixForTest(out.data(), static_cast<int>(out.size() / 2));
  return out;
}

class SoundMngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    // The names come from SoundMng itself, so the folder follows its tables. Only the Roll music
    // gets the longer file with a loop start.
    for (int i = 0; i < kMusicCount; ++i) {
      std::string name = SoundMng::MusicFile(i);
      const char* fixture = i == music::Roll ? "loopmark.ogg" : "blip.ogg";
      base.CopySource(std::string("tests/media/fixtures/") + fixture, "data/sound/bgm/" + name);
    }
    for (int i = 0; i < kSoundEffectCount; ++i) {
      base.CopySource("tests/media/fixtures/blip.ogg",
                      std::string("data/sound/effect/") + SoundMng::SoundEffectFile(i));
    }
    // The settings object is shared and some tests change these values, so they are set again for
    // every test.
    settings->musicVolume = 200;
    settings->effectVolume = 200;
    settings->messageSound = 1;
  }
  void TearDown() override {
    // Some tests destroy the manager themselves. Where it still exists, its sounds are stopped,
    // because looped music would otherwise run on into the next test's mix.
    if (sounds) {
      for (int h : sounds->musicHandles) platform::StopSound(h);
      for (int h : sounds->effectHandles) platform::StopSound(h);
    }
    LoadingMng::GetInstance()->Update();  // lets the loop-point job finish
  }
  void Load() {
    // The base folder is switched only while the manager is built; playing works afterwards
    // without the scope.
    mediatest::BaseDirectoryScope scope(base.path());
    sounds = std::make_unique<SoundMng>();
  }

  mediatest::TempBase base;
  GameSettingMng* settings = GameSettingMng::GetInstance();
  // Declared after `base`, so it is destroyed first and the manager is gone before its folder is
  // deleted.
  std::unique_ptr<SoundMng> sounds;
};

TEST_F(SoundMngTest, LoopStartsAreSetByTheLoaderJobAndLoopedMusicRestartsThere) {
  LoadingMng* loading = LoadingMng::GetInstance();
  // The loader is shared, so the count is compared with its earlier value and not with zero.
  const int before = loading->pendingCount;
  Load();
  EXPECT_TRUE(sounds->GetFailedFiles().empty());
  for (int h : sounds->musicHandles) EXPECT_GT(h, 0);
  for (int h : sounds->effectHandles) EXPECT_GT(h, 0);
  // One job covers all the music, however many files there are.
  EXPECT_EQ(loading->pendingCount, before + 1);
  EXPECT_EQ(sounds->loadPending, 1);
  loading->Update();
  EXPECT_EQ(loading->pendingCount, before);
  EXPECT_EQ(sounds->loadPending, 0);
  sounds->ApplyLoopPoints();  // a finished job does nothing again
  EXPECT_EQ(loading->pendingCount, before);

  // loopmark.ogg: silence up to the loop start, then a tone to the end at
  // 2.5 s; looping from the loop start keeps the tone going.
  const int roll = sounds->GetMusic(music::Roll);
  sounds->PlayBGM(roll);
  // Mixes one second past the end of the file, so the output contains the jump back to the loop
  // start.
  std::vector<int16_t> out = Mix(3.5);
  EXPECT_LT(Rms(out, 0.2, 2.0), 300);
  EXPECT_GT(Rms(out, 2.1, 2.45), 5000);
  EXPECT_GT(Rms(out, 2.55, 3.4), 5000);

  // From the beginning the silence would come back.
  platform::SetSoundLoopStart(roll, 0);
  sounds->PlayBGM(roll);
  out = Mix(3.5);
  // With the loop start at 0, the jump at 2.5 s lands in the opening silence, which fills this
  // span. It shows that the tone heard above came from the loop point.
  EXPECT_LT(Rms(out, 2.6, 3.4), 300);
}

TEST_F(SoundMngTest, AManagerGoneBeforeItsJobLeavesTheLoaderNothingToWaitFor) {
  LoadingMng* loading = LoadingMng::GetInstance();
  const int before = loading->pendingCount;
  Load();
  sounds.reset();
  // The destructor has to take back its pending count, or the loader would go on waiting for a job
  // that has no manager.
  EXPECT_EQ(loading->pendingCount, before);
  loading->Update();  // the job no longer reaches the dead manager
  EXPECT_EQ(loading->pendingCount, before);
}

TEST_F(SoundMngTest, MissingFilesAreListedAndStaySilent) {
  // Removed after SetUp has written them and before Load, because the manager notes failures while
  // it is being built.
  std::remove((base.path() + "/data/sound/effect/bom_4.ogg").c_str());
  std::remove((base.path() + "/data/sound/bgm/k_win.ogg").c_str());
  Load();
  // Music is listed before effects, each with its subfolder.
  EXPECT_EQ(sounds->GetFailedFiles(),
            (std::vector<std::string>{"bgm/k_win.ogg", "effect/bom_4.ogg"}));
  EXPECT_EQ(sounds->GetSoundEffect(sound_effect::Bom4), -1);
  // Playing the failure handle -1 must be harmless and add nothing to the mix.
  sounds->PlaySE(sounds->GetSoundEffect(sound_effect::Bom4));
  sounds->PlayJingle(sounds->GetMusic(music::Win));
  EXPECT_LT(Rms(Mix(0.1), 0, 0.1), 1);
}

TEST_F(SoundMngTest, AJingleStopsTheMusicAndThenNothingPlays) {
  Load();
  const int army = sounds->GetMusic(music::Purisisu);
  const int jingle = sounds->GetMusic(music::Win);
  sounds->PlayBGM(army);
  Mix(0.5);  // looped: still playing after its 0.2 s
  EXPECT_TRUE(platform::IsSoundPlaying(army));
  sounds->PlayJingle(jingle);
  EXPECT_FALSE(platform::IsSoundPlaying(army));
  EXPECT_TRUE(platform::IsSoundPlaying(jingle));
  // The jingle also takes over as the current music.
  EXPECT_EQ(sounds->currentMusic, jingle);
  std::vector<int16_t> out = Mix(0.5);
  EXPECT_GT(Rms(out, 0.02, 0.18), 5000);
  // Silence after 0.2 s shows both that the jingle does not loop and that the stopped music does
  // not come back.
  EXPECT_LT(Rms(out, 0.25, 0.5), 1);  // played once
  EXPECT_FALSE(platform::IsSoundPlaying(jingle));
  EXPECT_FALSE(platform::IsSoundPlaying(army));
}

TEST_F(SoundMngTest, MusicTakesTheMusicVolumeAndTheRestTheEffectVolume) {
  Load();
  // The volumes are set to opposite extremes, so being heard or not tells which setting a method
  // uses. Jingle and result music are music files but follow the effect volume.
  settings->musicVolume = 255;
  settings->effectVolume = 0;
  struct Case {
    void (SoundMng::*play)(int);
    int handle;
    bool heard;
  } cases[] = {
      {&SoundMng::PlayBGM, sounds->GetMusic(music::MainTheme), true},
      {&SoundMng::PlayJingle, sounds->GetMusic(music::Win), false},
      {&SoundMng::PlayResultBGM, sounds->GetMusic(music::Roll), false},
      {&SoundMng::PlaySE, sounds->GetSoundEffect(sound_effect::Decide), false},
  };
  for (const Case& c : cases) {
    (sounds.get()->*c.play)(c.handle);
    // A volume of 0 must still start the sound; it is silent, not skipped.
    EXPECT_TRUE(platform::IsSoundPlaying(c.handle));
    EXPECT_EQ(Rms(Mix(0.1), 0.01, 0.09) > 1000, c.heard) << c.handle;
    // Stopped so that the next case's mix holds only its own sound.
    platform::StopSound(c.handle);
  }
}

TEST_F(SoundMngTest, MessageSoundOffMutesOnlyTheTypingTick) {
  Load();
  const int tick = sounds->GetSoundEffect(sound_effect::TypingTick);
  const int decide = sounds->GetSoundEffect(sound_effect::Decide);
  // PlayForceSE checks this setting for the typing tick alone; the decide sound plays through the
  // same method regardless.
  settings->messageSound = 0;
  sounds->PlayForceSE(tick);
  sounds->PlayForceSE(decide);
  EXPECT_FALSE(platform::IsSoundPlaying(tick));
  EXPECT_TRUE(platform::IsSoundPlaying(decide));
  settings->messageSound = 1;
  sounds->PlayForceSE(tick);
  EXPECT_TRUE(platform::IsSoundPlaying(tick));
}

TEST_F(SoundMngTest, ForceAndCombatSoundsRestartInsteadOfEnding) {
  Load();
  for (auto play : {&SoundMng::PlayForceSE, &SoundMng::PlayCombatSE}) {
    const int shot = sounds->GetShotResultSound(0);
    (sounds.get()->*play)(shot);
    Mix(0.15);
    (sounds.get()->*play)(shot);  // 0.2 s long: ends at 0.35 s only if restarted
    Mix(0.15);
    EXPECT_TRUE(platform::IsSoundPlaying(shot));
    // At 0.4 s the restarted sound is over as well, so the second method starts with nothing
    // playing.
    Mix(0.1);
    EXPECT_FALSE(platform::IsSoundPlaying(shot));
  }
}

TEST_F(SoundMngTest, ShotResultIndicesAndNamesFindTheirSounds) {
  Load();
  EXPECT_EQ(sounds->GetShotResultSound(0), sounds->FindSound("bom_1.ogg"));
  EXPECT_EQ(sounds->GetShotResultSound(6), sounds->FindSound("se_magic_1_100+3.ogg"));
  // Valid indices are 0 to 6. Anything outside gives 0, unlike the -1 of a file that failed to
  // load.
  for (int index : {-1, 7, 1000}) EXPECT_EQ(sounds->GetShotResultSound(index), 0) << index;
  // The search by name covers music as well as effects.
  EXPECT_EQ(sounds->FindSound("k_mainTheme.ogg"), sounds->GetMusic(music::MainTheme));
  EXPECT_EQ(sounds->FindSound("nothing.ogg"), 0);
}

}  // namespace

namespace {

// Open files of this process whose real path lies under the folder.
int OpenFilesUnder(const std::string& folder) {
  char real[PATH_MAX];
  // The links in /proc/self/fd show resolved paths, so the folder has to be resolved too in case
  // the temporary folder is reached through a symbolic link. The result -1 for a failure matches
  // neither expected count.
  if (realpath(folder.c_str(), real) == nullptr) return -1;
  // The closing slash keeps a sibling folder whose name merely begins the same from matching.
  const std::string prefix = std::string(real) + "/";
  int n = 0;
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  while (dirent* entry = readdir(fds)) {
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    char target[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    // "." and ".." are not links, so readlink fails on them and they are skipped.
    if (length <= 0) continue;
    // readlink adds no terminator; one byte of the buffer was held back for it.
    target[length] = '\0';
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (std::string(target).rfind(prefix, 0) == 0) ++n;
  }
  closedir(fds);
  return n;
}

}  // namespace

// Music is streamed from its files while it plays, so each file stays open;
// the sound effects are decoded into memory and their files closed.
TEST_F(SoundMngTest, MusicIsStreamedAndEffectsAreHeldInMemory) {
  Load();
  EXPECT_EQ(OpenFilesUnder(base.path() + "/data/sound/bgm"), kMusicCount);
  EXPECT_EQ(OpenFilesUnder(base.path() + "/data/sound/effect"), 0);
  sounds.reset();
  LoadingMng::GetInstance()->Update();
}

// The mine's sound is not started again while it is still playing.
TEST_F(SoundMngTest, ASoundEffectAlreadyPlayingIsNotRestarted) {
  {
    mediatest::BaseDirectoryScope scope(base.path());
    SoundMng::GetInstance();  // applies the sound: made here, where its files are
  }
  Load();
  // The handle comes from the test's own manager while Apply plays through the shared one; this
  // works because handles belong to the platform layer.
  const int mine = sounds->GetSoundEffect(sound_effect::MineExplosion);
  PlaySoundEffect play;
  play.param = mine;
  play.Apply();
  EXPECT_TRUE(platform::IsSoundPlaying(mine));
  Mix(0.15);
  play.Apply();  // 0.2 s long: still playing at 0.25 s only if restarted
  Mix(0.1);
  EXPECT_FALSE(platform::IsSoundPlaying(mine));
  // Once the sound has ended, the same effect starts it again, so only overlapping starts are
  // dropped.
  play.Apply();
  EXPECT_TRUE(platform::IsSoundPlaying(mine));
}
