/*
 * Checks how ScreenMng sizes the window, scrolls the map, tests hex visibility and draws fades and
 * the cursor, by reading its fields and the pixels of the back buffer. The managers are shared
 * objects that outlive a test, so the fixture resets the screen before each one and clears the
 * windows, replay flags and fade state afterwards. EnterBattle registers the map window and sets
 * the map's size; tests that skip it see the behaviour without a map view.
 */
#include "media/screen_mng.h"

#include <gtest/gtest.h>

#include "battlefield/map_chip_mng.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/shell.h"
#include "flow/replay_mng.h"
#include "flow/scene_mng.h"
#include "media/graph_mng.h"
#include "media_fixture.h"
#include "platform/platform.h"
#include "support/headless.h"
#include "ui/hex_window.h"
#include "ui/window_mng.h"

namespace {

// Replaces the map's reactions with counters, so a test can tell how often the view was notified.
class CountingMap : public HexWindow {
 public:
  void OnScrolled() override { ++scrolled; }
  void OnScreenResized() override { ++resized; }
  int scrolled = 0;
  int resized = 0;
};

class ScreenMngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    InitColors();
    screen->Reset();
    platform::RequestClientSize(800, 600);
    // A new map for each test, so both counters start at zero.
    map.Reset(new CountingMap);
    map->width = 800;
    // The view is lower than the 600-pixel window; the scroll and visibility limits below follow
    // from this 500.
    map->height = 500;
  }
  void TearDown() override {
    // The window manager outlives the fixture, so the map is taken out of it before the fixture
    // lets go of its own reference.
    WindowMng::GetInstance()->hexWindow = nullptr;
    WindowMng::GetInstance()->windows.clear();
    ReplayMng::GetInstance()->active = 0;
    ReplayMng::GetInstance()->paused = 0;
    SceneMng::GetInstance()->fadeCounter = 0;
    // The ending test deletes its image but leaves the handle here, so it must not reach the next
    // test.
    SceneMng::GetInstance()->endingImage = -1;
    platform::RequestClientSize(800, 600);
    screen->Reset();
  }
  // Shows the map view: the game is in a battle.
  void EnterBattle(int columns, int rows) {
    WindowMng::GetInstance()->windows.push_back(map);
    WindowMng::GetInstance()->hexWindow = map.Get();
    MapChipMng::GetInstance()->columns = columns;
    MapChipMng::GetInstance()->rows = rows;
  }
  // The downcast holds because SetUp puts nothing but a CountingMap into `map`.
  CountingMap* Map() { return static_cast<CountingMap*>(map.Get()); }

  ScreenMng* screen = ScreenMng::GetInstance();
  sp<Window> map;
};

