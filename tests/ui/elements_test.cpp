// Picture elements: the rectangle hit test, the frame box, the background
// that follows its panel, the arrow marker and the slider.
#include <gtest/gtest.h>

#include "core/game_setting_mng.h"
#include "core/input.h"
#include "platform/platform.h"
#include "ui/graph_objects.h"
#include "ui/window.h"
#include "ui/window_mng.h"
#include "ui_fixture.h"

namespace {

// Only the input state changes and no frame runs; the elements read the mouse when they are
// called.
void MouseAt(int x, int y) {
  char keys[256] = {};
  UpdateInputFrom(x, y, 0, 0, keys);
}

// The leading :: is needed because this function hides the colour type of the same name.
platform::Color Rgb(const ::Rgb& c) {
  return platform::GetColor(c.red, c.green, c.blue);
}

class ElementsTest : public ::testing::Test {
 protected:
  void SetUp() override { uitest::StartUi(); }
};

// With the panel at 100, 200 the element covers x from 110 to 140 and y from 220 to 260. Points on
// these limits hit, and one pixel beyond them misses.
TEST_F(ElementsTest, RectangleHitIncludesRightAndBottomEdgesOnly) {
  Object element;
  element.active = 1;
  element.x = 10;
  element.y = 20;
  element.width = 30;
  element.height = 40;
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {{110, 220, true},  {140, 260, true},  {141, 260, false},
               {140, 261, false}, {109, 230, false}, {125, 219, false}};
  for (const Case& c : cases) {
    MouseAt(c.x, c.y);
    EXPECT_EQ(element.HitTest(100, 200, 0, 0) == &element, c.hit) << c.x << "," << c.y;
  }
  // This point is inside the box, so the first null comes from active alone. With height 0 the box
  // ends at y = 220 and no longer reaches it.
  MouseAt(120, 230);
  element.active = 0;
  EXPECT_EQ(element.HitTest(100, 200, 0, 0), nullptr);
  element.active = 1;
  element.height = 0;
  EXPECT_EQ(element.HitTest(100, 200, 0, 0), nullptr);
}

TEST_F(ElementsTest, PanelFindsOnlyActiveElementsButSliderHitsWithoutIt) {
  int volume = 100;
  Window panel;
  panel.SetSize(400, 300);
  auto* slider = new SliderObject(&volume);
  slider->x = 20;
  slider->y = 50;
  // The panel's children now hold the slider, so the test does not delete it.
  panel.AddChild(slider);
  MouseAt(30, 47);  // inside: the slider's box starts 4 pixels above y
  EXPECT_EQ(panel.FindObjectAt(0, 0), slider);
  slider->active = 0;
  EXPECT_EQ(panel.FindObjectAt(0, 0), nullptr);
  // The active flag is checked by the panel's search and not by the slider's own hit test.
  EXPECT_EQ(slider->HitTest(0, 0, 0, 0), slider);
  // The box starts at 50 - 4 = 46, so 45 is the first row above it.
  MouseAt(30, 45);
  EXPECT_EQ(slider->HitTest(0, 0, 0, 0), nullptr);
}

TEST_F(ElementsTest, SliderClampsClicksAndFollowsTheDrag) {
  int volume = 100;
  SliderObject slider(&volume);
  slider.x = 200;
  slider.y = 100;
  struct Case {
    // The value is the mouse's distance from the slider's x, held between 0 and 255: 328 gives
    // 128, while 150 gives 0 and 700 gives 255.
    int mouseX, want;
  } cases[] = {{150, 0}, {200, 0}, {201, 1}, {328, 128}, {455, 255}, {456, 255}, {700, 255}};
  for (const Case& c : cases) {
    MouseAt(c.mouseX, 100);
    slider.OnLeftClick(0, 0);
    EXPECT_EQ(volume, c.want) << c.mouseX;
  }
  for (int x = 210; x < 260; x += 10) {
    MouseAt(x, 100);
    slider.OnDrag(0, 0);
    // The slider writes straight through the pointer it was built with, so volume changes with
    // each drag step.
    EXPECT_EQ(volume, x - 200);
  }
}

TEST_F(ElementsTest, ArrowBobsAndHidesAfterAHundredFrames) {
  // The bob repeats every 40 frames: up to -10 at frame 20 and back to 0 at frame 40. Frame 59
  // equals frame 19, -9.
  const int offsets[][2] = {{0, 0},    {1, 0},   {2, -1}, {19, -9}, {20, -10},
                            {21, -10}, {39, -1}, {40, 0}, {59, -9}};
  for (const auto& pair : offsets) EXPECT_EQ(ArrowGraphObject::BobOffset(pair[0]), pair[1]);
  ArrowGraphObject arrow;
  EXPECT_EQ(arrow.value, 100);  // hidden until placed
  arrow.PlaceAt(300, 200);
  // PlaceAt sets the counter to 0 and each draw adds one. At 100 the arrow is hidden and the
  // counter stands still.
  for (int i = 0; i < 100; ++i) arrow.Draw(0, 0, 0, 0);
  EXPECT_EQ(arrow.value, 100);
  arrow.Draw(0, 0, 0, 0);
  EXPECT_EQ(arrow.value, 100);
  arrow.PlaceAt(300, 200);
  EXPECT_EQ(arrow.value, 0);
}

// The four rings of the box, from the outside in, and the fill.
void ExpectFrameAt(int left, int top, int right, int bottom) {
  const platform::Color outer = Rgb(kFrameOuter);
  const platform::Color inner = Rgb(kFrameInner);
  const platform::Color fill = Rgb(kFrameFill);
  // The middle row keeps the samples of the side edges clear of the corners and the horizontal
  // rings.
  const int midY = (top + bottom) / 2;
  EXPECT_EQ(platform::ReadPixel(left, midY), outer);
  EXPECT_EQ(platform::ReadPixel(left + 1, midY), inner);
  EXPECT_EQ(platform::ReadPixel(left + 2, midY), outer);
  EXPECT_EQ(platform::ReadPixel(left + 3, midY), fill);
  EXPECT_EQ(platform::ReadPixel(right - 1, midY), outer);  // the right edge is exclusive
  EXPECT_EQ(platform::ReadPixel(right - 2, midY), inner);
  EXPECT_EQ(platform::ReadPixel(right - 3, midY), outer);
  EXPECT_EQ(platform::ReadPixel(right - 4, midY), fill);
  // Black just outside the box is expected, so the caller must clear the screen before drawing.
  EXPECT_EQ(platform::ReadPixel(right, midY), platform::GetColor(0, 0, 0));
  EXPECT_EQ(platform::ReadPixel((left + right) / 2, top), outer);
  EXPECT_EQ(platform::ReadPixel((left + right) / 2, bottom - 1), outer);
  EXPECT_EQ(platform::ReadPixel(left - 1, midY), platform::GetColor(0, 0, 0));
}

TEST_F(ElementsTest, FrameBoxPixelsAndTheBlendedScreenBox) {
  platform::ClearScreen();
  // The fractions are cut off, so the box starts at 100, 50 and ends at 100 + 170 = 270 and 50 +
  // 85 = 135.
  BackGroundScreenObject box(100.7, 50.2, 170, 85);
  box.Draw(0, 0, 0, 0);
  ExpectFrameAt(100, 50, 270, 135);
  // Blended at 200 over black: every ring is darker than the opaque one.
  platform::ClearScreen();
  box.flag = 1;
  box.Draw(0, 0, 0, 0);
  const platform::Color blended = platform::ReadPixel(150, 100);
  // The fill colour is scaled by 200 / 255, so red 232 becomes 181. The margin of 2 allows for
  // rounding in the blend.
  EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 232 * 200 / 255, 2);
  EXPECT_NEAR(static_cast<int>((blended >> 8) & 0xFF), 242 * 200 / 255, 2);
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 196 * 200 / 255, 2);
}

TEST_F(ElementsTest, PanelBackgroundFollowsItsPanel) {
  Window panel;
  panel.SetSize(200, 100);
  panel.SetPosition(50, 60);
  // The background keeps a pointer to the panel and reads its place and size when drawn, so moving
  // the panel needs no further call.
  auto* background = new BackGroundGraphObject(&panel);
  panel.AddChild(background);
  platform::ClearScreen();
  panel.Draw(0, 0);
  ExpectFrameAt(50, 60, 250, 160);
  panel.SetPosition(300, 400);
  panel.SetSize(120, 80);
  platform::ClearScreen();
  panel.Draw(0, 0);
  ExpectFrameAt(300, 400, 420, 480);
}

}  // namespace
