// Units drawn on the map over the game's own pictures: what shows, where the
// stack plate, medals and markers go. Each test leaves a capture in /tmp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/draw_mng.h"
#include "media/graph_mng.h"
#include "platform/platform.h"
#include "support/battle_reset.h"
#include "support/headless.h"

namespace {

constexpr int kColumns = 8, kRows = 6;

class UnitDrawing : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    saved = baseDirectory;
    baseDirectory = vhtest::RepoRoot();
    GraphMng::GetInstance()->LoadAll();
    UnitMng::GetInstance()->Reset();
    PlayerMng::GetInstance()->side = 0;
    OperationMng::GetInstance()->deploying = 0;
    MapChipMng* map = MapChipMng::GetInstance();
    map->columns = kColumns;
    map->rows = kRows;
    for (int x = 0; x < kColumns; ++x) {
      for (int y = 0; y < kRows; ++y) {
        sp<MapChip>& chip = map->grid[HexIndex(x, y)];
        chip.Reset(new MapChip);
        chip->column = x;
        chip->row = y;
        LOSMng::GetInstance()->sightCounts[0][HexIndex(x, y)] = 1;
      }
    }
    for (int id : {1010000, 1020000, 1150000, 1100000}) {
      sp<CatalogueUnit> type(new CatalogueUnit);
      ASSERT_TRUE(type->DecodeId(std::to_string(id)));
      type->id = id;
      type->transportCapacity = id == 1150000 ? 6 : 0;
      types.push_back(type);
    }
    platform::SetDrawTarget(platform::kBackBuffer);
    platform::SetBlendMode(platform::Blend::None, 0);
  }
  void TearDown() override {
    UnitMng::GetInstance()->Reset();
    for (auto& chip : MapChipMng::GetInstance()->grid) chip.Reset();
    LOSMng::GetInstance()->Clear();
    OperationMng::GetInstance()->deploying = 1;
    baseDirectory = saved;
    platform::SetCurrentDir(baseDirectory.c_str());
  }
  MapChip* Hex(int x, int y) { return MapChipMng::GetInstance()->GetChip(x, y).Get(); }
  sp<Unit> Make(int typeIndex, int side, int x, int y) {
    sp<Unit> unit(new Unit);
    unit->type = types[typeIndex].Get();
    unit->side = side;
    unit->picture = unit->SelectUnitImage();
    unit->PlaceOnHex(Hex(x, y));
    UnitMng::GetInstance()->OnMapList(side).push_back(unit);
    return unit;
  }
  // The terrain under everything, then the units and their facing markers
  // as the map view draws them, scrolled by (10, 4) in a window at (0, 0).
  void DrawMap(int endColumn = kColumns) {
    platform::ClearScreen();
    for (int x = 0; x < kColumns; ++x) {
      for (int y = 0; y < kRows; ++y) {
        DrawMng::GetInstance()->DrawHexTerrain(0, kScrollX, kScrollY, CX(x, y), CY(y));
      }
    }
    UnitMng* units = UnitMng::GetInstance();
    units->DrawUnits(0, 0, endColumn, kRows, kScrollX, kScrollY, 0, 0);
    units->DrawFacingMarkers(0, 0, endColumn, kRows, kScrollX, kScrollY, 0, 0);
  }
  void Capture(const char* name) {
    platform::SavePng((std::string("/tmp/units2/") + name + ".png").c_str());
  }
  static double CX(int x, int y) { return 21 + HexPixelX(x, y); }
  static double CY(int y) { return 21 + HexPixelY(y); }
  // Screen centre of a hex.
  static int SX(int x, int y) { return static_cast<int>(CX(x, y)) - static_cast<int>(kScrollX); }
  static int SY(int y) { return static_cast<int>(CY(y)) - static_cast<int>(kScrollY); }
  // Pixels of a 41 x 41 box around a hex centre that differ from `other`.
  struct Box {
    platform::Color pixel[41][41];
  };
  static Box Grab(int cx, int cy) {
    Box box;
    for (int dy = 0; dy < 41; ++dy) {
      for (int dx = 0; dx < 41; ++dx)
        box.pixel[dy][dx] = platform::ReadPixel(cx - 20 + dx, cy - 20 + dy);
    }
    return box;
  }
  static int Differences(const Box& a, const Box& b) {
    int n = 0;
    for (int dy = 0; dy < 41; ++dy) {
      for (int dx = 0; dx < 41; ++dx) n += a.pixel[dy][dx] != b.pixel[dy][dx];
    }
    return n;
  }
  int Picture(int index) { return GraphMng::GetInstance()->GetPicture(index); }

  static constexpr double kScrollX = 10.7, kScrollY = 4.2;
  std::string saved;
  std::vector<sp<CatalogueUnit>> types;  // infantry, middle beast, transport beast, scout
};

