// Ogg Vorbis sounds and our own mixer: 44.1 kHz stereo S16 out, one voice per
// sound handle, linear resampling for other rates, mono spread to both sides.
//
// Volume 0-255 maps to the gain (v / 255)^2 (128 is about -12 dB, 0 silent),
// which follows loudness more evenly than a straight line.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr int kOutRate = 44100;

struct Sound {
  bool stream = false;
  int channels = 1;  // 1 or 2 (more are folded to the first two)
  int rate = kOutRate;
  std::vector<int16_t> pcm;  // memory: the whole sound, interleaved
  int64_t frames = 0;        // native frames (memory; stream: ov_pcm_total or -1)
  OggVorbis_File vf{};
  bool vfOpen = false;
  std::vector<int16_t> chunk;  // stream: decoded but not yet mixed
  size_t chunkPos = 0;
  int64_t pos = 0;  // memory: next native frame
  int64_t loopStart = 0;
  bool playing = false;
  bool looped = false;
  bool ended = false;  // played once to its end: the next play starts over
  float gain = 1.0f;
  // Resampler: the output lies between cur and nxt at frac.
  bool primed = false;
  bool ending = false;  // nxt is past the end: stop once cur is used up
  double frac = 0.0;
  float cur[2] = {0, 0};
  float nxt[2] = {0, 0};

  ~Sound() {
    if (vfOpen) ov_clear(&vf);
  }
};

struct Registry {
  std::map<int, std::unique_ptr<Sound>> sounds;
  int next = 1;
  SoundStorage storage = SoundStorage::Memory;
  bool hooked = false;
  ~Registry() {
    detail::LockAudio();
    detail::SetMixHook(nullptr);
    sounds.clear();
    detail::UnlockAudio();
  }
};

Registry& Reg() {
  static Registry reg;
  return reg;
}

Sound* Find(int sound) {
  auto it = Reg().sounds.find(sound);
  return it == Reg().sounds.end() ? nullptr : it->second.get();
}

// Decodes up to one block of the stream into s.chunk; false at the end or on
// an error that ends the stream.
bool RefillChunk(Sound& s) {
  char bytes[8192];
  for (int tries = 0; tries < 8; ++tries) {
    int section = 0;
    long got = ov_read(&s.vf, bytes, sizeof bytes, 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a gap in the data: go on after it
    if (got <= 0) return false;
    size_t samples = static_cast<size_t>(got) / 2;
    s.chunk.resize(samples);
    std::copy_n(reinterpret_cast<const int16_t*>(bytes), samples, s.chunk.data());
    s.chunkPos = 0;
    return samples >= static_cast<size_t>(s.channels);
  }
  return false;
}

bool ReadFrame(Sound& s, float out[2]) {
  const int16_t* p;
  if (!s.stream) {
    if (s.pos >= s.frames) return false;
    p = &s.pcm[static_cast<size_t>(s.pos * s.channels)];
    ++s.pos;
  } else {
    if (s.chunkPos + s.channels > s.chunk.size() && !RefillChunk(s)) return false;
    p = &s.chunk[s.chunkPos];
    s.chunkPos += s.channels;
  }
  out[0] = p[0];
  out[1] = s.channels >= 2 ? p[1] : p[0];
  return true;
}

void SeekFrame(Sound& s, int64_t frame) {
  if (!s.stream) {
    s.pos = std::clamp<int64_t>(frame, 0, s.frames);
  } else {
    ov_pcm_seek(&s.vf, frame);
    s.chunk.clear();
    s.chunkPos = 0;
  }
}

// The next native frame, jumping to the loop start at the end of a looped
// sound; false when a sound played once has ended.
bool NextFrame(Sound& s, float out[2]) {
  if (ReadFrame(s, out)) return true;
  if (!s.looped) return false;
  int64_t start = s.loopStart;
  if (start < 0 || (s.frames >= 0 && start >= s.frames)) start = 0;
  SeekFrame(s, start);
  return ReadFrame(s, out);
}

void Rewind(Sound& s) {
  SeekFrame(s, 0);
  s.primed = false;
  s.ending = false;
  s.frac = 0.0;
  s.ended = false;
}

// Adds `frames` output frames of s to acc; stops s at its end.
void MixVoice(Sound& s, int32_t* acc, int frames) {
  if (!s.primed) {
    if (!NextFrame(s, s.cur)) {
      s.playing = false;
      s.ended = true;
      return;
    }
    s.ending = !NextFrame(s, s.nxt);
    if (s.ending) std::copy_n(s.cur, 2, s.nxt);
    s.primed = true;
  }
  const double step = static_cast<double>(s.rate) / kOutRate;
  for (int i = 0; i < frames; ++i) {
    float t = static_cast<float>(s.frac);
    acc[2 * i] +=
        static_cast<int32_t>(std::lround((s.cur[0] + (s.nxt[0] - s.cur[0]) * t) * s.gain));
    acc[2 * i + 1] +=
        static_cast<int32_t>(std::lround((s.cur[1] + (s.nxt[1] - s.cur[1]) * t) * s.gain));
    s.frac += step;
    while (s.frac >= 1.0) {
      s.frac -= 1.0;
      if (s.ending) {
        s.playing = false;
        s.primed = false;
        s.ended = true;
        return;
      }
      std::copy_n(s.nxt, 2, s.cur);
      if (!NextFrame(s, s.nxt)) {
        s.ending = true;
        std::copy_n(s.cur, 2, s.nxt);
      }
    }
  }
}

// The mixer proper; runs on the audio thread with the device locked.
void Mix(int16_t* out, int frames) {
  if (frames <= 0) return;
  static std::vector<int32_t> acc;
  acc.assign(static_cast<size_t>(frames) * 2, 0);
  for (auto& [handle, sound] : Reg().sounds)
    if (sound->playing) MixVoice(*sound, acc.data(), frames);
  for (size_t i = 0; i < acc.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(acc[i], -32768, 32767));
}

void EnsureHooked() {
  if (Reg().hooked) return;
  Reg().hooked = true;
  detail::SetMixHook(&Mix);
}

bool OpenVorbis(const std::string& host, OggVorbis_File* vf, int* channels, int* rate) {
  if (ov_fopen(host.c_str(), vf) != 0) return false;
  vorbis_info* info = ov_info(vf, -1);
  if (info == nullptr || info->channels < 1 || info->rate < 1000 || info->rate > 384000) {
    ov_clear(vf);
    return false;
  }
  *channels = info->channels;
  *rate = static_cast<int>(info->rate);
  return true;
}

// Sounds decoded into memory are short effects: a longer one is refused
// (it would hold its whole length decoded, and decode for as long at start).
constexpr int64_t kMaxMemorySeconds = 10;

bool RefuseLong(const char* path) {
  std::fprintf(stderr, "sound refused: longer than %lld s to hold in memory: %s\n",
               static_cast<long long>(kMaxMemorySeconds), path);
  return false;
}

// Decodes the whole file; keeps the first two channels.
bool DecodeAll(Sound& s, const char* path) {
  const int64_t maxFrames = kMaxMemorySeconds * s.rate;
  const ogg_int64_t total = ov_pcm_total(&s.vf, -1);
  if (total > maxFrames) return RefuseLong(path);
  std::vector<int16_t> pcm;
  char bytes[8192];
  const int inCh = s.channels;
  for (;;) {
    int section = 0;
    long got = ov_read(&s.vf, bytes, sizeof bytes, 0, 2, 1, &section);
    if (got == OV_HOLE) continue;
    if (got < 0) return false;
    if (got == 0) break;
    const int16_t* p = reinterpret_cast<const int16_t*>(bytes);
    size_t frames = static_cast<size_t>(got) / 2 / inCh;
    for (size_t f = 0; f < frames; ++f)
      for (int c = 0; c < std::min(inCh, 2); ++c) pcm.push_back(p[f * inCh + c]);
    // A file whose length the header does not tell is held to it as it goes.
    if (static_cast<int64_t>(pcm.size()) > maxFrames * std::min(inCh, 2)) return RefuseLong(path);
  }
  s.channels = std::min(inCh, 2);
  s.frames = static_cast<int64_t>(pcm.size()) / s.channels;
  s.pcm = std::move(pcm);
  return s.frames > 0;
}

}  // namespace

