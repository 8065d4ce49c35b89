#include "support/headless.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace vhtest {

void EnsureHeadless() {
  static bool started = false;
  if (started) return;
  platform::Options options;
  options.headless = true;
  options.desktopWidth = 1024;
  options.desktopHeight = 768;
  options.seed = 1;
  options.seedGiven = true;
  platform::SetBackBufferSize(1024, 768);
  platform::SetClientSize(800, 600);
  if (platform::Init(options) != 0) {
    std::fprintf(stderr, "headless platform failed to start\n");
    std::abort();
  }
  std::atexit(platform::End);
  started = true;
}

}  // namespace vhtest
