/*
 * Keeps the map view's scroll offset and the window size, and composes each frame. Scroll clamps
 * the offset to the map and tells the windows, and Draw hands the same offset to the windows it
 * draws. WatchWindowSize holds a fixed size outside battle and accepts larger ones in battle. The
 * scene manager's counter and images drive the fade, which is drawn last so that it covers the
 * rest.
 */
#include "media/screen_mng.h"

#include <cstdlib>

#include "battlefield/map_chip_mng.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "flow/replay_mng.h"
#include "flow/scene_mng.h"
#include "media/draw_mng.h"
#include "media/graph_mng.h"
#include "platform/platform.h"
#include "ui/hex_window.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {
constexpr int kHexPixelWidth = 40;
constexpr int kHexPixelHeight = 30;
constexpr int kScrollMarginX = 28;
constexpr int kScrollMarginY = 15;
constexpr int kSceneFadeFrames = 30;
constexpr int kEndingFadeFrames = 120;
}  // namespace

ScreenMng* ScreenMng::GetInstance() {
  static ScreenMng instance;
  return &instance;
}

ScreenMng::ScreenMng() {
  Reset();
  drawManager = DrawMng::GetInstance();
  windowManager = WindowMng::GetInstance();
}

ScreenMng::~ScreenMng() = default;

void ScreenMng::Reset() {
  screenWidth = kScreenWidth;
  screenHeight = kScreenHeight;
  scrollX = 0;
  scrollY = 0;
  scrolledNow = 0;
  scrolledLastFrame = 0;
  systemCursor = 1;
}

bool ScreenMng::InBattle() const {
  return WindowMng::GetInstance()->hexWindow != nullptr ||
         SceneMng::GetInstance()->IsTacticsScene();
}

void ScreenMng::Scroll(double dx, double dy) {
  Window* map = WindowMng::GetInstance()->hexWindow;
  if (map == nullptr) return;
  ReplayMng* replay = ReplayMng::GetInstance();
  // A running replay refuses scrolling; a paused one allows it, and the new offset is copied into
  // the replay at the end.
  if (replay->active != 0 && replay->paused == 0) return;
  scrollX += dx;
  scrollY += dy;
  // The upper clamp comes first, so a map smaller than the view stays at 0.
  const MapChipMng* chips = MapChipMng::GetInstance();
  // Example: 50 columns in a map window 800 wide give 50 * 40 - 800 + 28 = 1228 as the furthest
  // offset.
  const int maxX =
      chips->ColumnCount() * kHexPixelWidth - static_cast<int>(map->width) + kScrollMarginX;
  const int maxY =
      chips->RowCount() * kHexPixelHeight - static_cast<int>(map->height) + kScrollMarginY;
  if (maxX < static_cast<int>(scrollX)) scrollX = maxX;
  if (maxY < static_cast<int>(scrollY)) scrollY = maxY;
  if (static_cast<int>(scrollX) < 0) scrollX = 0;
  if (static_cast<int>(scrollY) < 0) scrollY = 0;
  scrolledNow = 1;
  for (const sp<Window>& window : WindowMng::GetInstance()->windows) {
    if (window) window->OnScrolled();
  }
  if (replay->active != 0) {
    replay->scrollX = scrollX;
    replay->scrollY = scrollY;
  }
}

bool ScreenMng::IsHexOnScreen(double x, double y) const {
  const Window* map = WindowMng::GetInstance()->hexWindow;
  if (map == nullptr) return false;
  const int hx = static_cast<int>(x);
  const int hy = static_cast<int>(y);
  const int sx = static_cast<int>(scrollX);
  const int sy = static_cast<int>(scrollY);
  // The whole box has to fit, edges included: with scroll 0 and a width of 800, x passes from 20
  // to 780.
  return hx - 20 >= sx && hy - 15 >= sy && sx + static_cast<int>(map->width) >= hx + 20 &&
         sy + static_cast<int>(map->height) >= hy + 15;
}

void ScreenMng::WatchWindowSize() {
  int width = 0;
  int height = 0;
  platform::GetClientSize(&width, &height);
  if (width == screenWidth && height == screenHeight) return;
  // Outside battle the size snaps back to the fixed one; the settings stay untouched and the
  // windows are not told.
  if (!InBattle()) {
    screenWidth = kScreenWidth;
    screenHeight = kScreenHeight;
    platform::RequestClientSize(kScreenWidth, kScreenHeight);
    return;
  }
  if (width < kScreenWidth) {
    width = kScreenWidth;
    platform::RequestClientSize(width, height);
  }
  // Width and height are raised separately, so a 640 x 480 window asks for 800 x 480 first and
  // then for 800 x 600.
  if (height < kScreenHeight) {
    height = kScreenHeight;
    platform::RequestClientSize(width, height);
  }
  screenWidth = width;
  screenHeight = height;
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->windowWidth = width;
  settings->windowHeight = height;
  for (const sp<Window>& window : WindowMng::GetInstance()->windows) {
    if (window) window->OnScreenResized();
  }
}

void ScreenMng::Draw() {
  if (!IsLoadPending()) {
    WindowMng::GetInstance()->DrawWindows(scrollX, scrollY);
  } else {
    LoadingMng::GetInstance()->DrawOverlay();
  }
  DrawCursor();
  // The cast gives null for a missing map window or one of another type, and the arrow is skipped.
  if (auto* map = dynamic_cast<HexWindow*>(WindowMng::GetInstance()->hexWindow)) map->DrawArrow();
  DrawFade();
}

// The targeting cursor shows only in frames in which a map element asked
// for it by clearing systemCursor.
void ScreenMng::DrawCursor() {
  if (systemCursor == 1) {
    platform::ShowSystemCursor(true);
    return;
  }
  systemCursor = 1;
  platform::ShowSystemCursor(false);
  platform::DrawImageRotated(mouseX, mouseY, 1.0, 0.0,
                             GraphMng::GetInstance()->GetPicture(picture::ReticleIcon), true);
}

int ScreenMng::FadeAlpha(int counter) {
  if (counter == 0) return 0;
  const int span = 150;
  // Both signs climb from 105 by 5 a step: 1 and -1 give 110, 30 and -30 give 255.
  return counter > 0 ? 105 + counter * span / kSceneFadeFrames
                     : 105 - counter * span / kSceneFadeFrames;
}

int ScreenMng::EndingAlpha(int counter) {
  // Rises evenly from 0, without the jump of FadeAlpha: 60 gives 127 and 120 gives 255.
  return counter * 255 / kEndingFadeFrames;
}

void ScreenMng::DrawFade() {
  const SceneMng* scenes = SceneMng::GetInstance();
  const int counter = scenes->fadeCounter;
  if (counter == 0) return;
  if (scenes->endingImage == -1) {
    platform::SetBlendMode(platform::Blend::Alpha, FadeAlpha(counter));
    platform::DrawImage(0, 0, scenes->fadeImage, false);
  } else {
    // The ending fades to white through its own screen.
    platform::SetBlendMode(platform::Blend::None, 0);
    // White is painted opaque onto the ending image first; the target must return to the back
    // buffer before that image is blended over the frame.
    platform::SetDrawTarget(scenes->endingImage);
    platform::DrawBox(0, 0, screenWidth, screenHeight, colorWhite, true);
    platform::SetDrawTarget(platform::kBackBuffer);
    platform::SetBlendMode(platform::Blend::Alpha, EndingAlpha(counter));
    platform::DrawImage(0, 0, scenes->endingImage, false);
  }
  // The blend mode outlasts this call, so it is put back for whatever draws next.
  platform::SetBlendMode(platform::Blend::None, 0);
}