void SetSoundStorage(SoundStorage mode) {
  Reg().storage = mode;
}

int LoadSound(const char* path) {
  if (path == nullptr) return -1;
  EnsureHooked();
  auto s = std::make_unique<Sound>();
  if (!OpenVorbis(ResolvePath(path), &s->vf, &s->channels, &s->rate)) return -1;
  s->vfOpen = true;
  if (Reg().storage == SoundStorage::Stream && s->channels <= 2) {
    s->stream = true;
    ogg_int64_t total = ov_pcm_total(&s->vf, -1);
    s->frames = total >= 0 ? total : -1;
    // Damaged audio data shows at the first block: refuse such a file now.
    if (!RefillChunk(*s)) return -1;
    SeekFrame(*s, 0);
  } else {
    bool ok = DecodeAll(*s, path);
    ov_clear(&s->vf);
    s->vfOpen = false;
    if (!ok) return -1;
  }
  detail::LockAudio();
  int handle = Reg().next++;
  Reg().sounds[handle] = std::move(s);
  detail::UnlockAudio();
  return handle;
}

void SetSoundLoopStart(int sound, int64_t sample) {
  detail::LockAudio();
  if (Sound* s = Find(sound)) s->loopStart = std::max<int64_t>(0, sample);
  detail::UnlockAudio();
}

void PlaySound(int sound, bool looped, bool fromStart) {
  detail::LockAudio();
  if (Sound* s = Find(sound)) {
    if (fromStart || s->ended) Rewind(*s);
    s->looped = looped;
    s->playing = true;
  }
  detail::UnlockAudio();
}

void StopSound(int sound) {
  detail::LockAudio();
  if (Sound* s = Find(sound)) s->playing = false;
  detail::UnlockAudio();
}

bool IsSoundPlaying(int sound) {
  detail::LockAudio();
  Sound* s = Find(sound);
  bool playing = s != nullptr && s->playing;
  detail::UnlockAudio();
  return playing;
}

void SetSoundVolume(int sound, int volume) {
  float v = static_cast<float>(std::clamp(volume, 0, 255)) / 255.0f;
  detail::LockAudio();
  if (Sound* s = Find(sound)) s->gain = v * v;
  detail::UnlockAudio();
}

void DeleteSound(int sound) {
  detail::LockAudio();
  Reg().sounds.erase(sound);
  detail::UnlockAudio();
}

void MixForTest(int16_t* out, int frames) {
  if (out == nullptr) return;
  detail::LockAudio();
  Mix(out, frames);
  detail::UnlockAudio();
}

}  // namespace platform
