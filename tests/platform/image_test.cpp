// Loading PNG and JPEG files, and the files that must fail.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
// jpeglib needs FILE and size_t first.
#include <jpeglib.h>

#include "platform/internal.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// Gives each test a temporary directory of its own and makes small pictures there, with contents
// known exactly, for the tests to load or damage.
class ImageTest : public testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
    char dir[] = "/tmp/vh_image_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  // rmdir removes just an empty directory, so each file a test creates must have got its name from
  // Path.
  void TearDown() override {
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
  }
  // Notes the name for TearDown; it creates no file.
  std::string Path(const std::string& name) {
    files_.push_back(dir_ + "/" + name);
    return files_.back();
  }
  std::vector<uint8_t> Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    // `c` is an int so that a 0xFF byte stays distinct from EOF. A file that cannot be opened
    // gives an empty vector.
    for (int c; f && (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    if (f) std::fclose(f);
    return bytes;
  }
  // Empty `bytes` still leave a file, of length zero, which is what the "empty.png" case needs.
  void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // A 5 x 3 PNG whose pixel (x, y) is red x*50, green y*100, alpha 255 - x*60.
  std::string MakePng(const std::string& name) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        // The values stay within a byte: pixel (4, 2) is red 200, green 200, blue 7, alpha 15.
        rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100), 7,
                                 static_cast<uint8_t>(255 - x * 60)});
      }
    }
    std::string path = Path(name);
    png_image png;
    // libpng wants the struct zeroed and its version set before the call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = 5, png.height = 3, png.format = PNG_FORMAT_RGBA;
    // 20 is the length of a row: 5 pixels of 4 bytes.
    EXPECT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 20, nullptr));
    return path;
  }
  // A 24 x 16 JPEG in one flat colour.
  std::string MakeJpeg(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
    std::string path = Path(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    // The components and colour space come before jpeg_set_defaults, which picks its settings from
    // them.
    info.image_width = 24, info.image_height = 16, info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE keeps the tables within baseline JPEG, whose frame header is marked FF C0; claimJpeg
    // looks for that marker.
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < 24; ++x) row.insert(row.end(), {r, g, b});
    // Writes the same row 16 times; the library advances next_scanline.
    while (info.next_scanline < 16) {
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out what is still buffered, so the file may be closed only after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
    return path;
  }
  std::string dir_;
  std::vector<std::string> files_;
};

TEST_F(ImageTest, PngKeepsSizeColoursAndAlpha) {
  int image = platform::LoadImage(MakePng("a.png").c_str());
  ASSERT_GT(image, 0);
  int w = 0, h = 0;
  ASSERT_TRUE(platform::GetImageSize(image, &w, &h));
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  int screen = platform::MakeScreen(8, 8);
  platform::SetDrawTarget(screen);
  // Drawn without transparency, the alpha is ignored and the stored colours must come out exactly.
  platform::DrawImage(0, 0, image, false);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(platform::ReadPixel(x, y), platform::GetColor(x * 50, y * 100, 7)) << x << "," << y;
    }
  }
  // With transparency the rightmost column (alpha 15) barely shows on black.
  platform::ClearScreen();
  platform::DrawImage(0, 0, image, true);
  EXPECT_EQ(platform::ReadPixel(0, 2), platform::GetColor(0, 200, 7));
  // Green 200 at alpha 15 over black is 200 * 15 / 255, about 11.8; the limit of 13 leaves room
  // for rounding.
  EXPECT_LE((platform::ReadPixel(4, 2) >> 8) & 0xFF, 13u);
  // Moves the target off the screen before that screen is deleted.
  platform::SetDrawTarget(platform::kBackBuffer);
  platform::DeleteImage(screen);
  platform::DeleteImage(image);
}

