// The unit data sheet against the catalogue, the options screen's choices
// and volume sliders, and the settings file it writes when it closes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "ui/graph_objects.h"
#include "ui/option_objects.h"
#include "ui/screen_windows.h"
#include "ui/text_objects.h"
#include "ui/ui_fixture.h"
#include "ui/window_mng.h"

namespace {

// Each test gets a freshly started UI, and the windows and the main queue are emptied afterwards
// because both managers are shared singletons. The helpers reduce a sheet to strings such as
// "207:コスト", so one comparison covers the position and the wording of a whole row and also catches
// unexpected extra texts.
class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override { uitest::StartUi(); }
  void TearDown() override {
    windows->ClearWindows();
    ProgressMng::GetInstance()->mainQueue.clear();
  }
  // The texts of the sheet at a row's y, "x:text", left to right.
  std::vector<std::string> RowAt(const Window* window, int y) const {
    // The map sorts by x, so the order of the window's children does not matter. Two texts at the
    // same x would collapse into the later one.
    std::map<int, std::string> row;
    for (const sp<Object>& child : window->children) {
      if (dynamic_cast<StringObject*>(child.Get()) == nullptr) continue;
      // Coordinates may carry fractions; they are cut to whole pixels before the comparison.
      if (static_cast<int>(child->y) != y) continue;
      row[static_cast<int>(child->x)] = child->text;
    }
    std::vector<std::string> out;
    for (const auto& [x, text] : row) out.push_back(std::to_string(x) + ":" + text);
    return out;
  }
  static std::string At(int x, const std::string& text) { return std::to_string(x) + ":" + text; }
  // The expected text for a number centred 14 pixels past column c. Half the width is an integer
  // division, so odd widths round down: with bx 202, c 187 and a width of 21 the text starts at
  // 202 + 187 - 10 + 14 = 393.
  static std::string Centred(int bx, int c, int value) {
    const std::string text = std::to_string(value);
    return At(bx + c - platform::TextWidth(text.c_str(), fontHandle14) / 2 + 14, text);
  }
  WindowMng* windows = WindowMng::GetInstance();
};

// One infantry and one beast type, every value from the catalogue.
TEST_F(SheetTest, DataSheetShowsTheCatalogueValues) {
  const int bx = 202;
  const int by = 184;  // the box on an 800 x 600 screen
  for (int id : {1010000, 1020000}) {
    const CatalogueUnit* type = CatalogueUnitMng::GetInstance()->FindCatalogueUnit(id);
    Window* sheet = windows->CreateUnitDataWindow(id);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->children[0]->x, bx);
    EXPECT_EQ(sheet->children[0]->y, by);
    EXPECT_EQ(sheet->children[1]->picture, type->GetGrayImage());
    // Rows are 19 pixels apart, counted from y 184 + 41 = 225, so row 4 is at 301. The unit's name
    // stands above this grid, at by + 13.
    auto row = [&](int k) { return RowAt(sheet, by + 41 + 19 * k); };
    EXPECT_EQ(RowAt(sheet, by + 13), std::vector<std::string>{At(bx + 50, type->name)});
    // Rows 1 and 2 hold weapons A and B. Both types chosen here must have both, as the assertion
    // stops the test before a null weapon is read.
    for (int k : {1, 2}) {
      const Magic* w = k == 1 ? type->weaponA : type->weaponB;
      ASSERT_NE(w, nullptr) << id;
      EXPECT_EQ(row(k), (std::vector<std::string>{
                            At(bx + 5, w->name + w->suffix), Centred(bx, 187, w->damage),
                            Centred(bx, 229, w->penetration), Centred(bx, 271, w->shots),
                            Centred(bx, 313, w->range), Centred(bx, 355, w->accuracy)}))
          << id << " weapon " << k;
    }
    // These numbers are centred on the columns 61, 103 and 145, the same offsets at which the next
    // test finds the headings of row 3.
    EXPECT_EQ(row(4),
              (std::vector<std::string>{At(bx + 5, "防御力"), Centred(bx, 61, type->frontDefence),
                                        Centred(bx, 103, type->sideDefence),
                                        Centred(bx, 145, type->rearDefence)}));
    // From here on labels and values alternate at fixed left edges, so the expected x no longer
    // depends on the width of a number.
    EXPECT_EQ(row(5), (std::vector<std::string>{
                          At(bx + 5, "兵員"), At(bx + 47, std::to_string(type->men)),
                          At(bx + 89, "移動力"), At(bx + 145, std::to_string(type->movePoints)),
                          At(bx + 187, "経験"), At(bx + 229, std::to_string(type->experience)),
                          At(bx + 271, "サイズ"), At(bx + 327, std::to_string(type->size))}));
    EXPECT_EQ(row(6),
              (std::vector<std::string>{
                  At(bx + 5, "輸送力"), At(bx + 61, std::to_string(type->transportCapacity)),
                  At(bx + 89, "輸送コスト"), At(bx + 173, std::to_string(type->transportCost))}));
    EXPECT_EQ(row(7), (std::vector<std::string>{
                          At(bx + 5, "コスト"), At(bx + 61, std::to_string(type->cost)),
                          At(bx + 103, "研究ポイント"),
                          At(bx + 201, std::to_string(type->researchPoints))}));
    windows->RemoveUnitDataWindow();
  }
}

