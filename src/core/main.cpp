// Program entry: window settings, start-up, the frame loop and shutdown.
#include <cstdio>
#include <string>

#include "battlefield/table_line.h"
#include "core/game_frame.h"
#include "core/input.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/save_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"

namespace {

// ProgressMng::Init reads the settings file after this, so the client area starts at a fixed 800
// by 600, while the back buffer takes the desktop's size.
void ConfigureWindow() {
  platform::SetWindowed(true);
  int width = 0;
  int height = 0;
  int depth = 0;
  platform::GetDesktopMode(&width, &height, &depth);
  platform::SetBackBufferSize(width, height);
  platform::SetClientSize(800, 600);
  platform::SetWindowPosition(0, 0);
  platform::SetUserResizable(true);
  platform::SetWindowTitle("Vornhale");
}

}  // namespace

int main(int argc, char** argv) {
  // The game has no flags of its own beyond the layer's: any other is a fault.
  const platform::Options options = platform::ParseArgs(argc, argv, nullptr);
  if (options.verdict != platform::ArgsVerdict::Run) return platform::ReportArgs(options, argv[0]);
  std::string looked;
  if (!ChangeToGameFolder(&looked)) {
    std::fprintf(stderr, "vornhale: the game's data/ folder is missing (looked in %s)\n",
                 platform::SjisToUtf8(looked).c_str());
    return 1;
  }
  ConfigureWindow();
  if (StartUp(options) != 0) return 1;
  GraphMng::GetInstance();
  platform::SetAsyncLoad(true);
  ProgressMng* progress = ProgressMng::GetInstance();
  progress->Init();
  ScreenMng* screen = ScreenMng::GetInstance();
  while (platform::ProcessMessages() && !progress->IsExitRequested())
    RunGameFrame(progress, screen);
  // A quit in the frame of a save would otherwise drop the battle still
  // being written.
  SaveMng::GetInstance()->FinishBeforeExit();
  ShutDown();
  return DamagedTableCount() > 0 ? 1 : 0;
}
