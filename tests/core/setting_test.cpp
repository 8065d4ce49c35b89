/*
 * Checks how GameSettingMng writes its options to setting.ini, reads them back and deals with
 * missing, damaged or out-of-range data, and also the ending mark and the turn file headers. The
 * fixture points baseDirectory at a fresh temporary folder, so the real settings file is not
 * touched, and puts the option fields back afterwards. Tests set known values with SetDefaults,
 * save, load or decode, and compare the result through Encoded, which turns the stored options
 * into bytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// Copies the bytes out because the fields are packed without padding: an int at offset 17 or a
// double at 27 is not aligned, so reading it through a cast pointer would be undefined.
template <class T>
T At(const uint8_t* bytes, int offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof(T));
  return value;
}

template <class T>
void Put(std::vector<uint8_t>* bytes, int offset, T value) {
  std::memcpy(bytes->data() + offset, &value, sizeof(T));
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    settings = GameSettingMng::GetInstance();
    // The copy, the old base directory and the working directory are taken before they are
    // changed, because TearDown puts all three back.
    saved = *settings;
    savedBase = baseDirectory;
    savedDir = platform::GetCurrentDir();
    char tmpl[] = "/tmp/vh_setting_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    baseDirectory = root;
  }
  void TearDown() override {
    Restore();
    baseDirectory = savedBase;
    platform::SetCurrentDir(savedDir.c_str());
    ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
  }
  // Puts back the option fields alone. endingSeen, the game mode and the steps are not in the
  // snapshot, so the tests that change those deal with them on their own.
  void Restore() {
    settings->messageSpeed = saved.messageSpeed;
    settings->unitSpeed = saved.unitSpeed;
    settings->scrollSpeed = saved.scrollSpeed;
    settings->resultFrames = saved.resultFrames;
    settings->messageSound = saved.messageSound;
    settings->musicVolume = saved.musicVolume;
    settings->effectVolume = saved.effectVolume;
    settings->sightDisplay = saved.sightDisplay;
    settings->visitorMessages = saved.visitorMessages;
    settings->windowWidth = saved.windowWidth;
    settings->windowHeight = saved.windowHeight;
  }
  // Fixed starting values, so that a comparison does not depend on what an earlier test or a real
  // settings file left in the shared manager.
  void SetDefaults() {
    settings->messageSpeed = 1;
    settings->unitSpeed = 6;
    settings->scrollSpeed = 20;
    settings->resultFrames = 30;
    settings->messageSound = 1;
    settings->musicVolume = 200;
    settings->effectVolume = 200;
    settings->sightDisplay = 0;
    settings->visitorMessages = 1;
    settings->windowWidth = 800;
    settings->windowHeight = 600;
  }
  // Comparing two of these buffers compares the stored options in one go, without naming the
  // fields again.
  std::vector<uint8_t> Encoded() {
    std::vector<uint8_t> bytes(kSettingFileBytes);
    settings->EncodeSetting(bytes.data());
    return bytes;
  }

  // Holds plain copies of the options. Assigning from the manager copies these fields alone,
  // leaving out its game mode and steps.
  struct Snapshot {
    int32_t messageSpeed, unitSpeed, scrollSpeed, resultFrames;
    uint8_t messageSound;
    int32_t musicVolume, effectVolume;
    uint8_t sightDisplay, visitorMessages;
    double windowWidth, windowHeight;
    Snapshot& operator=(const GameSettingMng& s) {
      messageSpeed = s.messageSpeed;
      unitSpeed = s.unitSpeed;
      scrollSpeed = s.scrollSpeed;
      resultFrames = s.resultFrames;
      messageSound = s.messageSound;
      musicVolume = s.musicVolume;
      effectVolume = s.effectVolume;
      sightDisplay = s.sightDisplay;
      visitorMessages = s.visitorMessages;
      windowWidth = s.windowWidth;
      windowHeight = s.windowHeight;
      return *this;
    }
  };

  GameSettingMng* settings = nullptr;
  Snapshot saved{};
  std::string savedBase, savedDir, root;
};

TEST_F(Settings, TheFileHoldsTheFieldsAtTheirOffsets) {
  SetDefaults();
  settings->messageSpeed = 5;
  settings->unitSpeed = 9;
  settings->scrollSpeed = 10;
  settings->resultFrames = 90;
  settings->messageSound = 0;
  settings->musicVolume = 17;
  settings->effectVolume = 255;
  settings->sightDisplay = 1;
  settings->visitorMessages = 0;
  settings->windowWidth = 1024;
  settings->windowHeight = 700.5;
  // The fields lie back to back: four 32-bit values fill bytes 0 to 15, one flag takes byte 16,
  // and so the music volume starts at 17. The two doubles start at 27 and 35, the last one ending
  // before byte 43.
  const std::vector<uint8_t> bytes = Encoded();
  EXPECT_EQ(At<int32_t>(bytes.data(), 0), 5);
  EXPECT_EQ(At<int32_t>(bytes.data(), 4), 9);
  EXPECT_EQ(At<int32_t>(bytes.data(), 8), 10);
  EXPECT_EQ(At<int32_t>(bytes.data(), 12), 90);
  EXPECT_EQ(bytes[16], 0);
  EXPECT_EQ(At<int32_t>(bytes.data(), 17), 17);
  EXPECT_EQ(At<int32_t>(bytes.data(), 21), 255);
  EXPECT_EQ(bytes[25], 1);
  EXPECT_EQ(bytes[26], 0);
  EXPECT_EQ(At<double>(bytes.data(), 27), 1024.0);
  EXPECT_EQ(At<double>(bytes.data(), 35), 700.5);

  settings->SaveSetting();
  FILE* file = std::fopen((root + "/setting.ini").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // The buffer is larger than the expected file, so extra bytes at its end would change the size
  // and fail the comparison.
  std::vector<uint8_t> onDisk(100);
  onDisk.resize(std::fread(onDisk.data(), 1, onDisk.size(), file));
  std::fclose(file);
  EXPECT_EQ(onDisk, bytes);

  // Overwrites the values first; otherwise a load that did nothing would pass.
  SetDefaults();
  settings->LoadSetting();
  EXPECT_EQ(Encoded(), bytes);
}

TEST_F(Settings, AMissingFileKeepsTheDefaults) {
  SetDefaults();
  const std::vector<uint8_t> defaults = Encoded();
  settings->LoadSetting();
  EXPECT_EQ(Encoded(), defaults);
}

// A file that is there but cannot be read whole still gives the defaults,
// and says so; a missing one is the first start and says nothing.
TEST_F(Settings, AnUnreadableFileIsReportedAndGivesTheDefaults) {
  struct Case {
    const char* what;
    int bytes;  // -1: no file, -2: a folder of that name, -3: a link to itself
    bool reported;
  } cases[] = {{"missing", -1, false},         {"empty", 0, true},
               {"cut short", 20, true},        {"a folder", -2, true},
               {"cannot be opened", -3, true}, {"whole", kSettingFileBytes, false}};
  const std::string path = root + "/setting.ini";
  for (const Case& c : cases) {
    // The path may hold a file, a folder or a link from the previous case, and mkdir or symlink
    // would fail on a name already in use.
    ASSERT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0);
    SetDefaults();
    std::vector<uint8_t> bytes = Encoded();
    if (c.bytes == -2) {
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    }
    if (c.bytes == -3) {
      // A link that leads to itself exists but cannot be followed, so opening it fails for a
      // reason other than a missing file.
      ASSERT_EQ(symlink(path.c_str(), path.c_str()), 0);
    }
    if (c.bytes >= 0) {
      FILE* file = std::fopen(path.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fwrite(bytes.data(), 1, c.bytes, file);
      std::fclose(file);
    }
    settings->messageSpeed = 5;  // where the file holds nothing, this stays
    testing::internal::CaptureStderr();
    settings->LoadSetting();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("setting.ini") != std::string::npos, c.reported) << c.what << ": " << said;
    // The message speed takes the first four bytes, so the 20-byte file still delivers its 1. The
    // missing, empty, folder and link cases deliver nothing and the 5 set above remains.
    EXPECT_EQ(settings->messageSpeed, c.bytes >= 4 ? 1 : 5) << c.what;
  }
}

// A full disk while saving leaves the settings file that was there.
TEST_F(Settings, AFailedSaveKeepsTheOldFile) {
  SetDefaults();
  settings->SaveSetting();
  const std::vector<uint8_t> old = Encoded();
  settings->musicVolume = 3;
  // Lets 17 bytes through in total and then none: a write of 20 bytes at offset 10 gets 7, one at
  // offset 17 gets 0. The save thus breaks off partway, right before the music volume.
  platform::detail::SetWriteLimit([](size_t offset, size_t wanted) -> size_t {
    return offset < 17 ? std::min<size_t>(wanted, 17 - offset) : 0;
  });
  testing::internal::CaptureStderr();
  settings->SaveSetting();
  const std::string said = testing::internal::GetCapturedStderr();
  // The limit is lifted before the test goes on, so later writes are not cut off as well.
  platform::detail::SetWriteLimit(nullptr);
  EXPECT_NE(said.find("not saved"), std::string::npos) << said;
  SetDefaults();
  // 99 differs from both the old 200 and the 3 of the failed save, so matching the old bytes shows
  // that the volume came from the file.
  settings->musicVolume = 99;
  settings->LoadSetting();
  EXPECT_EQ(Encoded(), old);
}

TEST_F(Settings, AShortFileTakesOnlyTheWholeFields) {
  SetDefaults();
  std::vector<uint8_t> bytes(kSettingFileBytes);
  Put<int32_t>(&bytes, 0, 3);
  Put<int32_t>(&bytes, 4, 9);
  Put<int32_t>(&bytes, 8, 15);
  // Ten bytes cover the two fields at 0 to 3 and 4 to 7; the third needs bytes 8 to 11, so its 15
  // is ignored and 20 stays. A length of zero changes nothing.
  settings->DecodeSetting(bytes.data(), 10);  // the scroll speed is cut short
  EXPECT_EQ(settings->messageSpeed, 3);
  EXPECT_EQ(settings->unitSpeed, 9);
  EXPECT_EQ(settings->scrollSpeed, 20);
  settings->DecodeSetting(bytes.data(), 0);
  EXPECT_EQ(settings->messageSpeed, 3);
}

TEST_F(Settings, ValuesOutsideTheOptionsAreBroughtToOfferedOnes) {
  SetDefaults();
  std::vector<uint8_t> bytes(kSettingFileBytes);
  Put<int32_t>(&bytes, 0, 1000000);
  Put<int32_t>(&bytes, 4, -7);
  Put<int32_t>(&bytes, 8, 16);
  Put<int32_t>(&bytes, 12, 61);
  bytes[16] = 200;
  Put<int32_t>(&bytes, 17, 999);
  Put<int32_t>(&bytes, 21, -1);
  bytes[25] = 7;
  bytes[26] = 0;
  Put<double>(&bytes, 27, std::nan(""));
  Put<double>(&bytes, 35, 1e300);
  // Values beyond the options end at the nearest end, such as 1000000 to 5 and -7 to 3, and those
  // between two options move to a nearby one: 16 to 15, 61 to 60. Volumes are held to 0..255 and
  // nonzero flags become 1. A width that is not a number falls back to 800, while the huge height
  // is capped at 8192.
  settings->DecodeSetting(bytes.data(), bytes.size());
  EXPECT_EQ(settings->messageSpeed, 5);
  EXPECT_EQ(settings->unitSpeed, 3);
  EXPECT_EQ(settings->scrollSpeed, 15);
  EXPECT_EQ(settings->resultFrames, 60);
  EXPECT_EQ(settings->messageSound, 1);
  EXPECT_EQ(settings->musicVolume, 255);
  EXPECT_EQ(settings->effectVolume, 0);
  EXPECT_EQ(settings->sightDisplay, 1);
  EXPECT_EQ(settings->visitorMessages, 0);
  EXPECT_EQ(settings->windowWidth, 800);
  EXPECT_EQ(settings->windowHeight, 8192);
}

TEST_F(Settings, AnEmptyCongratulationFileMarksTheEndingAsSeen) {
  const uint8_t before = settings->endingSeen;
  settings->endingSeen = 0;
  // The folder is still empty, so this first read must leave the mark at 0. The second finds the
  // file, and its existence is enough since it has no content.
  settings->ReadEndingMark();
  EXPECT_EQ(settings->endingSeen, 0);
  FILE* file = std::fopen((root + "/congratulation.txt").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  settings->ReadEndingMark();
  EXPECT_EQ(settings->endingSeen, 1);
  settings->endingSeen = before;
}

TEST_F(Settings, TurnFileHeadersCarryFixedSteps) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  settings->WriteFormationTurnHeader(file);
  settings->WriteBattleTurnHeader(file);
  std::rewind(file);
  int32_t values[8] = {};
  // Each header is four 32-bit values, so the second starts at index 4. The checked values are the
  // current, requested and next step, in the order LoadGameMode takes them below.
  ASSERT_EQ(std::fread(values, 4, 8, file), 8u);
  EXPECT_EQ(values[1], 4);
  EXPECT_EQ(values[2], 4);
  EXPECT_EQ(values[3], 5);
  EXPECT_EQ(values[5], 6);
  EXPECT_EQ(values[6], 6);
  EXPECT_EQ(values[7], 7);

  // Kind 1 names no mode: the mode stays, the steps are taken.
  sp<GameMode> before = settings->GetGameMode();
  // Moving back to the start is also required between reading and writing the same stream. The new
  // header replaces the first one, and the second rewind makes it readable.
  std::rewind(file);
  const int32_t header[4] = {1, 11, 12, 13};
  std::fwrite(header, 4, 4, file);
  std::rewind(file);
  EXPECT_TRUE(settings->LoadGameMode(file));
  EXPECT_EQ(settings->GetGameMode().Get(), before.Get());
  EXPECT_EQ(settings->currentStep, 11);
  EXPECT_EQ(settings->requestedStep, 12);
  EXPECT_EQ(settings->nextStep, 13);
  // Steps 11 and 12 would otherwise remain as a pending step change in the shared manager.
  settings->requestedStep = settings->currentStep;
  std::fclose(file);
}

}  // namespace