// Covers the two bit masks, which the sheet turns into lists of names, and a unit whose second
// weapon is null.
TEST_F(SheetTest, DataSheetFieldsFeaturesAndAMissingWeapon) {
  CatalogueUnit* type = CatalogueUnitMng::GetInstance()->FindCatalogueUnit(1000000);
  ASSERT_EQ(type->weaponB, nullptr);
  // The catalogue entry is shared with other tests, so both masks are kept here and put back at
  // the end. The null check above comes first, so its failure leaves the entry unchanged.
  const uint8_t fields = type->researchFields;
  const uint8_t features = type->features;
  type->researchFields = 0x0A | 0x80;  // fields 1, 3 and 7
  type->features = 0x07;
  Window* sheet = windows->CreateUnitDataWindow(1000000);
  const int bx = 202;
  const int rowY = 184 + 41;
  // A missing weapon leaves its row empty; the rows below do not move up.
  EXPECT_TRUE(RowAt(sheet, rowY + 19 * 2).empty());  // no weapon B
  EXPECT_EQ(
      RowAt(sheet, rowY + 19 * 3),
      (std::vector<std::string>{At(bx + 61, "前面"), At(bx + 103, "側面"), At(bx + 145, "背面")}));
  EXPECT_EQ(RowAt(sheet, rowY + 19 * 8),
            (std::vector<std::string>{At(bx + 5, "研究分野"), At(bx + 75, "魔獣"),
                                      At(bx + 117, "炎弾"), At(bx + 159, "アドル派")}));
  // Each name starts where the one before it ends plus 14 pixels, at 14 pixels a character: 通心兵
  // has three, so the next starts at 47 + 42 + 14 = 103, and 輸送能力 has four, so the last starts at
  // 103 + 56 + 14 = 173.
  EXPECT_EQ(RowAt(sheet, rowY + 19 * 9),
            (std::vector<std::string>{At(bx + 5, "特徴"), At(bx + 47, "通心兵"),
                                      At(bx + 103, "輸送能力"), At(bx + 173, "射角制限")}));
  type->researchFields = fields;
  type->features = features;
}