TEST_F(UnitDrawing, OnlyUnitsTheLocalSideSeesAreDrawn) {
  const int spots[][2] = {{1, 1}, {3, 3}, {2, 2}, {7, 1}, {4, 1}, {5, 4}};
  DrawMap();
  std::vector<Box> empty;
  for (const auto& s : spots) empty.push_back(Grab(SX(s[0], s[1]), SY(s[1])));
  Make(0, 0, 1, 1);
  sp<Unit> seen = Make(1, 1, 3, 3);
  seen->searchPoint = 3;
  Make(0, 1, 2, 2);  // an enemy at spot level 0
  Make(0, 0, 7, 1);  // outside the visible block below
  Make(0, 0, 4, 1);
  LOSMng::GetInstance()->sightCounts[0][HexIndex(4, 1)] = 0;
  Make(0, 0, 5, 4)->effective = 0;
  DrawMap(7);
  Capture("shown");
  for (int i = 0; i < 6; ++i) {
    const int changed = Differences(Grab(SX(spots[i][0], spots[i][1]), SY(spots[i][1])), empty[i]);
    if (i < 2) {
      EXPECT_GT(changed, 100) << i;
    } else {
      EXPECT_EQ(changed, 0) << i;
    }
  }
}

// A stack of two: the plate turned a quarter 5 px below, the top unit 5 px
// higher, the captain medal at its lower left, the attack flag 20 px above
// the hex centre; a carried passenger shows the marker at the lower right.
TEST_F(UnitDrawing, StackMedalPassengerAndAttackMarkers) {
  sp<Unit> top = Make(0, 0, 2, 2);
  top->commandRank = kRankCaptain;
  top->attackingFlag = 1;
  Make(0, 0, 2, 2);
  sp<Unit> carrier = Make(2, 0, 4, 2);
  sp<Unit> passenger = Make(0, 0, 4, 2);
  carrier->LoadPassenger(passenger.Get());
  DrawMap();
  Capture("stack");
  const Box drawn = Grab(SX(2, 2), SY(2));
  const Box drawnCarrier = Grab(SX(4, 2), SY(2));

  platform::ClearScreen();
  for (int x = 0; x < kColumns; ++x) {
    for (int y = 0; y < kRows; ++y) {
      DrawMng::GetInstance()->DrawHexTerrain(0, kScrollX, kScrollY, CX(x, y), CY(y));
    }
  }
  const int x = SX(2, 2), y = SY(2);
  platform::DrawImageRotated(x, y + 5, 1.0, std::numbers::pi / 2, Picture(56), true);
  platform::DrawImageRotated(x, y - 5, 1.0, 0, top->picture, true);
  platform::DrawImageRotated(x - 10, y + 5, 1.0, 0, Picture(36), true);
  platform::DrawImageRotated(x, y - 20, 1.0, 0, Picture(43), true);
  const int tx = SX(4, 2);
  platform::DrawImageRotated(tx, y, 1.0, 0, carrier->picture, true);
  platform::DrawImageRotated(tx + 10, y + 10, 0.67, 0, Picture(35), true);
  platform::SetSampling(platform::Sampling::Bilinear);  // the beast's facing marker
  platform::DrawImageRotated(tx + 20, y, 1.0, 0, Picture(27), true);
  platform::SetSampling(platform::Sampling::Nearest);
  Capture("stack_expected");
  EXPECT_EQ(Differences(Grab(x, y), drawn), 0);
  EXPECT_EQ(Differences(Grab(tx, y), drawnCarrier), 0);
}

// An enemy transport moving through a seen hex before it is spotted: neither
// it nor the marker of its passenger shows; once spotted, the marker does.
TEST_F(UnitDrawing, MovingUnspottedTransportKeepsItsPassengerHidden) {
  DrawMap();
  const Box empty = Grab(SX(4, 2), SY(2));
  sp<Unit> carrier = Make(2, 1, 4, 2);
  sp<Unit> passenger = Make(0, 1, 4, 2);
  carrier->LoadPassenger(passenger.Get());
  MoveMng::GetInstance()->movingUnit = carrier;
  for (int level : {0, 1}) {
    carrier->searchPoint = level;
    DrawMap();
    MoveMng::GetInstance()->DrawMovingUnit(kScrollX, kScrollY, 0, 0);
    const int changed = Differences(Grab(SX(4, 2), SY(2)), empty);
    if (level == 0) {
      EXPECT_EQ(changed, 0);
    } else {
      EXPECT_GT(changed, 20);
    }
  }
  MoveMng::GetInstance()->movingUnit.Reset();
}

TEST_F(UnitDrawing, FacingMarkerOfBeastsPointsTheirWay) {
  sp<Unit> beast = Make(1, 0, 3, 2);
  beast->facing = std::numbers::pi / 2;  // down the screen
  sp<Unit> foot = Make(0, 0, 5, 2);
  foot->facing = std::numbers::pi / 2;
  DrawMap();
  Capture("facing");
  const Box withMarker = Grab(SX(3, 2), SY(2) + 20);
  const Box footBelow = Grab(SX(5, 2), SY(2) + 20);
  beast->facing = 0;
  DrawMap();
  EXPECT_GT(Differences(Grab(SX(3, 2), SY(2) + 20), withMarker), 10);
  EXPECT_EQ(Differences(Grab(SX(5, 2), SY(2) + 20), footBelow), 0);
}

}  // namespace
