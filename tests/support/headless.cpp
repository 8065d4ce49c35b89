#include "support/headless.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/shell.h"
#include "platform/platform.h"

namespace vhtest {

namespace {
// The host's spelling, taken at start-up without the platform (it may not be set up yet).
const std::string startFolder = [] {
  char buf[4096];
  return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string(".");
}();
}  // namespace

const std::string& RepoRoot() {
  static const std::string root = [] {
    const char* given = std::getenv("VH_SOURCE_DIR");
    return platform::Utf8ToSjis(given != nullptr ? std::string(given) : startFolder);
  }();
  return root;
}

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
  // As the game does at start-up: every file access returns here first.
  if (baseDirectory.empty()) baseDirectory = platform::GetCurrentDir();
  started = true;
}

}  // namespace vhtest
