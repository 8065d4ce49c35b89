#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

std::string Fixture(const char* name) {
  const char* root = getenv("VH_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/tests/platform/fixtures/" + name;
}

std::string FixtureBytes(const char* name) {
  std::string bytes;
  if (FILE* f = fopen(Fixture(name).c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    fclose(f);
  }
  return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Stereo output of the mixer, frame by frame.
struct Output {
  std::vector<int16_t> s;
  void Mix(double seconds) {
    size_t frames = static_cast<size_t>(seconds * 44100);
    size_t at = s.size();
    s.resize(at + frames * 2);
    platform::MixForTest(s.data() + at, static_cast<int>(frames));
  }
  // RMS of one channel between two times in seconds.
  double Rms(int channel, double from, double to) const {
    double sum = 0;
    size_t a = static_cast<size_t>(from * 44100), b = static_cast<size_t>(to * 44100);
    for (size_t i = a; i < b; ++i) sum += double(s[2 * i + channel]) * s[2 * i + channel];
    return std::sqrt(sum / double(b - a));
  }
};

constexpr double kHalfScaleRms = 0.5 * 32767 / 1.41421356;  // of the fixtures' tone

class SoundStorageTest : public ::testing::TestWithParam<platform::SoundStorage> {
 protected:
  int Load(const char* name) {
    platform::SetSoundStorage(GetParam());
    int h = platform::LoadSound(Fixture(name).c_str());
    platform::SetSoundStorage(platform::SoundStorage::Memory);
    return h;
  }
};

// loop.ogg: tone [0, 0.3 s), silence [0.3, 0.6), tone [0.6, 0.9).
TEST_P(SoundStorageTest, LoopedPlayJumpsToTheLoopStartSeamlessly) {
  int h = Load("loop.ogg");
  ASSERT_GT(h, 0);
  platform::SetSoundLoopStart(h, 13230);  // the start of the silence
  platform::PlaySound(h, true);
  Output out;
  out.Mix(2.0);
  EXPECT_TRUE(platform::IsSoundPlaying(h));
  // Expected: tone, silence, tone, then from 0.9 s silence, tone, silence...
  const bool loud[] = {true, false, true, false, true, false};
  for (int w = 0; w < 6; ++w) {
    double left = out.Rms(0, w * 0.3 + 0.05, w * 0.3 + 0.25);
    double right = out.Rms(1, w * 0.3 + 0.05, w * 0.3 + 0.25);
    if (loud[w]) {
      EXPECT_NEAR(left, kHalfScaleRms, kHalfScaleRms * 0.1) << "window " << w;
      EXPECT_NEAR(right / left, 0.5, 0.05) << "window " << w;  // channels kept apart
    } else {
      EXPECT_LT(left, 300) << "window " << w;
    }
  }
  // No click at the jump: the sample-to-sample step stays within the tone's.
  int maxStep = 0;
  for (size_t i = size_t(0.85 * 44100); i < size_t(0.95 * 44100); ++i)
    maxStep = std::max(maxStep, std::abs(out.s[2 * (i + 1)] - out.s[2 * i]));
  EXPECT_LT(maxStep, 2000);

  // Without a loop start the whole sound repeats.
  platform::SetSoundLoopStart(h, 0);
  platform::PlaySound(h, true);
  Output again;
  again.Mix(1.2);
  EXPECT_NEAR(again.Rms(0, 0.95, 1.15), kHalfScaleRms, kHalfScaleRms * 0.1);
  platform::DeleteSound(h);
}

TEST_P(SoundStorageTest, OncePlayEndsInSilenceAndPlaysAgainFromTheStart) {
  int h = Load("loop.ogg");
  ASSERT_GT(h, 0);
  platform::PlaySound(h, false);
  Output out;
  out.Mix(1.0);
  EXPECT_FALSE(platform::IsSoundPlaying(h));
  for (size_t i = size_t(0.901 * 44100) * 2; i < out.s.size(); ++i) ASSERT_EQ(out.s[i], 0);

  // Stop and resume where it stood, or restart.
  platform::PlaySound(h, false);
  Output part;
  part.Mix(0.4);  // into the silence
  platform::StopSound(h);
  EXPECT_FALSE(platform::IsSoundPlaying(h));
  part.Mix(0.1);
  EXPECT_EQ(part.Rms(0, 0.4, 0.5), 0.0);
  platform::PlaySound(h, false, false);
  part.Mix(0.4);  // 0.4 s into the sound again, so the tone follows from 0.2 s on
  EXPECT_LT(part.Rms(0, 0.5, 0.65), 300);
  EXPECT_NEAR(part.Rms(0, 0.75, 0.85), kHalfScaleRms, kHalfScaleRms * 0.1);
  platform::DeleteSound(h);
}

INSTANTIATE_TEST_SUITE_P(Storage, SoundStorageTest,
                         ::testing::Values(platform::SoundStorage::Memory,
                                           platform::SoundStorage::Stream));

TEST(Sound, WithNoDeviceASoundRunsItsCourseInStepWithTheFrames) {
  vhtest::EnsureHeadless();  // headless: no audio device, virtual clock
  int h = platform::LoadSound(Fixture("loop.ogg").c_str());  // 0.9 s
  ASSERT_GT(h, 0);
  platform::PlaySound(h, false);
  for (int i = 0; i < 30; ++i) platform::Flip();  // 0.5 s
  EXPECT_TRUE(platform::IsSoundPlaying(h));
  for (int i = 0; i < 30; ++i) platform::Flip();  // 1.0 s
  EXPECT_FALSE(platform::IsSoundPlaying(h));
  platform::DeleteSound(h);
}

TEST(Sound, VolumeActsOnAPlayingSoundAlongItsCurve) {
  int h = platform::LoadSound(Fixture("loop.ogg").c_str());
  ASSERT_GT(h, 0);
  platform::PlaySound(h, true);
  Output out;
  out.Mix(0.1);
  platform::SetSoundVolume(h, 128);
  out.Mix(0.1);
  platform::SetSoundVolume(h, 0);
  out.Mix(0.1);
  double full = out.Rms(0, 0.0, 0.1), half = out.Rms(0, 0.1, 0.2);
  EXPECT_NEAR(half / full, (128.0 / 255) * (128.0 / 255), 0.01);
  EXPECT_EQ(out.Rms(0, 0.2, 0.3), 0.0);
  EXPECT_TRUE(platform::IsSoundPlaying(h));
  platform::DeleteSound(h);
  EXPECT_FALSE(platform::IsSoundPlaying(h));
}

TEST(Sound, OtherRatesAndMonoAreConvertedTo44kStereo) {
  for (auto storage : {platform::SoundStorage::Memory, platform::SoundStorage::Stream}) {
    platform::SetSoundStorage(storage);
    int h = platform::LoadSound(Fixture("mono22k.ogg").c_str());
    platform::SetSoundStorage(platform::SoundStorage::Memory);
    ASSERT_GT(h, 0);
    platform::PlaySound(h, false);
    Output out;
    out.Mix(1.0);
    size_t last = 0;
    for (size_t i = 0; i < out.s.size() / 2; ++i) {
      ASSERT_EQ(out.s[2 * i], out.s[2 * i + 1]) << i;
      if (out.s[2 * i] != 0) last = i;
    }
    EXPECT_NEAR(double(last), 22050.0, 40.0);  // 0.5 s, at the output rate
    EXPECT_NEAR(out.Rms(0, 0.05, 0.45), kHalfScaleRms, kHalfScaleRms * 0.1);
    platform::DeleteSound(h);
  }
}

TEST(Sound, MissingOrDamagedFilesGiveMinusOneAndBadHandlesDoNothing) {
  char tmpl[] = "/tmp/vh_sound_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  const std::string whole = FixtureBytes("loop.ogg");
  ASSERT_FALSE(whole.empty());
  std::string garbled = whole;
  for (size_t i = 200; i < garbled.size(); i += 7) garbled[i] = char(garbled[i] ^ 0x5A);
  const std::pair<const char*, std::string> cases[] = {
      {"empty.ogg", ""},
      {"text.ogg", "not a sound at all\n"},
      {"head.ogg", whole.substr(0, 200)},
      {"garbled.ogg", garbled},
  };
  for (const auto& [name, bytes] : cases) {
    std::string path = dir + "/" + name;
    WriteBytes(path, bytes);
    for (auto storage : {platform::SoundStorage::Memory, platform::SoundStorage::Stream}) {
      platform::SetSoundStorage(storage);
      EXPECT_EQ(platform::LoadSound(path.c_str()), -1) << name;
    }
  }
  platform::SetSoundStorage(platform::SoundStorage::Memory);
  EXPECT_EQ(platform::LoadSound((dir + "/missing.ogg").c_str()), -1);
  for (int bad : {-1, 0, 99999}) {
    platform::PlaySound(bad, true);
    platform::SetSoundVolume(bad, 10);
    platform::SetSoundLoopStart(bad, 5);
    platform::StopSound(bad);
    EXPECT_FALSE(platform::IsSoundPlaying(bad));
    platform::DeleteSound(bad);
  }
  Output out;
  out.Mix(0.01);
  for (int16_t v : out.s) ASSERT_EQ(v, 0);
  std::string cmd = "rm -rf '" + dir + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
}

}  // namespace

namespace {

// The fixture `links` times over as one chained Ogg file: each link gets
// its own stream serial (and its pages their checksums again).
std::string Chained(const std::string& one, int links) {
  static uint32_t table[256];
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    table[i] = r;
  }
  std::string out;
  for (int link = 0; link < links; ++link) {
    for (size_t at = 0; at + 27 <= one.size();) {
      const size_t segments = static_cast<uint8_t>(one[at + 26]);
      size_t size = 27 + segments;
      for (size_t i = 0; i < segments; ++i) size += static_cast<uint8_t>(one[at + 27 + i]);
      std::string page = one.substr(at, size);
      for (int i = 0; i < 4; ++i) page[14 + i] = static_cast<char>((link + 1) >> (8 * i));
      for (int i = 0; i < 4; ++i) page[22 + i] = 0;
      uint32_t crc = 0;
      for (unsigned char c : page) crc = (crc << 8) ^ table[((crc >> 24) ^ c) & 0xFF];
      for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<char>(crc >> (8 * i));
      out += page;
      at += size;
    }
  }
  return out;
}

}  // namespace

// An effect decoded into memory is held to a few seconds: a long one is
// refused with a message instead of taking memory and start-up time for its
// whole length; streamed, the same file plays.
TEST(Sound, LongSoundsAreNotDecodedIntoMemory) {
  const std::string one = FixtureBytes("loop.ogg");
  ASSERT_FALSE(one.empty());
  char tmpl[] = "/tmp/vh_sound_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  for (int links : {11, 12}) {  // 9.9 s and 10.8 s
    const std::string path = dir + "/long" + std::to_string(links) + ".ogg";
    WriteBytes(path, Chained(one, links));
    platform::SetSoundStorage(platform::SoundStorage::Memory);
    testing::internal::CaptureStderr();
    const int held = platform::LoadSound(path.c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    if (links == 11) {
      EXPECT_GT(held, 0);
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(held, -1);
      EXPECT_NE(said.find("longer than 10 s"), std::string::npos) << said;
    }
    platform::SetSoundStorage(platform::SoundStorage::Stream);
    const int streamed = platform::LoadSound(path.c_str());
    platform::SetSoundStorage(platform::SoundStorage::Memory);
    EXPECT_GT(streamed, 0) << links;
    platform::DeleteSound(held);
    platform::DeleteSound(streamed);
    std::remove(path.c_str());
  }
  rmdir(dir.c_str());
}

// Streamed music is decoded ahead by the main thread (at every flip), never
// by the mixer under the device lock: the mixer alone runs a stream's ring
// dry and then gives silence without losing its place or ending it; topped
// up between blocks, the stream plays on to its full length.
TEST(Sound, StreamsAreDecodedAheadOutsideTheMixer) {
  const std::string one = FixtureBytes("loop.ogg");
  ASSERT_FALSE(one.empty());
  char tmpl[] = "/tmp/vh_sound_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string path = std::string(tmpl) + "/music.ogg";
  WriteBytes(path, Chained(one, 4));  // 3.6 s: tone, silence, tone, ...
  platform::SetSoundStorage(platform::SoundStorage::Stream);
  const int music = platform::LoadSound(path.c_str());
  platform::SetSoundStorage(platform::SoundStorage::Memory);
  ASSERT_GT(music, 0);
  platform::PlaySound(music, false);

  const int64_t decoded = platform::detail::StreamDecodeCount();
  Output dry;
  dry.s.resize(2 * 44100 * 2);
  for (int at = 0; at < 2 * 44100; at += 1024) {  // two seconds in the device's blocks
    platform::detail::MixOnlyForTest(dry.s.data() + 2 * at, std::min(1024, 2 * 44100 - at));
  }
  EXPECT_EQ(platform::detail::StreamDecodeCount(), decoded);
  EXPECT_NEAR(dry.Rms(0, 0.05, 0.25), kHalfScaleRms, kHalfScaleRms * 0.1);
  EXPECT_NEAR(dry.Rms(0, 0.65, 0.85), kHalfScaleRms, kHalfScaleRms * 0.1);
  EXPECT_LT(dry.Rms(0, 1.05, 2.0), 1.0);  // run dry: silence
  EXPECT_TRUE(platform::IsSoundPlaying(music));

  // Topped up: it goes on where it stopped (1 s in: 0.1 s into the second
  // tone-silence-tone) and ends after the 2.6 s it still had.
  Output rest;
  double played = 0;
  while (platform::IsSoundPlaying(music) && played < 10) {
    rest.Mix(0.1);
    played += 0.1;
  }
  EXPECT_GT(platform::detail::StreamDecodeCount(), decoded);
  EXPECT_NEAR(rest.Rms(0, 0.02, 0.18), kHalfScaleRms, kHalfScaleRms * 0.1);
  EXPECT_LT(rest.Rms(0, 0.22, 0.48), 1.0);
  EXPECT_NEAR(played, 2.6, 0.15);
  platform::DeleteSound(music);
  std::remove(path.c_str());
  rmdir(tmpl);
}

// A loop much shorter than what is decoded ahead is taken as often as it
// comes: the ring filled when the music starts holds it over and over.
TEST(Sound, AShortLoopFillsTheRingAheadOverAndOver) {
  platform::SetSoundStorage(platform::SoundStorage::Stream);
  const int music = platform::LoadSound(Fixture("loop.ogg").c_str());
  platform::SetSoundStorage(platform::SoundStorage::Memory);
  ASSERT_GT(music, 0);
  platform::SetSoundLoopStart(music, 39690 - 2205);  // the last 0.05 s: tone
  platform::PlaySound(music, true);
  // A second in the device's blocks with no flip between, then one flip's
  // top-up (a second of the 0.05 s loop), then another second.
  Output out;
  out.s.resize(2 * 2 * 44100);
  for (int at = 0; at < 2 * 44100; at += 1024) {
    if (at == 44032) platform::detail::FillSoundStreams();
    platform::detail::MixOnlyForTest(out.s.data() + 2 * at, std::min(1024, 2 * 44100 - at));
  }
  EXPECT_TRUE(platform::IsSoundPlaying(music));
  EXPECT_NEAR(out.Rms(0, 1.9, 1.99), kHalfScaleRms, kHalfScaleRms * 0.1);
  platform::DeleteSound(music);
}
