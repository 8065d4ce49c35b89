// Pixel checks of the drawing calls on an off-screen screen.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/headless.h"

namespace {

using platform::Color;

// Draws boxes, lines and images on a 64 x 64 off-screen screen and reads pixels back to check
// edges, clipping, blending, sampling and handle rules. Draw calls and ReadPixel act on the
// current draw target, and blend mode and sampling are global too, so SetUp selects a fresh black
// screen and TearDown restores the defaults. ImageFromPixels supplies small source images by way
// of a temporary PNG, and Lit counts or lists what was drawn. Colours are 0xRRGGBB without alpha,
// so a pixel drawn black looks the same as an untouched one.
constexpr Color kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x646464;

// Writes a PNG of straight-alpha ARGB pixels and loads it as an image.
int ImageFromPixels(int w, int h, const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> rgba;
  for (uint32_t p : argb) {
    // The PNG format wants the bytes in the order R, G, B, A. The pixel 0x800000FF, for example,
    // becomes 00 00 FF 80.
    rgba.insert(rgba.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                             static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
  }
  char path[] = "/tmp/vh_draw_XXXXXX";
  int fd = mkstemp(path);
  // Callers check for a handle above 0, so -1 stops the test there.
  if (fd < 0) return -1;
  close(fd);
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = w, png.height = h, png.format = PNG_FORMAT_RGBA;
  // The stride is w * 4 because each pixel has four one-byte components and rows are packed
  // without gaps.
  png_image_write_to_file(&png, path, 0, rgba.data(), w * 4, nullptr);
  int image = platform::LoadImage(path);
  std::remove(path);
  return image;
}

// Expected colour of `s` over `d` with coverage a, per channel, +-1.
void ExpectBlend(Color got, Color s, Color d, int a) {
  for (int shift : {16, 8, 0}) {
    // Blue over grey at 128 gives (255 * 128 + 100 * 127) / 255 = 177.8 in the blue channel and
    // 100 * 127 / 255 = 49.8 in red and green. The tolerance of 1 lets the drawing code round
    // either way.
    double want = (((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a)) / 255.0;
    EXPECT_NEAR(static_cast<double>((got >> shift) & 0xFF), want, 1.0) << "shift " << shift;
  }
}

class DrawTest : public testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    screen_ = platform::MakeScreen(64, 64);
    ASSERT_GT(screen_, 0);
    // The target is set before clearing because ClearScreen works on the current target.
    platform::SetDrawTarget(screen_);
    platform::ClearScreen();
  }
  void TearDown() override {
    platform::SetBlendMode(platform::Blend::None, 0);
    platform::SetSampling(platform::Sampling::Nearest);
    platform::SetDrawTarget(platform::kBackBuffer);
    // TearDown also runs when SetUp failed; the handle is then not valid, and deleting such a
    // handle does nothing.
    platform::DeleteImage(screen_);
  }
  // The set pixels of the target as "x,y" strings, row by row.
  std::vector<std::string> Lit(int w, int h) {
    std::vector<std::string> out;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (platform::ReadPixel(x, y) != 0)
          out.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    }
    return out;
  }
  int screen_ = -1;
};