TEST_F(ImageTest, JpegLoadsOpaque) {
  int image = platform::LoadImage(MakeJpeg("b.jpg", 200, 40, 90).c_str());
  ASSERT_GT(image, 0);
  int w = 0, h = 0;
  ASSERT_TRUE(platform::GetImageSize(image, &w, &h));
  EXPECT_EQ(w, 24);
  EXPECT_EQ(h, 16);
  int screen = platform::MakeScreen(24, 16);
  platform::SetDrawTarget(screen);
  // On white, any transparency in the picture would lift its channels, green 40 most of all.
  platform::DrawBox(0, 0, 24, 16, 0xFFFFFF, true);
  platform::DrawImage(0, 0, image, true);
  platform::Color c = platform::ReadPixel(11, 7);
  // JPEG is lossy, so each channel may be off by up to 4.
  EXPECT_NEAR(static_cast<int>(c >> 16), 200, 4);
  EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 40, 4);
  EXPECT_NEAR(static_cast<int>(c & 0xFF), 90, 4);
  platform::SetDrawTarget(platform::kBackBuffer);
  platform::DeleteImage(screen);
  platform::DeleteImage(image);
}

TEST_F(ImageTest, MissingOrDamagedFilesGiveMinusOne) {
  std::vector<uint8_t> png = Read(MakePng("good.png"));
  std::vector<uint8_t> jpg = Read(MakeJpeg("good.jpg", 1, 2, 3));
  // The edits below index up to byte 40 and cut pieces out, so the files must be long enough.
  ASSERT_GT(png.size(), 60u);
  ASSERT_GT(jpg.size(), 200u);
  std::vector<uint8_t> badCrc = png;
  // The signature and the IHDR chunk take 33 bytes, so byte 40 lies in the next chunk, whose
  // checksum no longer fits.
  badCrc[40] ^= 0x55;
  std::vector<uint8_t> hugePng = png;
  // The top byte of the big-endian width, so 5 becomes 0x7F000005. The header's checksum is left
  // as it was, where claimPng works out a new one.
  hugePng[16] = 0x7F;  // width over two thousand million
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty.png", {}},
      {"text.png", {'h', 'e', 'l', 'l', 'o'}},
      {"cut.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
      {"crc.png", badCrc},
      {"huge.png", hugePng},
      {"magic.png", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
      {"cut.jpg", std::vector<uint8_t>(jpg.begin(), jpg.begin() + jpg.size() / 2)},
      {"head.jpg", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 3)},
  };
  for (const Case& c : cases) {
    std::string path = Path(c.name);
    Write(path, c.bytes);
    EXPECT_EQ(platform::LoadImage(path.c_str()), -1) << c.name;
  }
  EXPECT_EQ(platform::LoadImage((dir_ + "/none.png").c_str()), -1);
  EXPECT_EQ(platform::LoadImage(nullptr), -1);
}

