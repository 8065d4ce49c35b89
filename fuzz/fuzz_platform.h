// The headless layer, started once per fuzz run and ended with it.
#pragma once

#include <cstdlib>

#include "platform/platform.h"

namespace fuzzplatform {

// True on the first call only, when the layer has just been started.
inline bool StartHeadlessOnce() {
  static bool started = false;
  if (started) return false;
  started = true;
  platform::Options options;
  options.headless = true;
  platform::Init(options);
  std::atexit(platform::End);
  return true;
}

}  // namespace fuzzplatform
