// Fonts and text drawn on an off-screen screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// Installs fonts, measures text and draws it on a 400 x 100 off-screen screen, then checks the ink
// that results. Installed fonts and the fallback list are global to the platform layer: TearDown
// restores the fallback list, but a test that installs a font has to remove it itself, since later
// tests count on none being installed. Take reduces a drawing to its lit count and bounds, while
// Pixels copies it whole for exact comparison. Both clear the screen, so drawings follow one
// another without mixing.
const char* const kSystemMincho = "/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf";
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The game's font when set-up has copied it, else the system's copy.
std::string MinchoPath() {
  const char* root = getenv("VH_SOURCE_DIR");
  std::string local = std::string(root != nullptr ? root : ".") + "/data/font/ipaexm.ttf";
  // The file is opened only to learn whether it can be read; callers get the path and open it
  // again.
  FILE* f = fopen(local.c_str(), "rb");
  if (f == nullptr) return kSystemMincho;
  fclose(f);
  return local;
}

struct Box {
  // The minimums start above any coordinate and the maximums below, so the first lit pixel sets
  // all four. The bounds are inclusive, and with nothing lit x1 and y1 stay at -1.
  int lit = 0, x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

class FontTest : public testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    screen_ = platform::MakeScreen(kW, kH);
    ASSERT_GT(screen_, 0);
    platform::SetDrawTarget(screen_);
    platform::ClearScreen();
  }
  void TearDown() override {
    platform::SetDrawTarget(platform::kBackBuffer);
    platform::DeleteImage(screen_);
    // Tests replace this list, some with an empty one, so it is put back for the next test.
    platform::detail::SetFallbackFonts({kSystemMincho});
  }
  // The lit pixels of the screen and their bounds; clears it afterwards.
  Box Take() {
    Box b;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (platform::ReadPixel(x, y) != 0) {
          ++b.lit;
          b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
        }
    platform::ClearScreen();
    return b;
  }
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> p;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) p.push_back(platform::ReadPixel(x, y));
    platform::ClearScreen();
    return p;
  }
  // Six characters at size 24 need about 144 pixels, so the sample text fits without being
  // clipped.
  static constexpr int kW = 400, kH = 100;
  int screen_ = -1;
};

TEST_F(FontTest, InstalledJapaneseFontIsFoundByItsJapaneseNameAndDrawsWithin) {
  std::string path = MinchoPath();
  ASSERT_GT(platform::InstallFont(path.c_str()), 0);
  std::vector<std::string> families = platform::InstalledFamilies();
  // One font file is listed under both its Japanese and its English family name, and either must
  // be found.
  EXPECT_NE(std::find(families.begin(), families.end(), "IPAex明朝"), families.end());
  EXPECT_NE(std::find(families.begin(), families.end(), "IPAexMincho"), families.end());

  int font = platform::CreateFont("IPAex明朝", 24, -1);
  ASSERT_GT(font, 0);
  const char* text = "読み込み失敗";
  int width = platform::TextWidth(text, font);
  EXPECT_GT(width, 6 * 20);  // six full-width characters of about 24 pixels
  // The bounds 120 and 156 enclose the nominal 6 * 24 = 144 and leave room for the font's real
  // advance widths.
  EXPECT_LE(width, 6 * 26);
  EXPECT_GT(platform::TextWidth("読み込み失敗です", font), width);
  EXPECT_EQ(platform::TextWidth("", font), 0);

  platform::DrawText(10, 20, text, 0xFAFAFA, font);
  Box b = Take();
  EXPECT_GT(b.lit, 200);
  EXPECT_GE(b.x0, 10);
  EXPECT_LE(b.x1, 10 + width);
  // The y given to DrawText is the top of the text and not its baseline, so no ink may lie above
  // 20.
  EXPECT_GE(b.y0, 20);
  EXPECT_LE(b.y1, 20 + 30);
  // Anti-aliased: partly covered pixels between the ink and the background.
  platform::DrawText(10, 20, text, 0xFFFFFF, font);
  std::vector<uint32_t> p = Pixels();
  EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](uint32_t c) { return c != 0 && c != 0xFFFFFF; }));
  // The colour is the one asked for where the ink is full.
  platform::DrawText(10, 20, text, 0x3050F0, font);
  p = Pixels();
  EXPECT_NE(std::find(p.begin(), p.end(), 0x3050F0u), p.end());

  // Formatted text measures and draws as the same text given whole.
  EXPECT_EQ(platform::FormatTextWidth(font, "%s %d", "兵力", 120),
            platform::TextWidth("兵力 120", font));
  platform::DrawFormatText(5, 5, 0xFFFFFF, font, "%s %d", "兵力", 120);
  std::vector<uint32_t> formatted = Pixels();
  platform::DrawText(5, 5, "兵力 120", 0xFFFFFF, font);
  // Comparing every pixel also covers position and colour, which the width check above cannot.
  EXPECT_EQ(formatted, Pixels());

  // An unknown or empty family gives the first installed font.
  int fallback = platform::CreateFont("no such family", 24, -1);
  // An equal width shows that the unknown name led to the same installed face.
  EXPECT_EQ(platform::TextWidth(text, fallback), width);
  platform::DeleteFont(fallback);
  platform::DeleteFont(font);
  EXPECT_EQ(platform::TextWidth(text, font), 0);  // deleted: does nothing
  // The second call returns false because the path is no longer registered. Removal also matters
  // to the tests below, which need the installed list to be empty.
  EXPECT_TRUE(platform::RemoveFont(path.c_str()));
  EXPECT_FALSE(platform::RemoveFont(path.c_str()));
}