// A picture's size comes from its header, so one too large for any screen
// (a few bytes of PNG can claim 16384 x 16384) is refused before a pixel is
// decoded, with a message; so is one beyond what all pictures may hold.
TEST_F(ImageTest, PicturesLargerThanTheGameShowsAreRefusedFromTheirHeader) {
  const std::vector<uint8_t> png = Read(MakePng("small.png"));
  const std::vector<uint8_t> jpg = Read(MakeJpeg("small.jpg", 9, 9, 9));
  // Keeps the 5 x 3 picture's data and changes just the size its header claims.
  auto claimPng = [&](uint32_t w, uint32_t h) {
    std::vector<uint8_t> bytes = png;
    for (int i = 0; i < 4; ++i) {
      // Both are big-endian, width at byte 16 and height at 20: 16384 is written as 00 00 40 00.
      bytes[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
      bytes[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    // The checksum covers the chunk's type and data, 4 + 13 bytes from byte 12. Were it stale, the
    // file could be refused as damaged and not for its size.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17));
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return bytes;
  };
  auto claimJpeg = [&](uint16_t w, uint16_t h) {
    std::vector<uint8_t> bytes = jpg;
    // Starts past the two-byte start marker and stops early enough that i + 8 stays inside the
    // file.
    for (size_t i = 2; i + 8 < bytes.size(); ++i) {
      if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {  // the frame header
        // After the marker come two bytes of length and one of precision, then the height before
        // the width, the other way round from PNG. 8193 is written as 20 01.
        bytes[i + 5] = static_cast<uint8_t>(h >> 8), bytes[i + 6] = static_cast<uint8_t>(h);
        bytes[i + 7] = static_cast<uint8_t>(w >> 8), bytes[i + 8] = static_cast<uint8_t>(w);
        break;
      }
    }
    return bytes;
  };
  // Either a long side or a large area is enough: wide.png and tall.jpg claim just 8193 pixels
  // each, but in a single line.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"square.png", claimPng(16384, 16384)}, {"wide.png", claimPng(8193, 1)},
      {"screens.png", claimPng(8192, 8192)},  {"square.jpg", claimJpeg(16384, 16384)},
      {"tall.jpg", claimJpeg(1, 8193)},
  };
  for (const Case& c : cases) {
    const std::string path = Path(c.name);
    Write(path, c.bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LoadImage(path.c_str()), -1) << c.name;
    // Damaged files also give -1, so the message is what shows that the size was the reason.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("too large"), std::string::npos)
        << c.name;
  }
  // The budget of all pictures: a second one that would pass it waits for
  // the first to go.
  platform::detail::SetPictureBudget(platform::detail::PicturesHeld() + 5 * 3 * 4 + 24 * 16 * 4);
  const std::string path = Path("again.png");
  Write(path, png);
  // The budget leaves room for exactly 60 + 1536 bytes, at 4 bytes a pixel. This picture takes the
  // 60 and the JPEG the rest, so a total equal to the budget is allowed and the next load is
  // refused.
  const int first = platform::LoadImage(path.c_str());
  EXPECT_GT(first, 0);
  EXPECT_GT(platform::LoadImage(MakeJpeg("fits.jpg", 1, 1, 1).c_str()), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::LoadImage(path.c_str()), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("too large"), std::string::npos);
  // Gives back 60 bytes, just what the same picture needs to load again.
  platform::DeleteImage(first);
  EXPECT_GT(platform::LoadImage(path.c_str()), 0);
  // The budget holds for the whole process, so it is raised to 1 GiB for later tests.
  platform::detail::SetPictureBudget(uint64_t{1} << 30);
}

TEST_F(ImageTest, SavedPngOfTheClientAreaLoadsBack) {
  platform::SetDrawTarget(platform::kBackBuffer);
  platform::ClearScreen();
  platform::DrawBox(10, 20, 30, 40, 0x3366CC, true);
  // The last pixel inside the 800 x 600 client area, which shows the saved picture reaches its far
  // corner.
  platform::DrawPixel(799, 599, 0xFFFFFF);
  platform::DrawPixel(800, 0, 0xFFFFFF);  // outside the client area
  std::string path = Path("shot.png");
  ASSERT_TRUE(platform::SavePng(path.c_str()));
  int image = platform::LoadImage(path.c_str());
  int w = 0, h = 0;
  ASSERT_TRUE(platform::GetImageSize(image, &w, &h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  int screen = platform::MakeScreen(800, 600);
  platform::SetDrawTarget(screen);
  platform::DrawImage(0, 0, image, false);
  EXPECT_EQ(platform::ReadPixel(10, 20), 0x3366CCu);
  // A box leaves out its right edge: drawn from 10 to 30, it covers columns 10 to 29.
  EXPECT_EQ(platform::ReadPixel(30, 20), 0u);
  EXPECT_EQ(platform::ReadPixel(799, 599), 0xFFFFFFu);
  platform::SetDrawTarget(platform::kBackBuffer);
  platform::DeleteImage(screen);
  platform::DeleteImage(image);
  // A directory that does not exist makes SavePng return false.
  EXPECT_FALSE(platform::SavePng((dir_ + "/no/such/dir/x.png").c_str()));
}

}  // namespace
