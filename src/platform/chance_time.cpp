// Time (microsecond counter, virtual when headless) and chance (one Mersenne
// Twister, seeded once), plus the kept-for-the-game async-load switch.
#include <time.h>

#include <deque>
#include <random>

#include "platform/internal.h"

namespace platform {
namespace {

constexpr int64_t kFrameMicroseconds = 16667;  // one 60 Hz frame

int64_t virtualClock = 0;
bool steadyWhenHeadless = false;
std::mt19937 twister;
bool seeded = false;
std::deque<int> scriptedRand;
RandHook randHook = nullptr;
bool asyncLoad = false;

// <chrono> does not build under the Shift-JIS execution charset.
int64_t MonotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int64_t SteadyMicroseconds() {
  static const int64_t start = MonotonicMicroseconds();
  return MonotonicMicroseconds() - start;
}

uint32_t ClockSeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint32_t>(now.tv_sec) * 2654435761u ^ static_cast<uint32_t>(now.tv_nsec);
}

}  // namespace

int64_t GetMicroseconds() {
  return IsHeadless() && !steadyWhenHeadless ? virtualClock : SteadyMicroseconds();
}

void UseSteadyClockHeadless(bool on) {
  steadyWhenHeadless = on;
}

void AdvanceVirtualClock(int64_t microseconds) {
  if (microseconds > 0) virtualClock += microseconds;
}

void SeedRand(uint32_t seed) {
  twister.seed(seed);
  seeded = true;
}

void SetRandHook(RandHook hook) {
  randHook = hook;
}

int GetRand(int max) {
  if (randHook != nullptr) return randHook(max);
  if (!scriptedRand.empty()) {
    int value = scriptedRand.front();
    scriptedRand.pop_front();
    return value;
  }
  if (!seeded) {
    SeedRand(ClockSeed());
  }
  uint32_t draw = twister();
  if (max <= 0) return 0;
  // Scales the 32-bit draw onto 0..max: the same on every standard library.
  return static_cast<int>((static_cast<uint64_t>(draw) * (static_cast<uint64_t>(max) + 1)) >> 32);
}

void PushScriptedRand(int value) {
  scriptedRand.push_back(value);
}
void ClearScriptedRand() {
  scriptedRand.clear();
}

void SetAsyncLoad(bool on) {
  asyncLoad = on;
}
int AsyncLoadCount() {
  return 0;
}

namespace detail {

void StepVirtualClock() {
  virtualClock += kFrameMicroseconds;
}

void SeedRandOnce(bool headless, uint32_t seed, bool seedGiven) {
  if (seedGiven) {
    SeedRand(seed);
  } else if (headless) {
    SeedRand(1);
  } else if (!seeded) {
    SeedRand(ClockSeed());
  }
}

}  // namespace detail
}  // namespace platform
