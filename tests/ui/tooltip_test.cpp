/*
 * Checks the size, placement, drawing and line limit of the hover tip by setting the mouse and
 * calling Draw directly. Draw works out position and size, so a change to the mouse or the hex
 * shows in those fields only after the next Draw. The tip is a shared singleton and is therefore
 * cleared before and after each test.
 */
#include <gtest/gtest.h>

#include "battlefield/map_chip.h"
#include "core/input.h"
#include "core/shell.h"
#include "flow/player_mng.h"
#include "platform/platform.h"
#include "ui/pop_up_window_mng.h"
#include "ui_fixture.h"

namespace {

void MouseAt(int x, int y) {
  char keys[256] = {};
  UpdateInputFrom(x, y, 0, 0, keys);
}

class TooltipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::StartUi();
    tip->Clear();
    for (const char* line : {"歩兵中隊", "損害 なし", "移動 普通"}) tip->AddLine(line);
  }
  void TearDown() override { tip->Clear(); }
  PopUpWindowMng* tip = PopUpWindowMng::GetInstance();
};

TEST_F(TooltipTest, SizeFollowsTheLinesAndTheIconRow) {
  MouseAt(100, 100);
  tip->Draw();
  EXPECT_DOUBLE_EQ(tip->positionX, 115);
  EXPECT_DOUBLE_EQ(tip->positionY, 115);
  EXPECT_DOUBLE_EQ(tip->height, 56);
  EXPECT_DOUBLE_EQ(tip->width, tip->GetMaxLineWidth() + 10);
  EXPECT_GT(tip->GetMaxLineWidth(), platform::TextWidth("損害 なし", fontHandle12) - 1);
  MapChip hex;
  tip->mapChip = &hex;
  tip->Draw();
  EXPECT_DOUBLE_EQ(tip->height, 56);  // no features, no known mines: no icons
  // One extra feature adds the icon row: 56 + 29 = 85.
  hex.extras = 4;
  tip->Draw();
  EXPECT_DOUBLE_EQ(tip->height, 85);
  hex.extras = 0;
  hex.mines = 2;
  // Mines count only when the player's own side knows them; side 0 uses entry 0.
  hex.minesKnown[PlayerMng::GetInstance()->side == 0 ? 0 : 1] = 1;
  tip->Draw();
  EXPECT_DOUBLE_EQ(tip->height, 85);
  tip->Clear();
  EXPECT_EQ(tip->GetMaxLineWidth(), 0);
  EXPECT_EQ(tip->mapChip, nullptr);
}

// The tip stands 15 pixels right of and below the mouse. Where that would pass 800 or 600, it
// moves to the mouse minus its own size minus 15, separately for each axis.
TEST_F(TooltipTest, FlipsToTheLeftAndAboveAtTheEdges) {
  const int w = tip->GetMaxLineWidth() + 10;
  struct Case {
    int mx, my;
    int wantX, wantY;
  } cases[] = {
      {100, 100, 115, 115},
      {800 - 15 - w, 100, 800 - w, 115},                // fits exactly
      {800 - 14 - w, 100, 800 - 14 - w - w - 15, 115},  // one pixel over: flips
      {100, 600 - 15 - 56, 115, 600 - 56},
      {100, 600 - 14 - 56, 115, 600 - 14 - 56 - 56 - 15},
      {790, 590, 790 - w - 15, 590 - 56 - 15},
  };
  for (const Case& c : cases) {
    MouseAt(c.mx, c.my);
    tip->Draw();
    EXPECT_DOUBLE_EQ(tip->positionX, c.wantX) << c.mx << "," << c.my;
    EXPECT_DOUBLE_EQ(tip->positionY, c.wantY) << c.mx << "," << c.my;
  }
}

TEST_F(TooltipTest, FrameAndTextAreDrawnWhereItIsPlaced) {
  platform::ClearScreen();
  MouseAt(200, 200);
  tip->Draw();
  // The frame's left edge is at 200 + 15 = 215 and is three pixels wide, with a different colour
  // in the middle.
  EXPECT_EQ(platform::ReadPixel(215, 240), platform::GetColor(166, 36, 16));
  EXPECT_EQ(platform::ReadPixel(216, 240), platform::GetColor(146, 166, 16));
  EXPECT_EQ(platform::ReadPixel(217, 240), platform::GetColor(166, 36, 16));
  int dark = 0;
  for (int y = 220; y < 235; ++y) {
    for (int x = 220; x < 260; ++x) {
      if ((platform::ReadPixel(x, y) & 0xFF) < 100) ++dark;
    }
  }
  EXPECT_GT(dark, 5);  // the first line's black text
}

TEST_F(TooltipTest, LongLinesAreCutAtTheBuffer) {
  std::string longLine(400, 'a');
  tip->AddLine(longLine.c_str());
  EXPECT_EQ(tip->lines.back().size(), kTooltipLineBytes - 1u);
}

}  // namespace
