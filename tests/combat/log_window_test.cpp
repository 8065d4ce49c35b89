// The log panel: at most 100 lines, eight shown from the scroll position,
// the wheel and the right click, clicks on names and coordinates, and the
// new-line marks settled by the log manager.
#include <gtest/gtest.h>

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "combat/combat_mng.h"
#include "core/input.h"
#include "flow/replay_mng.h"
#include "log_fixture.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "ui/map_chip_object.h"

namespace logtest {
namespace {

class LogPanel : public LogTest {
 protected:
  void AddLines(int n) {
    for (int i = 0; i < n; ++i) AddTargetDamageLogLine(nullptr, (i + 1) / 1000.0);
  }
  // Clicks the middle of a piece of the newest line through the panel.
  void ClickPiece(int index) {
    const sp<Log>& piece = NewestPiece(index);
    mouseX = static_cast<int>(log->x + piece->offsetX + piece->width / 2);
    mouseY = static_cast<int>(log->y + piece->offsetY + 6);
    Object* hit = log->FindObjectAt(0, 0);
    ASSERT_EQ(hit, log->lines.front().Get());
    log->OnLeftClick(hit, 0, 0);
  }
  void ScrollTo(int x, int y) {
    ScreenMng::GetInstance()->scrollX = x;
    ScreenMng::GetInstance()->scrollY = y;
  }
  int ScrollX() const { return static_cast<int>(ScreenMng::GetInstance()->scrollX); }
  int ScrollY() const { return static_cast<int>(ScreenMng::GetInstance()->scrollY); }
};

TEST_F(LogPanel, TheHundredAndFirstLinePushesOutTheOldest) {
  AddLines(100);
  const Object* oldest = log->lines.back().Get();
  const Object* second = std::next(log->lines.rbegin())->Get();
  EXPECT_EQ(log->lineCount, 100);
  AddTargetDamageLogLine(nullptr, 0.5);
  EXPECT_EQ(log->lineCount, 100);
  EXPECT_EQ(log->lines.size(), 100u);
  EXPECT_EQ(log->lines.back().Get(), second);
  for (const sp<Object>& line : log->lines) EXPECT_NE(line.Get(), oldest);
  EXPECT_EQ(NewestText(), "50％の損害を与えました");
}

TEST_F(LogPanel, EightLinesFromTheScrollAndTheWheelStops) {
  AddLines(5);
  log->OnWheelDown();
  EXPECT_EQ(log->scroll, 0);
  AddLines(15);  // 20 lines
  for (int i = 0; i < 30; ++i) log->OnWheelDown();
  EXPECT_EQ(log->scroll, 12);
  int index = 0;
  for (const sp<Object>& line : log->lines) {
    if (index >= 12) {
      EXPECT_EQ(line->y, 5 + 17 * (index - 12)) << index;
      EXPECT_EQ(line->pieces.front()->offsetY, line->y);
    } else {
      EXPECT_EQ(line->y, -1000) << index;
    }
    ++index;
  }
  log->OnWheelUp();
  EXPECT_EQ(log->scroll, 11);
  log->OnRightClick(nullptr);
  EXPECT_EQ(log->scroll, 0);
  EXPECT_EQ(log->lines.front()->y, 5);
  EXPECT_EQ(std::next(log->lines.begin(), 7)->Get()->y, 124);
  EXPECT_EQ(std::next(log->lines.begin(), 8)->Get()->y, -1000);
  for (int i = 0; i < 3; ++i) log->OnWheelUp();
  EXPECT_EQ(log->scroll, 0);
}

// Through the window manager, as the frame's input reaches the panel.
TEST_F(LogPanel, TheWheelAndTheRightClickOverThePanelMoveItsLines) {
  AddLines(12);
  const char keys[256] = {};
  const int x = static_cast<int>(log->x) + 300;
  const int y = static_cast<int>(log->y) + 140;  // below the last line shown
  auto send = [&](int buttons, int wheel) {
    UpdateInputFrom(x, y, buttons, wheel, keys);
    WindowMng::GetInstance()->UpdateWindows(0, 0);
  };
  send(0, 0);
  send(0, -1);
  send(0, 0);
  send(0, -1);
  EXPECT_EQ(log->scroll, 2);
  EXPECT_EQ(std::next(log->lines.begin(), 2)->Get()->y, 5);
  send(0, 0);
  send(2, 0);
  send(0, 0);
  EXPECT_EQ(log->scroll, 0);
  EXPECT_EQ(log->lines.front()->y, 5);
}

TEST_F(LogPanel, ClicksOnNamesAndCoordinatesCentreTheMap) {
  MapChip* far = MapChipMng::GetInstance()->GetChip(40, 45).Get();
  AddHexAttackLogLine(blue2, far, weapon);
  ScrollTo(0, 0);
  ClickPiece(2);  // the coordinate
  const MapChipObject* cell = far->GetMapChipObject();
  ASSERT_NE(cell, nullptr);
  EXPECT_NE(ScrollX(), 0);
  EXPECT_EQ(ScrollX(), static_cast<int>(cell->x) - static_cast<int>(log->width + 259) / 2);
  // An own unit's name: its hex.
  ScrollTo(0, 0);
  AddAttackLogLine(blue2, red2, weapon, nullptr, 0.5);
  ClickPiece(0);
  const int ownX = ScrollX();
  EXPECT_NE(ownX + ScrollY(), 0);
  // An enemy the viewer has not spotted, a destroyed unit, the weapon and a
  // plain word: nothing moves.
  ScrollTo(0, 0);
  red2->searchPoint = 0;
  ClickPiece(2);
  ClickPiece(3);
  ClickPiece(4);
  EXPECT_EQ(ScrollX() + ScrollY(), 0);
  red2->searchPoint = 1;
  ClickPiece(2);
  EXPECT_NE(ScrollX() + ScrollY(), 0);
  ScrollTo(0, 0);
  blue2->alive = 0;
  ClickPiece(0);
  EXPECT_EQ(ScrollX() + ScrollY(), 0);
  // The mouse beyond the last piece hits no line.
  const sp<Log>& last = log->lines.front()->pieces.back();
  mouseX = static_cast<int>(log->x + last->offsetX + last->width) + 1;
  EXPECT_EQ(log->FindObjectAt(0, 0), nullptr);
}

TEST_F(LogPanel, TheLastCombatsLinesKeepTheirMarkUntilTheNextOne) {
  LogMng* manager = LogMng::GetInstance();
  AddLines(2);
  manager->Update();
  for (const sp<Object>& line : log->lines) EXPECT_EQ(line->flag, 1);
  AddLines(3);
  // Not while shots are still in the air.
  CombatMng::GetInstance()->graphObjects.push_back(sp<Object>(new Object));
  manager->Update();
  for (const sp<Object>& line : log->lines) EXPECT_EQ(line->flag, 1);
  CombatMng::GetInstance()->graphObjects.clear();
  ReplayMng::GetInstance()->combat->objects.push_back(sp<Object>(new Object));
  manager->Update();
  EXPECT_EQ(log->lines.back()->flag, 1);
  ReplayMng::GetInstance()->combat->objects.clear();
  manager->Update();
  int index = 0;
  for (const sp<Object>& line : log->lines) EXPECT_EQ(line->flag, index++ < 3 ? 1 : 0) << index;
  // Settled: nothing changes until a new line comes.
  manager->Update();
  EXPECT_EQ(log->lines.front()->flag, 1);
  // A line no longer kept clears nothing.
  Object gone;
  log->ClearMarksFrom(&gone);
  EXPECT_EQ(log->lines.front()->flag, 1);
  log->ClearAllMarks();
  for (const sp<Object>& line : log->lines) EXPECT_EQ(line->flag, 0);
}

// Counts its drawings.
class CountingLine : public Object {
 public:
  void Draw(double, double, double, double) override { ++draws; }
  int draws = 0;
};

TEST_F(LogPanel, OnlyTheLinesInViewAreDrawn) {
  auto* shown = new CountingLine;
  auto* hidden = new CountingLine;
  AddLogLineRef(sp<Object>(hidden));
  AddLines(8);
  AddLogLineRef(sp<Object>(shown));
  log->LayoutLines();
  log->Draw(0, 0);
  EXPECT_EQ(shown->draws, 1);
  EXPECT_EQ(hidden->draws, 0);
}

TEST_F(LogPanel, TheMarkIsDrawnAfterTheLastPiece) {
  AddTargetDamageLogLine(nullptr, 0.5);
  platform::ClearScreen();
  log->Draw(0, 0);
  const sp<Object>& line = log->lines.front();
  const sp<Log>& last = line->pieces.back();
  const int iconX = static_cast<int>(log->x) + static_cast<int>(last->offsetX) +
                    static_cast<int>(last->width) + 5;
  const int iconY = static_cast<int>(log->y) + static_cast<int>(last->offsetY);
  const platform::Color fill = platform::GetColor(232, 242, 196);  // the panel's background
  auto inkAround = [&] {
    int ink = 0;
    for (int dx = 0; dx < 16; ++dx) {
      for (int dy = 0; dy < 12; ++dy) {
        if (platform::ReadPixel(iconX + dx, iconY + dy) != fill) ++ink;
      }
    }
    return ink;
  };
  EXPECT_GT(inkAround(), 0);
  line->flag = 0;
  platform::ClearScreen();
  log->Draw(0, 0);
  EXPECT_EQ(inkAround(), 0);
}

}  // namespace
}  // namespace logtest
