// Ogg Vorbis sounds and our own mixer: 44.1 kHz stereo S16 out, one voice per
// sound handle, linear resampling for other rates, mono spread to both sides.
//
// Volume 0-255 maps to the gain (v / 255)^2 (128 is about -12 dB, 0 silent),
// which follows loudness more evenly than a straight line.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
  // Stream: frames decoded ahead by the main thread (FillStream) into a ring
  // the mixer only copies from; the indexes count frames since the start.
  // Shared with the mixer under the audio lock: ring, readFrame, writeFrame,
  // decoderDone. The decoder itself (vf, atEnd) is the main thread's alone.
  std::vector<int16_t> ring;
  int64_t ringFrames = 0;
  int64_t readFrame = 0;
  int64_t writeFrame = 0;
  bool decoderDone = false;  // no frame comes after writeFrame
  bool atEnd = false;        // the decoder reached the end of the file
  int64_t pos = 0;           // memory: next native frame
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

int64_t LoopStartOf(const Sound& s) {
  const int64_t start = s.loopStart;
  return start < 0 || (s.frames >= 0 && start >= s.frames) ? 0 : start;
}

// One native frame; false at the end. A stream whose ring has run dry
// before its end (the main thread fell behind) gives silence and keeps its
// place; the loop of a stream is taken by its decoder.
bool ReadFrame(Sound& s, float out[2]) {
  const int16_t* p;
  if (!s.stream) {
    if (s.pos >= s.frames) return false;
    p = &s.pcm[static_cast<size_t>(s.pos * s.channels)];
    ++s.pos;
  } else if (s.readFrame < s.writeFrame) {
    p = &s.ring[static_cast<size_t>((s.readFrame % s.ringFrames) * s.channels)];
    ++s.readFrame;
  } else {
    if (s.decoderDone) return false;
    out[0] = out[1] = 0;
    return true;
  }
  out[0] = p[0];
  out[1] = s.channels >= 2 ? p[1] : p[0];
  return true;
}

// The next native frame, jumping to the loop start at the end of a looped
// sound in memory; false when a sound played once has ended.
bool NextFrame(Sound& s, float out[2]) {
  if (ReadFrame(s, out)) return true;
  if (!s.looped || s.stream) return false;
  s.pos = LoopStartOf(s);
  return ReadFrame(s, out);
}

// The mixer's side of starting over (the audio lock held); a stream's
// decoder is taken back to the start by the caller.
void Rewind(Sound& s) {
  s.pos = 0;
  s.readFrame = s.writeFrame = 0;
  s.decoderDone = false;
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

int64_t decodeCalls = 0;

// Decodes up to `room` frames of a stream into `out`, on the main thread and
// outside the audio lock, taking the loop when the file ends; false once a
// sound played once has nothing more (or the data is damaged).
bool DecodeAhead(Sound& s, bool looped, int64_t room, std::vector<int16_t>* out) {
  ++decodeCalls;
  char bytes[8192];
  int stalls = 0;  // reads and loop jumps in a row that gave nothing: damaged data
  while (static_cast<int64_t>(out->size()) < room * s.channels) {
    if (stalls > 8) return false;
    if (s.atEnd) {
      if (!looped) return false;
      ov_pcm_seek(&s.vf, LoopStartOf(s));
      s.atEnd = false;
      ++stalls;
    }
    const int64_t wanted = room - static_cast<int64_t>(out->size()) / s.channels;
    const int size = static_cast<int>(std::min<int64_t>(sizeof bytes, wanted * s.channels * 2));
    int section = 0;
    const long got = ov_read(&s.vf, bytes, size, 0, 2, 1, &section);
    if (got == OV_HOLE) {  // a gap in the data: go on after it
      ++stalls;
      continue;
    }
    if (got <= 0) {
      s.atEnd = true;
      continue;
    }
    stalls = 0;
    const auto* samples = reinterpret_cast<const int16_t*>(bytes);
    out->insert(out->end(), samples, samples + got / 2);
  }
  return true;
}

// Tops up a stream's ring: the decoding runs without the lock, which is held
// only to copy the frames in, so the mixer and the game's sound calls never
// wait on the decoder. Returns the frames added (at most `limit`).
int64_t FillStream(Sound& s, int64_t limit = INT64_MAX) {
  detail::LockAudio();
  const int64_t room = std::min(limit, s.ringFrames - (s.writeFrame - s.readFrame));
  const bool looped = s.looped, done = s.decoderDone;
  detail::UnlockAudio();
  if (done || room <= 0) return 0;
  std::vector<int16_t> frames;
  frames.reserve(static_cast<size_t>(room * s.channels));
  const bool more = DecodeAhead(s, looped, room, &frames);
  const int64_t count = static_cast<int64_t>(frames.size()) / s.channels;
  detail::LockAudio();
  for (int64_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(((s.writeFrame + i) % s.ringFrames) * s.channels);
    std::copy_n(&frames[static_cast<size_t>(i * s.channels)], s.channels, &s.ring[at]);
  }
  s.writeFrame += count;
  if (!more) s.decoderDone = true;
  detail::UnlockAudio();
  return count;
}

// A stream back to its start, its ring filled before it is heard.
void RestartStream(Sound& s) {
  ov_pcm_seek(&s.vf, 0);
  s.atEnd = false;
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
    s->ringFrames = std::max(s->rate, 4096);  // a second ahead
    s->ring.assign(static_cast<size_t>(s->ringFrames * s->channels), 0);
    // Damaged audio data shows at the first block: refuse such a file now
    // (the rest of the ring is filled when it is played).
    if (FillStream(*s, 2048) == 0) return -1;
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
  Sound* s = Find(sound);
  if (s == nullptr) return;
  detail::LockAudio();
  const bool restart = fromStart || s->ended;
  if (restart) {
    s->playing = false;
    Rewind(*s);
  }
  s->looped = looped;
  // A looped stream whose decoder had stopped at the end goes on decoding.
  if (s->stream && looped && s->decoderDone) s->decoderDone = false;
  detail::UnlockAudio();
  if (s->stream && restart) RestartStream(*s);
  if (s->stream) FillStream(*s);
  detail::LockAudio();
  s->playing = true;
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
  // As the game runs: the streams are topped up between the device's blocks.
  for (int done = 0; done < frames;) {
    const int block = std::min(frames - done, 1024);
    detail::FillSoundStreams();
    detail::LockAudio();
    Mix(out + 2 * done, block);
    detail::UnlockAudio();
    done += block;
  }
}

namespace detail {

void FillSoundStreams() {
  for (auto& [handle, sound] : Reg().sounds) {
    if (!sound->stream) continue;
    LockAudio();
    const bool playing = sound->playing;
    UnlockAudio();
    if (playing) FillStream(*sound);
  }
}

void MixOnlyForTest(int16_t* out, int frames) {
  LockAudio();
  Mix(out, frames);
  UnlockAudio();
}

int64_t StreamDecodeCount() {
  return decodeCalls;
}

}  // namespace detail

}  // namespace platform
