// A still screen redrawn every frame: the held clear and the full-screen
// picture copied again only where something was drawn over it must leave
// the same pixels as drawing the whole frame afresh.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/platform.h"
#include "support/headless.h"

namespace {

using platform::Color;

constexpr int kW = 800, kH = 600;  // the client area of the test platform
constexpr Color kRed = 0xFF0000, kYellow = 0xFFFF00, kBlack = 0;

class StillFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    picture_ = platform::MakeScreen(kW, kH);
    ASSERT_GT(picture_, 0);
    platform::SetDrawTarget(picture_);
    platform::DrawBox(0, 0, kW, kH, 0x336699, true);
    platform::DrawBox(200, 150, 600, 450, 0x99CC33, true);
    platform::SetDrawTarget(platform::kBackBuffer);
  }
  void TearDown() override {
    platform::SetDrawTarget(platform::kBackBuffer);
    platform::DeleteImage(picture_);
  }

  // One frame as the game draws it: clear, the picture over all of it, then `over`.
  void Frame(const std::function<void()>& over) {
    platform::ClearScreen();
    platform::DrawImage(0, 0, picture_, false);
    if (over) over();
    platform::Flip();
  }

  // The shown pixels; reading them also makes the next frame whole again.
  static std::vector<Color> Shown() {
    std::vector<Color> pixels;
    pixels.reserve(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) pixels.push_back(platform::ReadPixel(x, y));
    return pixels;
  }

  // The frames `steps` drawn one after another with nothing read between them, against
  // the last of them drawn alone.
  void ExpectSameAsAfresh(const std::vector<std::function<void()>>& steps) {
    for (const auto& step : steps) Frame(step);
    const std::vector<Color> reused = Shown();
    Frame(steps.back());
    EXPECT_TRUE(reused == Shown());
  }

  int picture_ = -1;
};

TEST_F(StillFrameTest, MarksOfEarlierFramesAreCoveredAgain) {
  auto mark = [](int x, int y) {
    return [x, y] { platform::DrawBox(x, y, x + 10, y + 10, kRed, true); };
  };
  Frame(nullptr);
  Frame(mark(100, 100));
  Frame(mark(300, 300));
  EXPECT_EQ(platform::ReadPixel(105, 105), 0x336699u);
  EXPECT_EQ(platform::ReadPixel(305, 305), kRed);
  // A line, a thick line, a stretched picture and text all count as drawn over.
  const int font = platform::CreateFont("", 24, -1);
  ExpectSameAsAfresh({
      [] { platform::DrawLine(0, 0, 799, 599, kYellow, 1); },
      [] { platform::DrawLine(10, 500, 700, 20, kYellow, 5); },
      [this] { platform::DrawImageStretched(40, 40, 90, 70, picture_, false); },
      [font] { platform::DrawText(250, 200, "VORN", kYellow, font); },
      [font] { platform::DrawText(260, 230, "HALE", kRed, font); },
      nullptr,
  });
  platform::DeleteFont(font);
}

TEST_F(StillFrameTest, APictureDrawnIntoBetweenFramesShowsItsNewPixels) {
  Frame(nullptr);
  Frame(nullptr);
  platform::SetDrawTarget(picture_);
  platform::DrawBox(50, 50, 60, 60, kYellow, true);
  platform::SetDrawTarget(platform::kBackBuffer);
  Frame(nullptr);
  EXPECT_EQ(platform::ReadPixel(55, 55), kYellow);
}

TEST_F(StillFrameTest, AClearNotCoveredByACopyStillClears) {
  Frame(nullptr);
  const int small = platform::MakeScreen(10, 10);
  ASSERT_GT(small, 0);
  platform::ClearScreen();
  platform::DrawImage(0, 0, small, false);  // covers only a corner
  platform::Flip();
  EXPECT_EQ(platform::ReadPixel(400, 300), kBlack);
  // Drawn through, not copied: the clear under it is still made.
  Frame(nullptr);
  platform::ClearScreen();
  platform::SetBlendMode(platform::Blend::Alpha, 128);
  platform::DrawImage(0, 0, picture_, false);
  platform::SetBlendMode(platform::Blend::None, 0);
  platform::Flip();
  const Color half = platform::ReadPixel(400, 300);  // 0x99CC33 at half over black
  EXPECT_NEAR(static_cast<int>(half >> 16), 0x99 / 2, 1);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 0x33 / 2, 1);
  platform::DeleteImage(small);
}

}  // namespace