TEST_F(FontTest, CachedStringsDrawTheSameAfterManyOthers) {
  platform::detail::SetFallbackFonts({kSans});
  int font = platform::CreateFont("", 12, -1);
  platform::DrawText(0, 0, "Turn 12: 3 units", 0xFFFFFF, font);
  std::vector<uint32_t> first = Pixels();
  // At least one pixel must be lit, or the final comparison would pass on two blank screens.
  ASSERT_NE(std::count(first.begin(), first.end(), 0u), long(first.size()));
  // The 5000 different strings put pressure on any store of drawn text, so the first string may
  // have to be built again.
  for (int i = 0; i < 5000; ++i)
    platform::DrawText(0, 0, std::to_string(i).c_str(), 0xFFFFFF, font);
  // The loop drew all its numbers on top of each other, and that ink must go before the
  // comparison.
  platform::ClearScreen();
  platform::DrawText(0, 0, "Turn 12: 3 units", 0xFFFFFF, font);
  EXPECT_EQ(Pixels(), first);
  platform::DeleteFont(font);
}

TEST_F(FontTest, WithNoFontAnywhereTextIsEmptyAndNothingBreaks) {
  platform::detail::SetFallbackFonts({});
  int font = platform::CreateFont("", 18, -1);
  ASSERT_GT(font, 0);  // the handle exists; its text is empty
  EXPECT_EQ(platform::TextWidth("abc 日本", font), 0);
  platform::DrawText(0, 0, "abc 日本", 0xFFFFFF, font);
  platform::DrawFormatText(0, 0, 0xFFFFFF, font, "%d", 5);
  EXPECT_EQ(Take().lit, 0);
  platform::DeleteFont(font);

  // The system's default face takes over when no font file was installed.
  platform::detail::SetFallbackFonts({"/nonexistent.ttf", kSans});
  font = platform::CreateFont("", 18, -1);
  EXPECT_GT(platform::TextWidth("abc", font), 10);
  platform::DrawText(0, 0, "abc", 0xFFFFFF, font);
  EXPECT_GT(Take().lit, 20);
  platform::DeleteFont(font);
  // A size of 0 is refused with -1, unlike a missing font, which still gives a usable handle.
  EXPECT_EQ(platform::CreateFont("", 0, -1), -1);
}

TEST_F(FontTest, MissingOrDamagedFontFilesAreRefused) {
  std::string data;
  {
    FILE* f = fopen(MinchoPath().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[4096];
    // Takes at most the first 4096 bytes of a real font, so head.ttf starts like a valid file but
    // breaks off early.
    size_t n = fread(buf, 1, sizeof buf, f);
    data.assign(buf, n);
    fclose(f);
  }
  char dir[] = "/tmp/vh_font_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::pair<const char*, std::string> cases[] = {
      {"empty.ttf", ""}, {"text.otf", "not a font\n"}, {"head.ttf", data}};
  for (const auto& [name, bytes] : cases) {
    std::string path = std::string(dir) + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    EXPECT_EQ(platform::InstallFont(path.c_str()), 0) << name;
  }
  EXPECT_EQ(platform::InstallFont((std::string(dir) + "/missing.ttc").c_str()), 0);
  // Refused files must leave no family behind. This also relies on earlier tests having removed
  // what they installed.
  EXPECT_TRUE(platform::InstalledFamilies().empty());
  std::string cmd = std::string("rm -rf '") + dir + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
}

}  // namespace
