// The map view's cached frame (copied whole while it holds still, moved
// along while the map scrolls) against the plain drawing, which draws every
// hex, unit and marker straight with none of the copies, their signatures
// or tiles: every pixel, after each change that must rebuild or move it
// (a new window size is in the copies' own test).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "support/headless.h"
#include "ui/hex_window.h"
#include "ui/map_chip_object.h"
#include "ui/map_orders.h"
#include "ui/window_mng.h"
#include "ui_fixture.h"

namespace {

class MapFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = uitest::OpenMapViewDemo();
    screen = ScreenMng::GetInstance();
  }
  void TearDown() override {
    SelectUnitNow(nullptr);
    WindowMng::GetInstance()->ClearWindows();
    ProgressMng::GetInstance()->mainQueue.clear();
    vhtest::ClearBattleField();
    screen->scrollX = screen->scrollY = 0;
  }

  std::vector<platform::Color> Capture(bool cached) {
    std::vector<platform::Color> out = uitest::CaptureMapView(view, cached);
    view->SetLayerCache(true);
    return out;
  }

  // The cached frame of this moment against the plain one.
  void ExpectSameFrame(const std::string& what) {
    const std::vector<platform::Color> cached = Capture(true);
    const std::vector<platform::Color> plain = Capture(false);
    ASSERT_EQ(plain.size(), cached.size());
    size_t first = 0;
    const size_t differing = uitest::CountDiffering(plain, cached, &first);
    EXPECT_EQ(differing, 0u) << what << ": first at (" << first % screen->screenWidth << ", "
                             << first / screen->screenWidth << ")";
  }

  void ScrollTo(double x, double y) {
    screen->scrollX = x;
    screen->scrollY = y;
    view->OnScrolled();
  }

  // A unit of the side standing on a hex that side 0 sees, near the view's
  // middle at the current scroll.
  Unit* UnitInView(int side) {
    for (const sp<Unit>& unit : UnitMng::GetInstance()->OnMapList(side)) {
      if (unit->hex == nullptr || unit->IsPassenger()) continue;
      const MapChipObject* cell = unit->hex->GetMapChipObject();
      const double sx = cell->x - screen->scrollX;
      const double sy = cell->y - screen->scrollY;
      if (sx > 80 && sx < 700 && sy > 80 && sy < 380 &&
          LOSMng::GetInstance()->IsVisible(static_cast<int>(unit->hex->column),
                                           static_cast<int>(unit->hex->row))) {
        return unit.Get();
      }
    }
    return nullptr;
  }

  HexWindow* view = nullptr;
  ScreenMng* screen = nullptr;
};

}  // namespace

// Each change is made after two cached frames, so the frame it must notice
// is the one kept from before.
TEST_F(MapFrameTest, RebuiltWhenAUnitMovesIsSpottedOrSelected) {
  ScrollTo(60, 40);
  Unit* mover = UnitInView(0);
  ASSERT_NE(mover, nullptr);
  // An enemy brought into the view, on a free hex the blue side sees.
  Unit* enemy = vhtest::FindUnit(29);
  ASSERT_NE(enemy, nullptr);
  for (int c = 2; c < 14 && UnitInView(1) == nullptr; ++c) {
    for (int r = 2; r < 12 && UnitInView(1) == nullptr; ++r) {
      MapChip* hex = MapChipMng::GetInstance()->GetChip(c, r).Get();
      if (hex == nullptr || !hex->units.empty() || !LOSMng::GetInstance()->IsVisible(c, r))
        continue;
      enemy->PlaceOnHex(hex);
      vhtest::RefreshSight();
    }
  }
  ASSERT_EQ(UnitInView(1), enemy);
  enemy->searchPoint = 0;
  MapChip* next = nullptr;
  MapChip* around[6];
  MapChipMng::GetInstance()->GetNeighbours(mover->hex, around);
  for (MapChip* hex : around) {
    if (hex != nullptr && hex->units.empty()) next = hex;
  }
  ASSERT_NE(next, nullptr);
  struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"still", [] {}},
      {"unit moved",
       [&] {
         MapChip* from = mover->hex;
         mover->PlaceOnHex(next);
         LOSMng::GetInstance()->MoveSight(mover, from, next);
       }},
      {"enemy spotted", [&] { enemy->searchPoint = 3; }},
      {"enemy lost", [&] { enemy->searchPoint = 0; }},
      {"enemy fog",
       [&] {
         // The hex's counter falls: the unit goes and fog covers the hex.
         const int at =
             HexIndex(static_cast<int>(enemy->hex->column), static_cast<int>(enemy->hex->row));
         LOSMng::GetInstance()->sightCounts[0][at] = 0;
         LOSMng::GetInstance()->BuildHiddenList();
       }},
      {"selected",
       [&] {
         SelectUnitNow(mover);
         mover->CalcMoveRange(view);
         ASSERT_FALSE(view->moveRangeList.empty());
       }},
      {"route marked", [&] { view->MarkRoute(view->moveRangeList.back()); }},
      {"turned", [&] { mover->facing += 1.0; }},
      {"unselected",
       [&] {
         SelectUnitNow(nullptr);
         view->moveRangeList.clear();
       }},
      {"attack flag", [&] { mover->attackingFlag = 1; }},
  };
  for (const Step& step : steps) {
    Capture(true);
    Capture(true);
    step.change();
    ExpectSameFrame(step.name);
    ExpectSameFrame(std::string(step.name) + ", held");
  }
  mover->attackingFlag = 0;
}

// The frame moves with the scroll and only the hexes coming into view are
// drawn: one cached frame per scroll, over blocks that change and stay,
// jumps, and a unit that changes while the map scrolls.
TEST_F(MapFrameTest, MovedAlongWhileTheMapScrolls) {
  ScrollTo(100, 80);
  SelectUnitNow(UnitInView(0));
  Capture(true);
  Capture(true);
  struct Step {
    double x;
    double y;
    bool unitChanges;
  } steps[] = {
      {104, 80, false},    {108.5, 83.25, false}, {131, 83, false},       {171, 84, false},
      {171, 54.35, false}, {140.5, 120.5, false}, {144, 124, true},       {148, 128, false},
      {700, 20, false},    {703, 22, false},      {380.25, 460.5, false}, {377.5, 301, false},
      {0, 0, false},       {3, 0, false},
  };
  Unit* changing = UnitInView(0);
  ASSERT_NE(changing, nullptr);
  for (const Step& step : steps) {
    ScrollTo(step.x, step.y);
    if (step.unitChanges) changing->drawOffsetX += 7;
    ExpectSameFrame("scroll (" + std::to_string(step.x) + ", " + std::to_string(step.y) + ")");
  }
  changing->drawOffsetX = 0;
}