TEST_F(DrawTest, BoxesAreFilledOrOutlinedWithExclusiveEnd) {
  platform::DrawBox(2, 3, 6, 8, kRed, true);
  // Columns 2 to 5 and rows 3 to 7 are lit, 4 x 5 = 20 pixels.
  EXPECT_EQ(Lit(64, 64).size(), 4u * 5u);
  EXPECT_EQ(platform::ReadPixel(2, 3), kRed);
  EXPECT_EQ(platform::ReadPixel(5, 7), kRed);
  EXPECT_EQ(platform::ReadPixel(6, 7), 0u);
  EXPECT_EQ(platform::ReadPixel(5, 8), 0u);

  platform::ClearScreen();
  platform::DrawBox(10, 10, 15, 14, kGreen, false);
  // The outline is 5 wide and 4 high: two full rows of 5, plus the 2 rows between them with one
  // pixel at each side, 14 in all.
  EXPECT_EQ(Lit(64, 64).size(), 2u * 5u + 2u * 2u);
  EXPECT_EQ(platform::ReadPixel(14, 13), kGreen);
  EXPECT_EQ(platform::ReadPixel(12, 12), 0u);  // inside stays
  // Boxes partly off the target are clipped, not wrapped.
  platform::DrawBox(-5, -5, 2, 2, kBlue, true);
  platform::DrawBox(60, 60, 100, 100, kBlue, true);
  EXPECT_EQ(platform::ReadPixel(1, 1), kBlue);
  EXPECT_EQ(platform::ReadPixel(63, 63), kBlue);
  // A box that wrapped round from the negative side would light this corner.
  EXPECT_EQ(platform::ReadPixel(63, 0), 0u);
}

TEST_F(DrawTest, LinesWithThickness) {
  platform::DrawLine(2, 5, 8, 5, kRed);
  platform::DrawLine(20, 0, 25, 5, kRed);
  // The x distance is 4,000,000,000, more than a 32-bit int can hold, and stepping through it
  // pixel by pixel would stall the test.
  platform::DrawLine(-2000000000, -5, 2000000000, -5, kRed);  // beside the target: at once
  // The end point is left out: the first line stops at x = 7 and the diagonal at 24,4.
  std::vector<std::string> want = {"20,0", "21,1", "22,2", "23,3", "24,4", "2,5",
                                   "3,5",  "4,5",  "5,5",  "6,5",  "7,5"};
  std::vector<std::string> got = Lit(64, 6);
  // Lit goes row by row, while the strings sort as text, where "2,5" comes before "20,0". Sorting
  // both sides makes the comparison independent of order.
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);

  platform::ClearScreen();
  platform::DrawLine(10, 30, 20, 30, kGreen, 3);
  EXPECT_EQ(Lit(64, 64).size(), 30u);  // 10 long, 3 thick
  for (int y : {29, 30, 31}) EXPECT_EQ(platform::ReadPixel(15, y), kGreen) << y;
  EXPECT_EQ(platform::ReadPixel(15, 28), 0u);
  EXPECT_EQ(platform::ReadPixel(20, 30), 0u);

  // A thick diagonal is symmetric about its centre line.
  platform::ClearScreen();
  platform::DrawLine(10, 10, 40, 40, kGreen, 4);
  for (int k = 10; k < 40; ++k) {
    EXPECT_EQ(platform::ReadPixel(k, k), kGreen) << k;
    // The offset (3, -3) lies about 4.24 pixels from the centre line, well outside the half
    // thickness of 2.
    EXPECT_EQ(platform::ReadPixel(k + 3, k - 3), 0u) << k;
  }
}

