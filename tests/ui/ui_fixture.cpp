#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/input.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/scene_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "support/headless.h"
#include "ui/window_mng.h"

namespace uitest {

void StartUi() {
  vhtest::EnsureHeadless();
  // The base folder first: the sound manager leaves the current folder in its
  // sound folder and finds its way back only through the base folder.
  vhtest::EnsureCatalogue();
  static bool fonts = false;
  if (!fonts) {
    InitColors();
    LoadFont();
    fonts = true;
  }
  platform::detail::LoadScriptText("", nullptr);
  platform::detail::ResetInput();  // no button or key left held by a test before
  // The sounds' loader job would hold the input back while it is pending.
  SoundMng::GetInstance();
  for (int i = 0; i < 100 && IsLoadPending(); ++i) LoadingMng::GetInstance()->Update();
  WindowMng::GetInstance()->ClearWindows();
  // No scene switch: the test's own panels stay on screen.
  SceneMng* scenes = SceneMng::GetInstance();
  scenes->nextScene = scenes->currentScene.Get();
  scenes->fadeCounter = 0;
  ScreenMng::GetInstance()->Reset();
  ProgressMng::GetInstance()->mainQueue.clear();
  // Two quiet frames so that no event is left over from an earlier test.
  char keys[256] = {};
  UpdateInputFrom(400, 300, 0, 0, keys);
  UpdateInputFrom(400, 300, 0, 0, keys);
}

void RunScript(const std::string& script, int frames) {
  const int64_t base = platform::FrameCount();
  std::string shifted;
  std::string line;
  std::istringstream in(script);
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const size_t space = line.find(' ');
    shifted += std::to_string(base + std::stoll(line.substr(0, space))) + line.substr(space) + "\n";
  }
  std::string error;
  // An empty script keeps the one loaded: more frames of it.
  if (!shifted.empty()) {
    ASSERT_TRUE(platform::detail::LoadScriptText(shifted, &error)) << error;
  }
  ProgressMng* progress = ProgressMng::GetInstance();
  for (int i = 0; i < frames; ++i) {
    platform::ProcessMessages();
    UpdateInput();
    progress->DispatchInput();
    platform::ClearScreen();
    ScreenMng::GetInstance()->Draw();
    progress->Update();
    platform::Flip();
  }
}

CountingObject::CountingObject(double left, double top, double w, double h) {
  x = left;
  y = top;
  width = w;
  height = h;
  active = 1;
}

CountingWindow::CountingWindow(double left, double top, double w, double h) {
  width = w;
  height = h;
  x = left;
  y = top;
}

CountingObject* CountingWindow::Add(double left, double top, double w, double h) {
  auto* element = new CountingObject(left, top, w, h);
  AddChild(element);
  return element;
}

}  // namespace uitest
