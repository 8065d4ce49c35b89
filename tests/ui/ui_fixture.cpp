#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/input.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/scene_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "support/headless.h"
#include "ui/hex_window.h"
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

HexWindow* OpenMapViewDemo() {
  vhtest::EnsureHeadless();
  std::string error;
  EXPECT_TRUE(
      vhtest::LoadBattleField(vhtest::ReadRepoText("tests/programs/map_view_demo.txt"), &error))
      << error;
  OperationMng* operation = OperationMng::GetInstance();
  operation->deploying = 0;
  operation->phase = 1;
  operation->sideToMove = 0;
  PlayerMng::GetInstance()->side = 0;
  WindowMng* windows = WindowMng::GetInstance();
  windows->ClearWindows();
  windows->CreateHexWindow();
  vhtest::RefreshSight();
  return static_cast<HexWindow*>(windows->hexWindow);
}

std::vector<platform::Color> CaptureMapView(HexWindow* view, bool cached) {
  const ScreenMng* screen = ScreenMng::GetInstance();
  view->SetLayerCache(cached);
  platform::ClearScreen();
  view->Draw(screen->scrollX, screen->scrollY);
  std::vector<platform::Color> out;
  for (int y = 0; y < screen->screenHeight; ++y) {
    for (int x = 0; x < screen->screenWidth; ++x) out.push_back(platform::ReadPixel(x, y));
  }
  return out;
}

size_t CountDiffering(const std::vector<platform::Color>& a, const std::vector<platform::Color>& b,
                      size_t* first) {
  size_t differing = std::max(a.size(), b.size()) - std::min(a.size(), b.size());
  *first = std::min(a.size(), b.size());
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i] && differing++ == 0) *first = i;
  }
  return differing;
}

}  // namespace uitest
