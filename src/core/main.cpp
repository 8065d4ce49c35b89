#include <string>
#include <vector>

#include "core/progress_mng.h"
#include "core/shell.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> rest;
  platform::Options options = platform::ParseArgs(argc, argv, &rest);
  if (StartUp(options) != 0) return -1;
  while (platform::ProcessMessages() && !ProgressMng::GetInstance()->IsExitRequested()) {
    platform::ClearScreen();
    platform::Flip();
  }
  ShutDown();
  return 0;
}
