/*
 * Checks the hex layers by drawing them and reading single pixels back. The pictures differ in
 * colour, so the pixel at a known spot tells which one was drawn there last. SetUp writes them
 * into a temporary base folder, has GraphMng load them and clears the back buffer; most tests then
 * call DrawMng with one fixed hex and scroll. Later layers paint over earlier ones, so a test
 * clears the screen before it looks for something that must not be drawn.
 */
#include "media/draw_mng.h"

#include <gtest/gtest.h>

#include "battlefield/map_chip.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "media_fixture.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

using mediatest::TableColor;

constexpr uint32_t kTerrainGrass = 0x20A020;
constexpr uint32_t kExtraBase = 0x3050F0;  // extras key 51 + i: kExtraBase + i

// The hex sits at (100.9, 100.4) on the map, the view scrolled by
// (50.7, 20.2): its pictures are centred at (50, 80).
constexpr double kX = 100.9, kY = 100.4, kScrollX = 50.7, kScrollY = 20.2;
// The map position less the scroll, in whole pixels: 100.9 - 50.7 = 50.2 gives 50, and 100.4 -
// 20.2 = 80.2 gives 80.
constexpr int kPx = 50, kPy = 80;

class DrawMngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    mediatest::WriteAllPictures(base);
    base.WritePng("data/graph/mapchip/T000.png", 9, 9, kTerrainGrass);
    for (int i = 0; i < 4; ++i) {
      base.WritePng("data/graph/mapchip/T05" + std::to_string(1 + i) + ".png", 9, 9,
                    kExtraBase + i);
    }
    // The base folder has to be switched before LoadAll, or the pictures would be looked for
    // elsewhere.
    scope = std::make_unique<mediatest::BaseDirectoryScope>(base.path());
    GraphMng::GetInstance()->LoadAll();
    InitColors();
    platform::SetDrawTarget(platform::kBackBuffer);
    platform::SetBlendMode(platform::Blend::None, 0);
    platform::ClearScreen();
  }
  void TearDown() override {
    // Both managers are shared with other tests, so the values changed here are set back.
    OperationMng::GetInstance()->deploying = 1;
    PlayerMng::GetInstance()->side = 0;
  }

  // A positive dy looks below the hex centre, a negative one above it.
  platform::Color At(int dy = 0) { return platform::ReadPixel(kPx, kPy + dy); }
  void Clear() { platform::ClearScreen(); }

  mediatest::TempBase base;
  // Declared after base, so it is destroyed first, while the temporary folder's object still
  // exists.
  std::unique_ptr<mediatest::BaseDirectoryScope> scope;
  DrawMng* draw = DrawMng::GetInstance();
};

TEST_F(DrawMngTest, HexWithoutTerrainPictureStillDrawsItsOtherLayers) {
  MapChip chip;
  chip.terrain = 3;  // no T003.png
  chip.roads = 1 << 3;
  chip.extras = 1 << 2;
  chip.edgeLines = 1 << 5;

  draw->DrawHexTerrain(chip.terrain, kScrollX, kScrollY, kX, kY);
  EXPECT_EQ(At(), 0u);
  draw->DrawHexTerrain(0, kScrollX, kScrollY, kX, kY);
  EXPECT_EQ(At(), kTerrainGrass);
  draw->DrawHexRoads(chip, kScrollX, kScrollY, kX, kY);
  // The low byte follows the number of the bit: 0x30 for road bit 3, and 0x50 for edge bit 5
  // below.
  EXPECT_EQ(At(), 0xC00000u + 0x30u);  // road to the right
  draw->DrawHexExtras(chip, kScrollX, kScrollY, kX, kY);
  EXPECT_EQ(At(), kExtraBase + 2);  // key 53
  draw->DrawHexLines(chip, kScrollX, kScrollY, kX, kY);
  EXPECT_EQ(At(), 0x00C000u + 0x50u);  // lower-right edge

  // No bits set: nothing drawn by the bit layers.
  Clear();
  MapChip bare;
  draw->DrawHexRoads(bare, kScrollX, kScrollY, kX, kY);
  draw->DrawHexExtras(bare, kScrollX, kScrollY, kX, kY);
  draw->DrawHexLines(bare, kScrollX, kScrollY, kX, kY);
  EXPECT_EQ(At(), 0u);
}