TEST_F(DrawTest, ImagesPlainTransparentAndAlphaBlended) {
  // One opaque red pixel, one fully transparent green and one blue with alpha 0x80, which is 128.
  int image = ImageFromPixels(3, 1, {0xFFFF0000, 0x0000FF00, 0x800000FF});
  ASSERT_GT(image, 0);
  platform::DrawBox(0, 0, 64, 64, kGrey, true);
  platform::DrawImage(0, 0, image, false);  // opaque: alpha ignored
  platform::DrawImage(0, 1, image, true);
  EXPECT_EQ(platform::ReadPixel(0, 0), kRed);
  // The green shows although its alpha is 0, because the image was drawn with transparency off.
  EXPECT_EQ(platform::ReadPixel(1, 0), kGreen);
  EXPECT_EQ(platform::ReadPixel(2, 0), kBlue);
  EXPECT_EQ(platform::ReadPixel(0, 1), kRed);
  EXPECT_EQ(platform::ReadPixel(1, 1), kGrey);
  ExpectBlend(platform::ReadPixel(2, 1), kBlue, kGrey, 128);

  // The blend parameter multiplies the source alpha, also of shapes.
  platform::SetBlendMode(platform::Blend::Alpha, 100);
  platform::DrawImage(0, 2, image, true);
  platform::DrawBox(10, 2, 11, 3, kRed, true);
  ExpectBlend(platform::ReadPixel(0, 2), kRed, kGrey, 100);
  EXPECT_EQ(platform::ReadPixel(1, 2), kGrey);
  // The two alphas combine to 128 * 100 / 255 = 50 in integer division.
  ExpectBlend(platform::ReadPixel(2, 2), kBlue, kGrey, 128 * 100 / 255);
  ExpectBlend(platform::ReadPixel(10, 2), kRed, kGrey, 100);
  platform::SetBlendMode(platform::Blend::Alpha, 0);
  // With transparency off the image's own alpha is ignored, but the blend parameter still counts,
  // so 0 draws nothing.
  platform::DrawImage(0, 3, image, false);
  EXPECT_EQ(platform::ReadPixel(0, 3), kGrey);
  platform::SetBlendMode(platform::Blend::Add, 255);
  platform::DrawImage(0, 4, image, false);
  // Adding red to 0x646464 saturates the red channel at 0xFF and leaves the other two at 0x64.
  EXPECT_EQ(platform::ReadPixel(0, 4), 0xFF6464u);
  platform::DeleteImage(image);
}