TEST_F(SheetTest, OptionsChoicesSetTheirValues) {
  Window* config = windows->CreateConfigWindow();
  // The box is placed from the screen's centre: 400 - 175 = 225 and 300 - 78 = 222.
  EXPECT_EQ(config->children[0]->x, 225);
  EXPECT_EQ(config->children[0]->y, 222);
  GameSettingMng* settings = GameSettingMng::GetInstance();
  // A null setting marks the message sound, which is read separately below because it is not an
  // int32_t that the pointer could refer to.
  struct Case {
    int row;
    const char* text;
    int32_t* setting;
    int value;
  } cases[] = {
      {0, "速い", &settings->messageSpeed, 1},
      {0, "遅い", &settings->messageSpeed, 5},
      {1, "中間", &settings->unitSpeed, 6},
      {1, "遅い", &settings->unitSpeed, 9},
      {2, "速い", &settings->scrollSpeed, 20},
      {2, "遅い", &settings->scrollSpeed, 10},
      {3, "中間", &settings->shotSpeed, 1},
      {3, "遅い", &settings->shotSpeed, 2},
      {4, "短い", &settings->resultFrames, 30},
      {4, "長い", &settings->resultFrames, 90},
      {5, "なし", nullptr, 0},
      {5, "あり", nullptr, 1},
  };
  // The text alone does not identify a choice, since 遅い stands in four rows. The row's y settles
  // it: row 3 is at 222 + 5 + 57 = 284.
  for (const Case& c : cases) {
    Object* choice = nullptr;
    for (const sp<Object>& child : config->children) {
      if (dynamic_cast<SelectConfigObject*>(child.Get()) != nullptr && child->text == c.text &&
          static_cast<int>(child->y) == 222 + 5 + 19 * c.row) {
        choice = child.Get();
      }
    }
    ASSERT_NE(choice, nullptr) << c.row << " " << c.text;
    // A few pixels in from the corner, so that the click lands inside the text.
    const int x = static_cast<int>(choice->x) + 3;
    const int y = static_cast<int>(choice->y) + 5;
    // RunScript counts the frame numbers from the current frame. The button goes down in frame 1
    // and up in frame 2, and the fourth frame leaves time for the click to be handled.
    uitest::RunScript(
        "0 move " + std::to_string(x) + " " + std::to_string(y) + "\n1 down left\n2 up left\n", 4);
    const int now = c.setting != nullptr ? *c.setting : settings->messageSound;
    EXPECT_EQ(now, c.value) << c.row << " " << c.text;
  }
}

TEST_F(SheetTest, SlidersClampAndSetTheMusicVolumeAtOnce) {
  Window* config = windows->CreateConfigWindow();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  SoundMng* sounds = SoundMng::GetInstance();
  // The sliders are collected in child order, which the checks below rely on: music first, effects
  // second.
  std::vector<SliderObject*> sliders;
  for (const sp<Object>& child : config->children) {
    if (auto* slider = dynamic_cast<SliderObject*>(child.Get())) sliders.push_back(slider);
  }
  ASSERT_EQ(sliders.size(), 2u);
  EXPECT_EQ(sliders[0]->boundInt, &settings->musicVolume);
  EXPECT_EQ(sliders[1]->boundInt, &settings->effectVolume);
  // One pixel is one step of volume, so a click at left + 100 must give 100 and the far end, left
  // + 255, gives 255.
  const int left = static_cast<int>(sliders[0]->x);
  const int y = static_cast<int>(sliders[0]->y) + 2;
  // Only the music is heard: earlier tests' sounds are stopped.
  for (int handle : sounds->effectHandles) platform::StopSound(handle);
  for (int handle : sounds->musicHandles) platform::StopSound(handle);
  sounds->PlayBGM(sounds->GetMusic(music::MainTheme));
  // The root mean square of the next 4410 mixed frames. The buffer interleaves two channels and
  // the step of 2 reads just one of them, hence the division by 4410 and not by the buffer's size.
  // A constant sample of 100 would give 100.
  auto loudness = [] {
    std::vector<int16_t> out(4410 * 2);
    platform::MixForTest(out.data(), 4410);
    double sum = 0;
    for (size_t i = 0; i < out.size(); i += 2) sum += double(out[i]) * out[i];
    return std::sqrt(sum / 4410);
  };
  auto click = [&](int x) {
    uitest::RunScript(
        "0 move " + std::to_string(x) + " " + std::to_string(y) + "\n1 down left\n2 up left\n", 4);
  };
  click(left + 100);
  EXPECT_EQ(settings->musicVolume, 100);
  click(left);
  EXPECT_EQ(settings->musicVolume, 0);
  // Past either end (the mouse can leave the slider while it is dragged).
  mouseX = left + 300;
  // The drag takes its position from the global mouseX, which is why the arguments can stay 0. An
  // offset of 300 is cut to 255, and -40 further down is raised to 0.
  sliders[0]->OnDrag(0, 0);
  EXPECT_EQ(settings->musicVolume, 255);
  mouseX = left - 40;
  sliders[0]->OnDrag(0, 0);
  EXPECT_EQ(settings->musicVolume, 0);
  EXPECT_LT(loudness(), 50);  // silent at 0
  uitest::RunScript("0 move " + std::to_string(left + 255) + " " + std::to_string(y) +
                        "\n1 down left\n2 up left\n",
                    4);
  EXPECT_EQ(settings->musicVolume, 255);
  // Heard without restarting the music: the slider acts on the track already playing. The limits
  // 50 and 500 lie far apart, so the exact level does not matter.
  EXPECT_GT(loudness(), 500);
  sounds->StopBGM();
  settings->musicVolume = 200;
}

