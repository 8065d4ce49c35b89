#include "media/graph_mng.h"

#include <gtest/gtest.h>

#include <string>

#include "media/character_mng.h"
#include "media_fixture.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

using mediatest::TempBase;

class GraphMngTest : public ::testing::Test {
 protected:
  void SetUp() override { vhtest::EnsureHeadless(); }

  // The colour of the image's middle pixel, drawn onto a cleared screen.
  platform::Color ColorOf(int handle) {
    platform::SetDrawTarget(platform::kBackBuffer);
    platform::ClearScreen();
    platform::DrawImage(0, 0, handle, false);
    return platform::ReadPixel(4, 4);
  }

  TempBase base;
};

TEST_F(GraphMngTest, MapChipNamesGiveKeysOnlyAtEightCharacters) {
  mediatest::WriteAllPictures(base);  // roads, edges and flags are in mapchip too
  base.WritePng("data/graph/mapchip/T000.png", 9, 9, 0x102030);
  base.WritePng("data/graph/mapchip/T012.png", 9, 9, 0x405060);
  base.WritePng("data/graph/mapchip/T12x.png", 9, 9, 0x708090);   // key 12 again
  base.WritePng("data/graph/mapchip/T05.png", 9, 9, 0xA0A0A0);    // 7 characters
  base.WritePng("data/graph/mapchip/T0051.png", 9, 9, 0xB0B0B0);  // 9 characters
  base.WritePng("data/graph/mapchip/m051.png", 9, 9, 0xC0C0C0);
  base.WritePng("data/graph/mapchip/x051.png", 9, 9, 0xD0D0D0);
  mediatest::BaseDirectoryScope scope(base.path());
  GraphMng graphs;

  ASSERT_EQ(graphs.terrainPictures.size(), 3u);
  ASSERT_EQ(graphs.markPictures.size(), 1u);
  EXPECT_EQ(graphs.markPictures.front()->key, 51);
  EXPECT_EQ(ColorOf(graphs.GetTerrainPicture(0)), 0x102030u);
  // Both key-12 pictures are kept; the first in list order is the one used.
  EXPECT_EQ(ColorOf(graphs.GetTerrainPicture(12)), 0x405060u);
  EXPECT_EQ(graphs.GetTerrainPicture(5), 0);   // "T05.png" was skipped
  EXPECT_EQ(graphs.GetTerrainPicture(51), 0);  // "T0051.png" too, and marks are apart
  EXPECT_EQ(graphs.mapChipFiles.size(), 7u + 12u + 3u);
  EXPECT_TRUE(graphs.GetFailedFiles().empty());
}

TEST_F(GraphMngTest, TableLoadsEveryIndexFromItsFolder) {
  mediatest::WriteAllPictures(base);
  mediatest::BaseDirectoryScope scope(base.path());
  GraphMng graphs;

  EXPECT_TRUE(graphs.GetFailedFiles().empty());
  for (int index = 0; index < kPictureCount; ++index) {
    if (index == 108 || index == 109) {
      EXPECT_EQ(graphs.GetPicture(index), 0) << index;  // never loaded
    } else if (index < 113 || index > 125) {
      EXPECT_EQ(ColorOf(graphs.GetPicture(index)), mediatest::TableColor(index)) << index;
    }
  }
  for (int i = 0; i < kHexDirections; ++i) {
    EXPECT_EQ(ColorOf(graphs.GetRoadPicture(i)), 0xC00000u + 0x10u * i);
    EXPECT_EQ(ColorOf(graphs.GetEdgePicture(i)), 0x00C000u + 0x10u * i);
  }
  // Indices from data outside the table give no picture.
  for (int index : {-1, kNoPicture, 1000}) EXPECT_EQ(graphs.GetPicture(index), 0) << index;
  EXPECT_EQ(graphs.GetRoadPicture(6), 0);
}

TEST_F(GraphMngTest, MissingFilesAreListedAndKeepTheFailureHandle) {
  mediatest::WriteAllPictures(base);
  std::remove((base.path() + "/data/graph/parts/book04.jpg").c_str());
  std::remove((base.path() + "/data/graph/unit/hqred.png").c_str());
  mediatest::BaseDirectoryScope scope(base.path());
  GraphMng graphs;

  EXPECT_EQ(graphs.GetPicture(1), -1);
  EXPECT_EQ(graphs.GetPicture(58), -1);
  ASSERT_EQ(graphs.GetFailedFiles().size(), 2u);
  EXPECT_EQ(graphs.GetFailedFiles()[0], "parts/book04.jpg");  // in loading order
  EXPECT_EQ(graphs.GetFailedFiles()[1], "unit/hqred.png");
}

TEST_F(GraphMngTest, FacesAreCutToTheirAspectAndPortraitsFollowCharacterNumbers) {
  mediatest::WriteAllPictures(base);
  mediatest::BaseDirectoryScope scope(base.path());
  GraphMng* graphs = GraphMng::GetInstance();
  graphs->LoadAll();
  int width = 0, height = 0;
  ASSERT_TRUE(platform::GetImageSize(graphs->GetPicture(124), &width, &height));
  EXPECT_EQ(width, 72);
  EXPECT_EQ(height, 100);
  EXPECT_EQ(ColorOf(graphs->GetPicture(124)), mediatest::TableColor(124));

  // The portraits are filled once, maybe from an earlier load of the same
  // files: the pictures' colours tell which face each one is.
  CharacterMng* characters = CharacterMng::GetInstance();
  for (int character = 1; character <= 11; ++character) {
    EXPECT_EQ(ColorOf(characters->GetPortrait(character)), mediatest::TableColor(112 + character))
        << character;
  }
  EXPECT_EQ(ColorOf(characters->GetPortrait(100)), mediatest::TableColor(124));
  EXPECT_EQ(ColorOf(characters->GetPortrait(101)), mediatest::TableColor(125));
  for (int character : {0, 12, 99, 102, -1, 5000}) {
    EXPECT_EQ(characters->GetPortrait(character), 0) << character;
  }
}

}  // namespace