TEST_F(DrawTest, StretchedImagesScaleAndMirror) {
  int image = ImageFromPixels(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  ASSERT_GT(image, 0);
  // Each source pixel becomes a 4 x 4 block: columns 10 to 13 come from the left source column and
  // 14 to 17 from the right. The end edge at 18 is exclusive.
  platform::DrawImageStretched(10, 10, 18, 18, image, false);
  EXPECT_EQ(platform::ReadPixel(10, 10), kRed);
  EXPECT_EQ(platform::ReadPixel(13, 13), kRed);
  EXPECT_EQ(platform::ReadPixel(14, 13), kGreen);
  EXPECT_EQ(platform::ReadPixel(13, 14), kBlue);
  EXPECT_EQ(platform::ReadPixel(17, 17), 0xFFFFFFu);
  EXPECT_EQ(platform::ReadPixel(18, 17), 0u);
  // Reversed x: mirrored.
  platform::DrawImageStretched(38, 30, 30, 38, image, false);
  EXPECT_EQ(platform::ReadPixel(30, 30), kGreen);
  EXPECT_EQ(platform::ReadPixel(37, 30), kRed);
  // Bilinear sampling mixes neighbours; nearest does not.
  platform::SetSampling(platform::Sampling::Bilinear);
  platform::DrawImageStretched(40, 40, 48, 48, image, false);
  // This pixel lies next to the border between the red and green halves at x = 44, so bilinear
  // sampling takes some of both.
  Color mid = platform::ReadPixel(43, 40);
  EXPECT_GT((mid >> 16) & 0xFF, 0u);
  EXPECT_GT((mid >> 8) & 0xFF, 0u);
  EXPECT_EQ(platform::ReadPixel(40, 40), kRed);  // edges clamp
  platform::DeleteImage(image);
}

TEST_F(DrawTest, RotatedImagesTurnClockwiseAroundTheirCentre) {
  // 4 x 2: left half red, right half blue.
  int image = ImageFromPixels(4, 2,
                              {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000,
                               0xFFFF0000, 0xFF0000FF, 0xFF0000FF});
  ASSERT_GT(image, 0);
  // Angle 0, scale 1: the same as a plain draw at centre - size / 2.
  platform::DrawImageRotated(12, 11, 1.0, 0.0, image, false);
  EXPECT_EQ(platform::ReadPixel(10, 10), kRed);
  EXPECT_EQ(platform::ReadPixel(13, 11), kBlue);
  EXPECT_EQ(Lit(64, 64).size(), 8u);
  // A quarter turn clockwise puts the left (red) half on top.
  platform::ClearScreen();
  // The angle is in radians. The turned image is 2 wide and 4 high and covers columns 31 and 32,
  // rows 30 to 33.
  platform::DrawImageRotated(32, 32, 1.0, M_PI / 2, image, false);
  // The count stays at 8, so the rotation leaves no holes and adds no stray edge pixels.
  EXPECT_EQ(Lit(64, 64).size(), 8u);
  EXPECT_EQ(platform::ReadPixel(31, 30), kRed);
  EXPECT_EQ(platform::ReadPixel(32, 31), kRed);
  EXPECT_EQ(platform::ReadPixel(31, 32), kBlue);
  EXPECT_EQ(platform::ReadPixel(32, 33), kBlue);
  // Scale 2 doubles the covered area.
  platform::ClearScreen();
  platform::DrawImageRotated(32, 32, 2.0, 0.0, image, false);
  // Both sides double, so 4 x 2 becomes 8 x 4 = 32 pixels.
  EXPECT_EQ(Lit(64, 64).size(), 32u);
  platform::DeleteImage(image);
}

TEST_F(DrawTest, SubImagesShareTheirParentsPixels) {
  int parent = platform::MakeScreen(8, 8);
  ASSERT_GT(parent, 0);
  platform::SetDrawTarget(parent);
  platform::DrawBox(2, 2, 4, 4, kRed, true);
  // SubImage takes x, y, width and height, unlike DrawBox with its exclusive end corner. The view
  // covers parent pixels 2 to 5 both ways, while the red box fills only 2 and 3.
  int sub = platform::SubImage(2, 2, 4, 4, parent);
  ASSERT_GT(sub, 0);
  int w = 0, h = 0;
  EXPECT_TRUE(platform::GetImageSize(sub, &w, &h));
  // Packs both sizes into one number: 4 * 100 + 4 = 404.
  EXPECT_EQ(w * 100 + h, 404);
  // Parent pixel (5, 5) is pixel (3, 3) of the view.
  platform::DrawPixel(5, 5, kBlue);  // after the sub-image was made
  platform::SetDrawTarget(screen_);
  platform::DrawImage(0, 0, sub, false);
  EXPECT_EQ(platform::ReadPixel(0, 0), kRed);
  EXPECT_EQ(platform::ReadPixel(1, 1), kRed);
  EXPECT_EQ(platform::ReadPixel(2, 2), 0u);
  EXPECT_EQ(platform::ReadPixel(3, 3), kBlue);
  EXPECT_EQ(platform::ReadPixel(4, 4), 0u);  // only 4 x 4 drawn
  // A sub-image of a sub-image, and rectangles outside the parent.
  int inner = platform::SubImage(1, 1, 3, 3, sub);
  platform::DrawImage(20, 20, inner, false);
  EXPECT_EQ(platform::ReadPixel(22, 22), kBlue);
  // 5 + 4 = 9 passes the parent's width of 8. A rectangle that does not fit is refused, not cut
  // down, and so is an empty one.
  EXPECT_EQ(platform::SubImage(5, 5, 4, 4, parent), -1);
  EXPECT_EQ(platform::SubImage(-1, 0, 2, 2, parent), -1);
  EXPECT_EQ(platform::SubImage(0, 0, 0, 2, parent), -1);
  // A view drawn onto its own parent reads the pixels as they were.
  platform::SetDrawTarget(parent);
  int row = platform::SubImage(0, 7, 3, 1, parent);
  // Each overlapping draw changes the row it reads from, so the row is set back to red, green,
  // blue before the next one.
  auto reset = [] {
    platform::DrawBox(0, 7, 8, 8, 0, true);
    platform::DrawPixel(0, 7, kRed), platform::DrawPixel(1, 7, kGreen);
    platform::DrawPixel(2, 7, kBlue);
  };
  auto rowColours = [] {
    std::string out;
    for (int x = 0; x < 8; ++x) {
      Color c = platform::ReadPixel(x, 7);
      out += c == kRed ? 'R' : c == kGreen ? 'G' : c == kBlue ? 'B' : '.';
    }
    return out;
  };
  reset();
  platform::DrawImage(1, 7, row, false);
  // Reading pixels already overwritten would smear red along the row and give "RRRR....".
  EXPECT_EQ(rowColours(), "RRGB....");
  reset();
  platform::DrawImageStretched(1, 7, 7, 8, row, false);
  // Three source pixels over six columns give two each, "RRGGBB" from x = 1, behind the untouched
  // red at x = 0.
  EXPECT_EQ(rowColours(), "RRRGGBB.");
  platform::DeleteImage(row);
  // The target moves away first, because deleting the current target would switch drawing and
  // ReadPixel to the back buffer.
  platform::SetDrawTarget(screen_);
  // The parent gone, the views still hold its pixels.
  platform::DeleteImage(parent);
  platform::DrawImage(30, 30, sub, false);
  EXPECT_EQ(platform::ReadPixel(30, 30), kRed);
  platform::DeleteImage(sub);
  platform::DeleteImage(inner);
}

TEST_F(DrawTest, ScreensAreTargetsAndImages) {
  int other = platform::MakeScreen(16, 16);
  int plain = platform::MakeImage(16, 16);
  ASSERT_GT(other, 0);
  ASSERT_GT(plain, 0);
  platform::SetDrawTarget(other);
  EXPECT_EQ(platform::GetDrawTarget(), other);
  platform::DrawBox(0, 0, 16, 16, kGreen, true);
  platform::SetDrawTarget(plain);  // not a screen: ignored
  EXPECT_EQ(platform::GetDrawTarget(), other);
  platform::SetDrawTarget(screen_);
  EXPECT_EQ(platform::ReadPixel(0, 0), 0u);
  // Drawn with transparency a screen is still opaque; a made image is black.
  platform::DrawImage(4, 4, other, true);
  // The red box lies under the plain image so that its black pixels can be told from an untouched
  // background.
  platform::DrawBox(30, 30, 50, 50, kRed, true);
  platform::DrawImage(30, 30, plain, true);
  EXPECT_EQ(platform::ReadPixel(4, 4), kGreen);
  EXPECT_EQ(platform::ReadPixel(19, 19), kGreen);
  EXPECT_EQ(platform::ReadPixel(20, 20), 0u);
  // Black here means that the made image covered the red, so its pixels are opaque. It spans 30 to
  // 45, which leaves (46, 46) red.
  EXPECT_EQ(platform::ReadPixel(35, 35), 0u);
  EXPECT_EQ(platform::ReadPixel(46, 46), kRed);
  // Deleting the current target falls back to the back buffer.
  platform::SetDrawTarget(other);
  platform::DeleteImage(other);
  EXPECT_EQ(platform::GetDrawTarget(), platform::kBackBuffer);
  platform::DeleteImage(plain);
}

TEST_F(DrawTest, InvalidHandlesDoNothing) {
  for (int handle : {-1, 0, 123456}) {
    platform::DrawImage(0, 0, handle, true);
    platform::DrawImageStretched(0, 0, 10, 10, handle, true);
    platform::DrawImageRotated(5, 5, 1, 1, handle, true);
    platform::DeleteImage(handle);
    // Null size pointers are passed with a bad handle, so the call must return false without
    // writing through them.
    EXPECT_FALSE(platform::GetImageSize(handle, nullptr, nullptr));
    EXPECT_EQ(platform::SubImage(0, 0, 1, 1, handle), -1);
  }
  EXPECT_EQ(Lit(64, 64).size(), 0u);
  EXPECT_EQ(platform::MakeScreen(0, 10), -1);
  EXPECT_EQ(platform::MakeImage(10, -1), -1);
}

}  // namespace