TEST_F(DrawMngTest, OwnerFlagsOnlyDuringTheDeployment) {
  struct Case {
    int deploying, owner;
    uint32_t expected;
  } cases[] = {
      {1, 0, TableColor(126)}, {1, 1, TableColor(127)}, {1, 2, 0}, {0, 0, 0}, {0, 1, 0},
  };
  for (const Case& c : cases) {
    Clear();
    // While deploying, owner 0 shows picture 126 and owner 1 shows 127; owner 2 has no flag, and
    // outside the deployment neither side has one.
    OperationMng::GetInstance()->deploying = c.deploying;
    MapChip chip;
    chip.owner = c.owner;
    draw->DrawHexOwnerFlag(chip, kScrollX, kScrollY, kX, kY);
    EXPECT_EQ(At(), c.expected) << "deploying " << c.deploying << " owner " << c.owner;
  }
}

TEST_F(DrawMngTest, ObjectiveMarkerBelowTheCentreOnlyForKnownOwners) {
  // The picture is 128 plus the owner. Kind 0 needs points to be marked, while kind 2 is marked
  // even with 0.
  struct Case {
    int kind, points, owner;
    uint32_t expected;
  } cases[] = {
      {0, 5, 0, TableColor(128)},
      {1, 5, 1, TableColor(129)},
      {2, 0, 2, TableColor(130)},
      {0, 0, 0, 0},  // no points, not a reach objective
      {0, 5, 3, 0},  // an owner from a file outside 0 to 2
      {0, 5, -1, 0},
  };
  for (const Case& c : cases) {
    Clear();
    MapChip chip;
    chip.objective.Reset(new ObjectiveHEX{c.kind, c.points, c.owner, 0});
    draw->DrawHexObjectiveMarker(chip, kScrollX, kScrollY, kX, kY);
    EXPECT_EQ(At(10), c.expected) << c.kind << "/" << c.points << "/" << c.owner;
    // The marker covers 6 to 14 pixels below the centre, so the pixel just above the centre stays
    // empty.
    EXPECT_EQ(At(-1), 0u);  // 9 pixels high, 10 below the centre
  }
  Clear();
  draw->DrawHexObjectiveMarker(MapChip(), kScrollX, kScrollY, kX, kY);
  EXPECT_EQ(At(10), 0u);
}

TEST_F(DrawMngTest, MineIconOnlyForMinesTheLocalSideKnows) {
  MapChip chip;
  chip.mines = 2;
  // Only side 1 knows of the mines, so the same hex shows no icon to side 0.
  chip.minesKnown[1] = 1;
  PlayerMng::GetInstance()->side = 0;
  draw->DrawHexMineIcon(chip, kScrollX, kScrollY, kX, kY);
  EXPECT_EQ(At(), 0u);
  PlayerMng::GetInstance()->side = 1;
  draw->DrawHexMineIcon(chip, kScrollX, kScrollY, kX, kY);
  EXPECT_EQ(At(), TableColor(32));
  Clear();
  // Side 1 still has its known mark, but without mines there is nothing to show.
  chip.mines = 0;
  draw->DrawHexMineIcon(chip, kScrollX, kScrollY, kX, kY);
  EXPECT_EQ(At(), 0u);
}

TEST_F(DrawMngTest, OutlineIsClosedInRed) {
  const int cx = 200, cy = 200;
  draw->DrawHexOutline({{cx, cy - 20},
                        {cx + 20, cy - 11},
                        {cx + 20, cy + 10},
                        {cx, cy + 20},
                        {cx - 20, cy + 10},
                        {cx - 20, cy - 11}});
  EXPECT_EQ(platform::ReadPixel(cx + 20, cy), colorRed);  // right side
  // The left side runs from y 210 to 189. The last stroke leads from (180, 189) back to the first
  // corner (200, 180) and passes (190, 185), which the next check reads.
  EXPECT_EQ(platform::ReadPixel(cx - 20, cy), colorRed);  // the closing sides
  EXPECT_EQ(platform::ReadPixel(cx - 10, cy - 15), colorRed);
  EXPECT_EQ(platform::ReadPixel(cx, cy), 0u);
}

}  // namespace
