/*
 * Runs the game from a test program's main. TakeFlag has to come first, since RunGameFrames hands
 * the remaining arguments to the platform's parser; it then starts the game and alternates the
 * caller's callback with one game frame.
 */
#include "support/game_run.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/game_frame.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"

namespace vhtest {

int RunGameFrames(int argc, char** argv, const char* program,
                  const std::function<bool(int frame)>& beforeFrame) {
  const platform::Options options = platform::ParseArgs(argc, argv, nullptr);
  if (options.verdict != platform::ArgsVerdict::Run) return platform::ReportArgs(options, argv[0]);
  std::string looked;
  if (!ChangeToGameFolder(&looked)) {
    std::fprintf(stderr, "%s: no data/ folder (looked in %s)\n", program, looked.c_str());
    return 1;
  }
  platform::SetBackBufferSize(800, 600);
  platform::SetClientSize(800, 600);
  if (StartUp(options) != 0) return 1;
  GraphMng::GetInstance();
  platform::SetAsyncLoad(true);
  ProgressMng* progress = ProgressMng::GetInstance();
  progress->Init();
  ScreenMng* screen = ScreenMng::GetInstance();
  bool done = false;
  while (!done && platform::ProcessMessages() && !progress->IsExitRequested()) {
    // A true result still lets this frame run; the loop ends before the next one.
    done = beforeFrame(platform::FrameCount());
    RunGameFrame(progress, screen);
  }
  return -1;
}

bool TakeFlag(int* argc, char** argv, const char* flag, std::string* value) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strcmp(argv[i], flag) != 0) continue;
    int taken = 1;
    if (value != nullptr) {
      *value = i + 1 < *argc ? argv[i + 1] : "";
      if (i + 1 < *argc) taken = 2;
    }
    // The bound includes argv's closing null, so it moves down too: with *argc 4 and a flag and
    // value at 1 and 2, argv[3] goes to 1, the null to 2, and *argc becomes 2.
    for (int j = i; j + taken <= *argc; ++j) argv[j] = argv[j + taken];
    *argc -= taken;
    return true;
  }
  return false;
}

}  // namespace vhtest