TEST_F(ScreenMngTest, ResizeOutsideABattleSnapsBackTo800x600) {
  platform::RequestClientSize(1000, 700);  // the user drags the edge
  screen->WatchWindowSize();
  int width = 0, height = 0;
  platform::GetClientSize(&width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_EQ(screen->screenWidth, 800);
  EXPECT_EQ(screen->screenHeight, 600);
}

TEST_F(ScreenMngTest, ResizeInABattleKeepsAtLeast800x600AndRemembersIt) {
  EnterBattle(30, 30);
  // Width and height are raised separately: 700x650 becomes 800x650, keeping the valid height.
  // Each case also differs from the corrected size before it, so each one counts as a change.
  struct Case {
    int width, height, expectedWidth, expectedHeight;
  } cases[] = {
      {1024, 700, 1024, 700}, {700, 650, 800, 650}, {900, 500, 900, 600}, {640, 480, 800, 600}};
  int resized = 0;
  for (const Case& c : cases) {
    platform::RequestClientSize(c.width, c.height);
    screen->WatchWindowSize();
    int width = 0, height = 0;
    platform::GetClientSize(&width, &height);
    EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(height, c.expectedHeight) << c.width << "x" << c.height;
    EXPECT_EQ(screen->screenWidth, c.expectedWidth);
    EXPECT_EQ(screen->screenHeight, c.expectedHeight);
    EXPECT_EQ(GameSettingMng::GetInstance()->windowWidth, c.expectedWidth);
    EXPECT_EQ(GameSettingMng::GetInstance()->windowHeight, c.expectedHeight);
    // Exactly one notification per change, even when the requested size had to be corrected.
    EXPECT_EQ(Map()->resized, ++resized);
  }
  screen->WatchWindowSize();  // unchanged: nobody is told
  EXPECT_EQ(Map()->resized, resized);
}

TEST_F(ScreenMngTest, ScrollClampsToTheMap) {
  screen->Scroll(100, 100);  // no map view: nothing
  EXPECT_EQ(screen->scrollX, 0);
  EXPECT_EQ(screen->scrolledNow, 0);

  EnterBattle(50, 40);
  screen->Scroll(5000, 5000);
  // The limits are map size less view size plus a margin: 2000 - 800 + 28 = 1228 across and 1200 -
  // 500 + 15 = 715 down.
  EXPECT_EQ(screen->scrollX, 50 * 40 - 800 + 28);
  EXPECT_EQ(screen->scrollY, 40 * 30 - 500 + 15);
  EXPECT_EQ(screen->scrolledNow, 1);
  EXPECT_EQ(Map()->scrolled, 1);
  screen->Scroll(-10000, -10000);
  EXPECT_EQ(screen->scrollX, 0);
  EXPECT_EQ(screen->scrollY, 0);
  // Both values are exact in binary, so comparing doubles for equality is sound here.
  screen->Scroll(12.5, 7.25);  // fractions are kept
  EXPECT_EQ(screen->scrollX, 12.5);
  EXPECT_EQ(screen->scrollY, 7.25);
}

TEST_F(ScreenMngTest, MapSmallerThanTheViewAlwaysScrollsToZero) {
  // The scroll limits come out negative here, 400 - 800 + 28 = -372 and 240 - 500 + 15 = -245, so
  // the lower bound of zero has to win over the upper one.
  EnterBattle(10, 8);
  for (double d : {300.0, -300.0, 5.0}) {
    screen->Scroll(d, d);
    EXPECT_EQ(screen->scrollX, 0) << d;
    EXPECT_EQ(screen->scrollY, 0) << d;
  }
}

TEST_F(ScreenMngTest, UnpausedReplayHoldsTheViewAndAPausedOneTakesItsCopy) {
  EnterBattle(50, 40);
  ReplayMng* replay = ReplayMng::GetInstance();
  // While a replay runs unpaused, Scroll changes nothing; once paused it moves the view and also
  // stores the position in the replay.
  replay->active = 1;
  screen->Scroll(100, 50);
  EXPECT_EQ(screen->scrollX, 0);
  replay->paused = 1;
  screen->Scroll(100, 50);
  EXPECT_EQ(screen->scrollX, 100);
  EXPECT_EQ(replay->scrollX, 100);
  EXPECT_EQ(replay->scrollY, 50);
}

TEST_F(ScreenMngTest, HexOnScreenNeedsItsWholeBox) {
  EnterBattle(50, 40);
  // With a view of 800x500 scrolled to (100, 60), the accepted points run from 120 to 880 and from
  // 75 to 545. That is 20 pixels in from the sides and 15 from top and bottom, so the point passed
  // is the middle of a 40x30 box.
  screen->Scroll(100, 60);
  EXPECT_TRUE(screen->IsHexOnScreen(120, 75));
  EXPECT_FALSE(screen->IsHexOnScreen(119, 75));
  EXPECT_FALSE(screen->IsHexOnScreen(120, 74));
  EXPECT_TRUE(screen->IsHexOnScreen(880, 545));
  EXPECT_FALSE(screen->IsHexOnScreen(881, 545));
  EXPECT_FALSE(screen->IsHexOnScreen(880, 546));
}

TEST_F(ScreenMngTest, FadeAlphaRunsFrom110To255AndBack) {
  // The sign of the counter does not matter for the alpha, and the first step already jumps to
  // 110.
  EXPECT_EQ(ScreenMng::FadeAlpha(0), 0);
  EXPECT_EQ(ScreenMng::FadeAlpha(1), 110);
  EXPECT_EQ(ScreenMng::FadeAlpha(30), 255);
  EXPECT_EQ(ScreenMng::FadeAlpha(-30), 255);
  EXPECT_EQ(ScreenMng::FadeAlpha(-1), 110);
  // Fits 255 * counter / 120 rounded down: 2.125 gives 2.
  EXPECT_EQ(ScreenMng::EndingAlpha(1), 2);
  EXPECT_EQ(ScreenMng::EndingAlpha(120), 255);
}

TEST_F(ScreenMngTest, FadeDarkensTheScreenAndTheEndingWhitensIt) {
  SceneMng* scenes = SceneMng::GetInstance();
  scenes->fadeImage = platform::MakeImage(800, 600);
  // The grey is painted again before each Draw, so one fade does not darken the result of the
  // last.
  auto drawOverWhite = [&](int counter) {
    platform::SetDrawTarget(platform::kBackBuffer);
    platform::DrawBox(0, 0, 800, 600, platform::GetColor(200, 200, 200), true);
    scenes->fadeCounter = counter;
    screen->Draw();
    return platform::ReadPixel(400, 300) & 0xFF;
  };
  EXPECT_EQ(drawOverWhite(0), 200u);
  EXPECT_EQ(drawOverWhite(30), 0u);  // fully dark at the switch
  // Alpha 110 leaves 200 * 145 / 255, about 113.7; the tolerance absorbs rounding in the blend.
  EXPECT_NEAR(drawOverWhite(-1), 200 * (255 - 110) / 255.0, 2);

  // With an ending image set, the same counter whitens the picture instead of darkening it.
  scenes->endingImage = platform::MakeScreen(800, 600);
  platform::SetDrawTarget(platform::kBackBuffer);
  platform::ClearScreen();
  scenes->fadeCounter = 120;
  screen->Draw();
  EXPECT_EQ(platform::ReadPixel(400, 300), colorWhite);
  // Draw has to hand back the back buffer as target, or later drawing would land elsewhere.
  EXPECT_EQ(platform::GetDrawTarget(), platform::kBackBuffer);
  platform::DeleteImage(scenes->endingImage);
  platform::DeleteImage(scenes->fadeImage);
  scenes->fadeImage = 0;
}

TEST_F(ScreenMngTest, TargetingCursorOnlyInTheFrameThatAskedForIt) {
  mediatest::TempBase base;
  mediatest::WriteAllPictures(base);
  mediatest::BaseDirectoryScope scope(base.path());
  GraphMng::GetInstance()->LoadAll();
  char keys[256] = {};
  UpdateInputFrom(300, 200, 0, 0, keys);

  platform::ClearScreen();
  // Zero asks for the targeting cursor, picture 44, at the mouse position. Draw sets the field
  // back to 1, so the second Draw leaves the cleared pixel black.
  screen->systemCursor = 0;
  screen->Draw();
  EXPECT_EQ(platform::ReadPixel(300, 200), mediatest::TableColor(44));
  EXPECT_EQ(screen->systemCursor, 1);
  platform::ClearScreen();
  screen->Draw();
  EXPECT_EQ(platform::ReadPixel(300, 200), 0u);
}

}  // namespace