// A right click closes it and writes the settings; the old file survives a
// write that cannot be made.
TEST_F(SheetTest, ClosingTheOptionsWritesTheSettingsFile) {
  // The file is opened below by its bare name, so the current folder has to be the base folder.
  ChangeToBaseDirectory();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  const int32_t saved = settings->unitSpeed;
  settings->unitSpeed = 9;
  windows->CreateConfigWindow();
  // The point (10, 10) lies outside the box, whose corner is at (225, 222); the right click closes
  // the options all the same.
  uitest::RunScript("0 move 10 10\n1 down right\n2 up right\n", 4);
  EXPECT_EQ(windows->configWindow, nullptr);
  FILE* file = platform::OpenFile("setting.ini", "rb");
  ASSERT_NE(file, nullptr);
  uint8_t bytes[kSettingFileBytes];
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), sizeof bytes);
  std::fclose(file);
  uint8_t expected[kSettingFileBytes];
  // Encoded while unitSpeed is still 9. The second half compares against the same bytes, so they
  // must not be encoded again after the change to 3.
  settings->EncodeSetting(expected);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes),
            std::vector<uint8_t>(expected, expected + sizeof expected));
  // A full disk: the write fails, the file stays.
  platform::detail::SetWriteLimit([](size_t, size_t) -> size_t { return 0; });
  // A value different from the one on disk, so that a write that did get through would show in the
  // comparison.
  settings->unitSpeed = 3;
  settings->SaveSetting();
  // The limit is global and would also stop the final SaveSetting, which puts the earlier speed
  // back on disk.
  platform::detail::SetWriteLimit(nullptr);
  file = platform::OpenFile("setting.ini", "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), sizeof bytes);
  std::fclose(file);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes),
            std::vector<uint8_t>(expected, expected + sizeof expected));
  settings->unitSpeed = saved;
  settings->SaveSetting();
}

}  // namespace

namespace {

// The box and its sliders stand in screen coordinates: they follow the
// screen's centre when the window is enlarged.
TEST_F(SheetTest, OptionsFollowAResize) {
  Window* config = windows->CreateConfigWindow();
  const double sliderX = config->children.back()->x;
  ScreenMng* screen = ScreenMng::GetInstance();
  screen->screenWidth = 1024;
  screen->screenHeight = 768;
  // Setting the two fields does not move anything by itself; the window recomputes its layout in
  // this call. The centre shifts by (1024 - 800) / 2 = 112, and the slider must shift by the same
  // amount.
  config->OnScreenResized();
  EXPECT_EQ(config->width, 1024);
  EXPECT_EQ(config->children[0]->x, 1024 / 2 - 175);
  EXPECT_EQ(config->children[0]->y, 768 / 2 - 78);
  EXPECT_EQ(config->children.back()->x, sliderX + 112);
  screen->screenWidth = 800;
  screen->screenHeight = 600;
}

}  // namespace
