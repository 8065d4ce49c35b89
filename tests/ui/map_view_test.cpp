// The map view and its hexes: the hexagon hit test, the visible range at
// every scroll, minimap clicks, tooltip lines, the cached frame against
// the plain drawing, a scripted select-and-move on a real field, and the
// replay window's hexes and clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/objective_hex.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/battlefield_effects.h"
#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_map_chip.h"
#include "flow/replay_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "support/headless.h"
#include "ui/battle_screen_fixture.h"
#include "ui/hex_window.h"
#include "ui/map_chip_object.h"
#include "ui/map_orders.h"
#include "ui/minimap_object.h"
#include "ui/replay_window.h"
#include "ui/window_mng.h"
#include "ui_fixture.h"

namespace {

void SetMouse(int x, int y) {
  mouseX = x;
  mouseY = y;
}

TEST(MapChipObjectTest, HexagonHitsInsideOnlyStrictly) {
  MapChipObject cell(nullptr, 3, 3);  // odd row: centre (21 + 120 + 20, 111)
  ASSERT_EQ(cell.x, 161);
  ASSERT_EQ(cell.y, 111);
  struct Case {
    int dx, dy;
    bool hit;
  } cases[] = {
      {0, 0, true},    {19, 0, true},    {0, 19, true},    {0, -19, true},
      {20, 0, false},  {-20, 0, false},  {0, 20, false},   {0, -20, false},  // on the outline
      {10, -15, true}, {10, -16, false},                                     // upper-right edge
      {22, 0, false},  {0, 22, false},   {-16, 16, false}, {16, 16, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell.ContainsPoint(0, 0, 161 + c.dx, 111 + c.dy), c.hit) << c.dx << "," << c.dy;
  }
  // The scroll moves the hexagon; the window origin does not.
  SetMouse(161 - 30, 111 - 7);
  EXPECT_EQ(cell.HitTest(500, 500, 30.9, 7.2), &cell);
  SetMouse(161, 111);
  EXPECT_EQ(cell.HitTest(0, 0, 30, 0), nullptr);
  // A mouse far across a huge client: the squares leave the int range.
  for (int far : {46341, 100000, 2000000000}) {
    EXPECT_FALSE(cell.ContainsPoint(0, 0, far, far)) << far;
    EXPECT_FALSE(cell.ContainsPoint(0, 0, -far, 111)) << far;
  }
}

// The size factor can take a shot's chance past 1: the volley is then sure,
// whatever the number of shots.
TEST(MapChipObjectTest, VolleyHitRateStaysAChance) {
  struct Case {
    double p;
    int shots;
    double rate;
  } cases[] = {
      {0.5, 1, 0.5},    {0.5, 2, 0.75}, {0.3, 0, 0.0},  {1.1875, 1, 1.0},
      {1.1875, 2, 1.0}, {1.25, 4, 1.0}, {-0.1, 3, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(MapChipObject::VolleyHitRate(c.p, c.shots), c.rate) << c.p << " x" << c.shots;
  }
}

// A plain reading of the range rule, the row step at the rows' spacing.
TEST(HexWindowTest, VisibleRangeAtEveryScroll) {
  const VisibleRange zero = ComputeVisibleRange(0, 0, 800, 451, 100, 100);
  EXPECT_EQ(zero.firstColumn, 0);
  EXPECT_EQ(zero.firstRow, 0);
  EXPECT_EQ(zero.endColumn, 23);
  EXPECT_EQ(zero.endRow, 18);
  EXPECT_EQ(ComputeVisibleRange(0, 0, 800, 451, 10, 8).endColumn, 10);
  EXPECT_EQ(ComputeVisibleRange(0, 0, 800, 451, 10, 8).endRow, 8);
  for (int sy = 0; sy <= 2600; sy += 7) {
    for (int sx : {0, 333, 3000}) {
      const VisibleRange r = ComputeVisibleRange(sx + 0.6, sy + 0.4, 800, 451, 100, 100);
      // Every row whose hex reaches into the view lies in the range.
      for (int row = 0; row < 100; ++row) {
        const int top = 21 + 30 * row - 20 - sy;
        const int bottom = 21 + 30 * row + 20 - sy;
        if (bottom < 0 || top >= 451) continue;
        EXPECT_GE(row, r.firstRow) << "scroll y " << sy;
        EXPECT_LT(row, r.endRow) << "scroll y " << sy;
      }
      for (int column = 0; column < 100; ++column) {
        const int left = 21 + 40 * column - 20 - sx;
        const int right = 21 + 40 * column + 40 - sx;
        if (right < 0 || left >= 800) continue;
        EXPECT_GE(column, r.firstColumn);
        EXPECT_LT(column, r.endColumn);
      }
    }
  }
  // The top row at a tall scroll: row 89 reaches into the view at y 2700.
  EXPECT_LE(ComputeVisibleRange(0, 2700, 800, 451, 100, 100).firstRow, 89);
}

TEST(MinimapTest, ClickScrollCentresAndClamps) {
  // Top-left pixel of the map area: (0, 0).
  MinimapScroll s = MinimapClickScroll(0, 0, 800, 451, 100, 100);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 0);
  // Middle: centred on the hex.
  s = MinimapClickScroll(50, 50, 800, 451, 100, 100);
  EXPECT_EQ(s.x, 50 * 40 - 400);
  EXPECT_EQ(s.y, 50 * 30 - 225);
  // Bottom-right: the largest scroll that keeps the view on the map.
  s = MinimapClickScroll(99, 99, 800, 451, 100, 100);
  EXPECT_EQ(s.x, 100 * 40 - 800 + 28);
  EXPECT_EQ(s.y, 100 * 30 - 451 + 15);
  // A map smaller than the view stays at 0.
  s = MinimapClickScroll(9, 9, 800, 451, 10, 10);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 0);
}

class MapFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = uitest::OpenMapViewDemo();
    // The view ends above the bottom bar.
    ASSERT_EQ(view->height, GameSettingMng::GetInstance()->windowHeight - 149);
  }
  void TearDown() override {
    WindowMng::GetInstance()->ClearWindows();
    ProgressMng::GetInstance()->mainQueue.clear();
    vhtest::ClearBattleField();
  }
  // One frame of the battle screen's loop.
  void Frame() {
    platform::ClearScreen();
    LoadingMng::GetInstance()->Update();
    ProgressMng* progress = ProgressMng::GetInstance();
    progress->DispatchInput();
    progress->UpdateMovement();
    ScreenMng::GetInstance()->Draw();
    ProgressMng::ApplyQueue(progress->mainQueue);
  }
  // buttons: 1 left, 2 right.
  void Click(int x, int y, int buttons = 1) {
    const char keys[256] = {};
    UpdateInputFrom(x, y, 0, 0, keys);
    Frame();
    UpdateInputFrom(x, y, buttons, 0, keys);
    Frame();
    UpdateInputFrom(x, y, 0, 0, keys);
    Frame();
  }
  HexWindow* view = nullptr;
};

TEST_F(MapFieldTest, TooltipLinesOfHexes) {
  MapChipObject* village = view->CellAt(17, 15);  // capture objective, no unit
  std::vector<std::string> lines = village->TooltipLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(village->mapChip->GetTerrainName()) + "(17,15) 高度(0)");
  EXPECT_EQ(lines[1], "制圧目標 100ポイント");
  EXPECT_EQ(view->CellAt(6, 13)->TooltipLines().back(), "到達目標");  // reach, 0 points
  EXPECT_EQ(view->CellAt(24, 6)->TooltipLines().back(), "ミスト 60");
  EXPECT_EQ(view->CellAt(27, 15)->TooltipLines().back(), "地雷 3");  // known to side 0
  EXPECT_EQ(view->CellAt(1, 1)->TooltipLines().size(), 1u);          // an empty hex
  // A unit's hex: its name and state before the terrain line.
  Unit* pikemen = vhtest::FindUnit(4);
  std::vector<std::string> own = pikemen->hex->GetMapChipObject()->TooltipLines();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0], pikemen->GetDisplayName());
  // The hit-rate line only with an attacker selected that can fire on it:
  // an enemy brought next to the pikemen.
  Unit* enemy = vhtest::FindUnit(26);
  ASSERT_NE(enemy, nullptr);
  enemy->PlaceOnHex(MapChipMng::GetInstance()->GetChip(13, 14).Get());
  enemy->searchPoint = 3;
  MapChipObject* target = enemy->hex->GetMapChipObject();
  const size_t plain = target->TooltipLines().size();
  WindowMng::GetInstance()->selectedUnit = pikemen;
  ASSERT_TRUE(pikemen->CanAttack(enemy));
  // The hover stores the volley's rate that the line shows.
  target->OnMapHover(0, 0, view);
  EXPECT_DOUBLE_EQ(target->rate, MapChipObject::ComputeHitRate(pikemen, enemy));
  EXPECT_GT(target->rate, 0.0);
  target->rate = 0.427;
  std::vector<std::string> aimed = target->TooltipLines();
  ASSERT_EQ(aimed.size(), plain + 1);
  EXPECT_EQ(aimed.back(), "命中率 42％");
  pikemen->endFlag = 1;
  EXPECT_EQ(target->TooltipLines().size(), plain);
  pikemen->endFlag = 0;
  keyState[platform::key::LShift] = 1;
  EXPECT_EQ(target->TooltipLines().size(), plain);
  keyState[platform::key::LShift] = 0;
  WindowMng::GetInstance()->selectedUnit = nullptr;
}

// The frame from the off-screen copies against the plain drawing, every
// pixel, after each change the copies must notice: the copies are kept warm
// from the step before while the plain frame is drawn.
TEST_F(MapFieldTest, CachedFrameMatchesThePlainDrawingThroughChanges) {
  ScreenMng* screen = ScreenMng::GetInstance();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  auto capture = [&](bool cached) { return uitest::CaptureMapView(view, cached); };
  Unit* pikemen = vhtest::FindUnit(4);
  ASSERT_NE(pikemen, nullptr);
  MapChipObject* own = pikemen->hex->GetMapChipObject();
  // Changes are made where they show at the scroll of the later steps.
  auto onScreen = [](const MapChipObject* cell) {
    return cell->x - 117 > 30 && cell->x - 117 < 770 && cell->y - 58 > 30 && cell->y - 58 < 420;
  };
  // A hex away from every unit, so that only the copies can show it.
  auto awayFromUnits = [&](const MapChipObject* cell) {
    for (int side : {0, 1}) {
      for (const sp<Unit>& unit : UnitMng::GetInstance()->OnMapList(side)) {
        const MapChipObject* at = unit->hex != nullptr ? unit->hex->GetMapChipObject() : nullptr;
        if (at != nullptr && std::abs(at->x - cell->x) < 130 && std::abs(at->y - cell->y) < 130) {
          return false;
        }
      }
    }
    return true;
  };
  MapChipObject* misty = nullptr;
  for (int c = 0; c < 20 && misty == nullptr; ++c) {
    for (int r = 0; r < 14 && misty == nullptr; ++r) {
      MapChipObject* cell = view->CellAt(c, r);
      if (cell->mapChip != nullptr && onScreen(cell) && awayFromUnits(cell)) misty = cell;
    }
  }
  ASSERT_NE(misty, nullptr);
  misty->mapChip->mist = 20;
  view->mistSet.insert(misty);
  auto fogged = std::find_if(
      view->fogList.begin(), view->fogList.end(),
      [&](const MapChipObject* cell) { return onScreen(cell) && awayFromUnits(cell); });
  ASSERT_NE(fogged, view->fogList.end());
  MapChipObject* field = view->CellAt(3, 3);
  const sp<MapChip>& objective = MapChipMng::GetInstance()->objectives.front();
  struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"start", [] {}},
      {"scroll",
       [&] {
         screen->scrollX = 117.5;
         screen->scrollY = 58.75;
         view->OnScrolled();
       }},
      {"sight", [&] { view->fogList.erase(fogged); }},
      {"fog over a unit", [&] { view->fogList.push_back(own); }},
      {"mist", [&] { misty->mapChip->mist += 10; }},
      {"mist over a unit",
       [&] {
         own->mapChip->mist = 30;
         view->mistSet.insert(own);
       }},
      {"hex", [&] { field->mapChip->terrain = (field->mapChip->terrain + 1) % 8; }},
      {"objective", [&] { objective->objective->owner = 1; }},
      {"sliding unit",
       [&] {
         pikemen->drawOffsetX = 17;
         pikemen->drawOffsetY = -9;
         pikemen->attackingFlag = 1;
       }},
      {"window",
       [&] {
         settings->windowWidth = screen->screenWidth = 1024;
         settings->windowHeight = screen->screenHeight = 768;
         view->OnScreenResized();
       }},
  };
  for (const Step& step : steps) {
    step.change();
    const std::vector<platform::Color> plain = capture(false);
    // The first frame after a change of the layers is drawn over them, the
    // next from the composed screen.
    for (int frame = 0; frame < 2; ++frame) {
      const std::vector<platform::Color> cached = capture(true);
      ASSERT_EQ(plain.size(), cached.size());
      size_t first = 0;
      const size_t differing = uitest::CountDiffering(plain, cached, &first);
      EXPECT_EQ(differing, 0u) << step.name << " frame " << frame << ": first at ("
                               << first % screen->screenWidth << ", " << first / screen->screenWidth
                               << ")";
    }
  }
  pikemen->drawOffsetX = pikemen->drawOffsetY = 0;
  pikemen->attackingFlag = 0;
  settings->windowWidth = screen->screenWidth = 800;
  settings->windowHeight = screen->screenHeight = 600;
  screen->scrollX = screen->scrollY = 0;
  view->SetLayerCache(true);
}

// Scrolling moves the copies by the whole-pixel scroll and redraws only what
// comes into view and the part under the panels: every pixel against the
// plain drawing, one cached frame per scroll so each step moves the copies
// of the step before.
TEST_F(MapFieldTest, CachedFrameMatchesThePlainDrawingWhileScrolling) {
  ScreenMng* screen = ScreenMng::GetInstance();
  auto capture = [&](bool cached) { return uitest::CaptureMapView(view, cached); };
  auto scrollTo = [&](double sx, double sy) {
    screen->scrollX = sx;
    screen->scrollY = sy;
    view->OnScrolled();
  };
  scrollTo(100, 80);
  capture(true);
  capture(true);  // the composed screen built
  MapChipObject* fogged = nullptr;
  struct Step {
    double x;
    double y;
    bool sightChanges;
  } steps[] = {
      {104, 80, false},      {108.5, 83.25, false}, {108.9, 83.75, false},   // same whole pixels
      {109.1, 84.1, false},  {71, 84.1, false},     {71, 54.35, false},      // left, up
      {70, 53.9, false},     {135.75, 123, false},  {40.5, 200.5, false},    // both ways at once
      {340.5, 100.5, false}, {344, 104, true},      {348, 108, false},       // with the sight
      {980, 20, false},      {983, 22, false},      {380.25, 460.5, false},  // jumps
      {377.5, 300, false},   {377.5, 301, false},   {0, 0, false},          {3, 0, false},
  };
  for (const Step& step : steps) {
    scrollTo(step.x, step.y);
    if (step.sightChanges) {
      auto it = std::find_if(view->fogList.begin(), view->fogList.end(), [&](MapChipObject* c) {
        return InVisibleBlock(c, view->Range()) && c->x - step.x > 40 && c->x - step.x < 700 &&
               c->y - step.y > 40 && c->y - step.y < 400;
      });
      ASSERT_NE(it, view->fogList.end());
      fogged = *it;
      view->fogList.erase(it);
    }
    const std::vector<platform::Color> cached = capture(true);
    const std::vector<platform::Color> plain = capture(false);
    ASSERT_EQ(plain.size(), cached.size());
    size_t first = 0;
    const size_t differing = uitest::CountDiffering(plain, cached, &first);
    EXPECT_EQ(differing, 0u) << "scroll (" << step.x << ", " << step.y << "): first at ("
                             << first % screen->screenWidth << ", " << first / screen->screenWidth
                             << ")";
  }
  ASSERT_NE(fogged, nullptr);
  screen->scrollX = screen->scrollY = 0;
  view->SetLayerCache(true);
}

TEST_F(MapFieldTest, SelectAndMoveEndsOnTheHexWithItsPointsSpent) {
  Unit* pikemen = vhtest::FindUnit(4);
  ASSERT_NE(pikemen, nullptr);
  const int points = pikemen->movePoints;
  MapChipObject* start = pikemen->hex->GetMapChipObject();
  Click(static_cast<int>(start->x), static_cast<int>(start->y));
  ASSERT_EQ(WindowMng::GetInstance()->selectedUnit, pikemen);
  EXPECT_FALSE(view->moveRangeList.empty());
  MapChip* goal = MapChipMng::GetInstance()->GetChip(15, 12).Get();
  ASSERT_TRUE(ContainsHex(pikemen->reachableHexes, goal));
  MapChipObject* goalCell = goal->GetMapChipObject();
  Click(static_cast<int>(goalCell->x), static_cast<int>(goalCell->y));
  for (int i = 0; i < 600 && MoveMng::GetInstance()->IsMoving(); ++i) Frame();
  EXPECT_EQ(pikemen->hex, goal);
  // Four hexes of grass and flat ground at two points each.
  EXPECT_EQ(pikemen->movePoints, points - 8);
  EXPECT_EQ(pikemen->hexesMoved, 4);
  EXPECT_EQ(start->mapChip->units.size(), 0u);
}

using vhtest::Queued;

// Clicks on the map while the bombardment target is chosen: the first click
// sets the target, a move of it sets the countdown by the unit's experience
// (the command link's bonus counted once), a second click on the target
// books only once the countdown has run down.
TEST_F(MapFieldTest, BombardmentClicksSetTheTargetAndCountdown) {
  WindowMng* windows = WindowMng::GetInstance();
  MapChipMng* map = MapChipMng::GetInstance();
  Unit* mage = vhtest::FindUnit(10);  // beast mage at (3,11), experience 2
  ASSERT_NE(mage, nullptr);
  ASSERT_EQ(mage->GetCategory(), 2);
  ASSERT_EQ(mage->type->experience, 2);
  ASSERT_GE(mage->type->weaponA->range, 2);
  auto cell = [&](int c, int r) { return view->CellAt(c, r); };
  struct Case {
    const char* name;
    MapChip* target;  // D before the click, null for none
    int link;
    int countdown;  // before the click
    int deploying;
    int column;  // clicked hex, row 11
    int wantCountdown;
    bool wantDeselected;
  } cases[] = {
      {"first target", nullptr, 0, 0, 0, 5, 2, true},
      {"first target in deployment", nullptr, 0, 0, 1, 5, 0, true},
      {"move by more than the experience", map->GetChip(1, 11).Get(), 0, 0, 0, 4, 2, true},
      {"move within the experience", map->GetChip(2, 11).Get(), 0, 0, 0, 4, 1, true},
      {"link 3 adds one", map->GetChip(1, 11).Get(), 3, 0, 0, 4, 1, true},
      {"link 3 adds only one", map->GetChip(1, 11).Get(), 3, 0, 0, 5, 2, true},
      {"move in deployment", map->GetChip(1, 11).Get(), 0, 2, 1, 5, 0, true},
      {"second click, ready", map->GetChip(5, 11).Get(), 0, 0, 0, 5, 0, true},
      {"second click, not ready", map->GetChip(5, 11).Get(), 0, 1, 0, 5, 1, false},
      {"second click in deployment", map->GetChip(5, 11).Get(), 0, 0, 1, 5, 0, false},
  };
  for (const Case& c : cases) {
    mage->bombardmentHex = c.target;
    mage->commandLink = c.link;
    mage->setUpCountdown = c.countdown;
    mage->endFlag = 0;
    OperationMng::GetInstance()->deploying = c.deploying;
    windows->selectedUnit = mage;
    windows->CreateBombardmentWindow();
    ProgressMng::GetInstance()->mainQueue.clear();
    view->OnLeftClick(cell(c.column, 11), 0, 0);
    EXPECT_EQ(mage->setUpCountdown, c.wantCountdown) << c.name;
    EXPECT_EQ(windows->selectedUnit == nullptr, c.wantDeselected) << c.name;
    EXPECT_EQ(Queued<ApplyDelegateEffect>() > 0, c.wantDeselected) << c.name;
    if (c.wantDeselected && c.target != cell(c.column, 11)->mapChip) {
      EXPECT_EQ(mage->bombardmentHex, cell(c.column, 11)->mapChip) << c.name;
      EXPECT_EQ(mage->endFlag, c.deploying != 0 ? 0 : 1) << c.name;  // none in deployment
    }
    windows->RemoveBombardmentWindow();
  }
  // At the range a target; out of range nothing at all.
  mage->endFlag = 0;
  mage->bombardmentHex = nullptr;
  windows->selectedUnit = mage;
  windows->CreateBombardmentWindow();
  ProgressMng::GetInstance()->mainQueue.clear();
  view->OnLeftClick(cell(3 + mage->type->weaponA->range, 11), 0, 0);
  EXPECT_EQ(mage->bombardmentHex, cell(3 + mage->type->weaponA->range, 11)->mapChip);
  windows->RemoveBombardmentWindow();
  mage->endFlag = 0;
  mage->bombardmentHex = nullptr;
  windows->selectedUnit = mage;
  windows->CreateBombardmentWindow();
  ProgressMng::GetInstance()->mainQueue.clear();
  view->OnLeftClick(cell(3 + mage->type->weaponA->range + 1, 11), 0, 0);
  EXPECT_EQ(mage->bombardmentHex, nullptr);
  EXPECT_EQ(windows->selectedUnit, mage);
  EXPECT_TRUE(ProgressMng::GetInstance()->mainQueue.empty());
  windows->RemoveBombardmentWindow();
  OperationMng::GetInstance()->deploying = 0;
  windows->selectedUnit = nullptr;
  mage->commandLink = 0;
}

// SPACE turns a unit that may turn, starts or shows a mage's bombardment
// and does nothing for plain infantry; Z boards or is refused.
TEST_F(MapFieldTest, SpaceAndZKeysOfTheSelectedUnit) {
  WindowMng* windows = WindowMng::GetInstance();
  ProgressMng* progress = ProgressMng::GetInstance();
  Unit* beast = vhtest::FindUnit(4);     // middle beast, no firing-arc limit
  Unit* infantry = vhtest::FindUnit(2);  // line infantry
  Unit* mage = vhtest::FindUnit(10);     // beast mage, firing-arc limit
  ASSERT_TRUE(beast != nullptr && infantry != nullptr && mage != nullptr);
  auto space = [&](Unit* unit) {
    windows->selectedUnit = unit;
    progress->mainQueue.clear();
    view->OnSpaceKey(nullptr);
  };
  space(beast);
  EXPECT_EQ(Queued<CreateTurnAngleWindowEffect>(), 1);
  EXPECT_EQ(Queued<PlayForceSoundEffect>(), 1);
  space(infantry);
  EXPECT_TRUE(progress->mainQueue.empty());
  // The mage with its end flag cannot turn: it shows its target.
  mage->endFlag = 1;
  mage->bombardmentHex = MapChipMng::GetInstance()->GetChip(30, 20).Get();
  ScreenMng::GetInstance()->scrollX = ScreenMng::GetInstance()->scrollY = 0;
  space(mage);
  EXPECT_EQ(Queued<CreateTurnAngleWindowEffect>(), 0);
  EXPECT_GT(ScreenMng::GetInstance()->scrollX, 0);
  EXPECT_EQ(windows->bombardmentWindow, nullptr);
  EXPECT_EQ(Queued<PlayForceSoundEffect>(), 1);
  // Out of move points it cannot turn either, and starts the targeting.
  mage->endFlag = 0;
  mage->movePoints = 0;
  space(mage);
  EXPECT_NE(windows->bombardmentWindow, nullptr);
  windows->RemoveBombardmentWindow();
  mage->bombardmentHex = nullptr;
  // Pinned from suppression 30: no targeting.
  for (double suppression : {29.9, 30.0}) {
    mage->suppression = suppression;
    space(mage);
    EXPECT_EQ(windows->bombardmentWindow != nullptr, suppression < 30) << suppression;
    windows->RemoveBombardmentWindow();
  }
  mage->suppression = 0;

  windows->selectedUnit = infantry;
  progress->mainQueue.clear();
  view->OnZKey(nullptr);
  EXPECT_EQ(Queued<CreateTransportWindowEffect>(), 1);
  infantry->attackingFlag = 1;
  progress->mainQueue.clear();
  view->OnZKey(nullptr);
  EXPECT_EQ(Queued<CreateTransportWindowEffect>(), 0);
  EXPECT_EQ(Queued<PlayForceSoundEffect>(), 1);
  infantry->attackingFlag = 0;
  windows->selectedUnit = nullptr;
  progress->mainQueue.clear();
}

// Clicks with a unit selected: on its own hex the combat-stack window, on
// another own unit nothing unless LSHIFT makes it a move; in deployment a
// click selects, LSHIFT relocates onto the own side's ground and selects
// the next unit.
TEST_F(MapFieldTest, MapCommandsInBattleAndDeployment) {
  WindowMng* windows = WindowMng::GetInstance();
  ProgressMng* progress = ProgressMng::GetInstance();
  Unit* pikemen = vhtest::FindUnit(4);
  ASSERT_NE(pikemen, nullptr);
  auto click = [&](Unit* selected, MapChip* hex, bool shift) {
    windows->selectedUnit = selected;
    progress->mainQueue.clear();
    keyState[platform::key::LShift] = shift ? 1 : 0;
    view->OnLeftClick(hex->GetMapChipObject(), 0, 0);
    keyState[platform::key::LShift] = 0;
  };
  pikemen->CalcMoveRange(view);
  Unit* neighbour = nullptr;  // an own unit within the move range
  for (const sp<Unit>& unit : UnitMng::GetInstance()->OnMapList(0)) {
    if (unit.Get() != pikemen && ContainsHex(pikemen->reachableHexes, unit->hex)) {
      neighbour = unit.Get();
    }
  }
  ASSERT_NE(neighbour, nullptr);
  click(pikemen, pikemen->hex, false);
  EXPECT_EQ(Queued<CreateCombatStackWindowEffect>(), 1);
  click(pikemen, neighbour->hex, false);
  EXPECT_TRUE(progress->mainQueue.empty());
  EXPECT_FALSE(MoveMng::GetInstance()->IsMoving());
  click(pikemen, neighbour->hex, true);
  EXPECT_EQ(MoveMng::GetInstance()->GetMovingUnit().Get(), pikemen);
  EXPECT_EQ(pikemen->moveTarget, neighbour->hex);
  for (int i = 0; i < 600 && MoveMng::GetInstance()->IsMoving(); ++i) Frame();
  EXPECT_EQ(pikemen->hex, neighbour->hex);

  OperationMng::GetInstance()->deploying = 1;
  Unit* infantry = vhtest::FindUnit(2);
  MapChip* own = MapChipMng::GetInstance()->GetChip(2, 2).Get();
  MapChip* theirs = MapChipMng::GetInstance()->GetChip(3, 2).Get();
  own->owner = 0;
  theirs->owner = 1;
  MapChip* from = infantry->hex;
  pikemen->deployed = infantry->deployed = 0;  // placed by the player, not fixed
  click(pikemen, from, false);                 // an own unit: selected instead
  EXPECT_EQ(windows->selectedUnit, from->GetFirstShownUnit());
  EXPECT_EQ(Queued<CreateStackWindowEffect>(), 1);  // two units share the hex
  click(infantry, theirs, true);
  EXPECT_EQ(infantry->hex, from);
  infantry->deployed = 1;
  click(infantry, own, true);
  EXPECT_EQ(infantry->hex, from);
  infantry->deployed = 0;
  click(infantry, own, false);
  EXPECT_EQ(infantry->hex, own);
  EXPECT_EQ(windows->selectedUnit, infantry->GetNextUnit());
  OperationMng::GetInstance()->deploying = 0;
  windows->selectedUnit = nullptr;
  progress->mainQueue.clear();
}

// A click on a hex opens its unit list from two shown units on, in battle
// and in the deployment alike.
TEST_F(MapFieldTest, AClickListsTheHexFromTwoShownUnits) {
  WindowMng* windows = WindowMng::GetInstance();
  ProgressMng* progress = ProgressMng::GetInstance();
  std::vector<Unit*> alone;  // own units alone on their hexes
  for (const sp<Unit>& unit : UnitMng::GetInstance()->OnMapList(0)) {
    if (unit->hex != nullptr && unit->hex->CountShownUnits() == 1) alone.push_back(unit.Get());
  }
  ASSERT_GE(alone.size(), 2u);
  MapChip* hex = alone[0]->hex;
  for (int shown : {1, 2}) {
    if (shown == 2) alone[1]->PlaceOnHex(hex);
    ASSERT_EQ(hex->CountShownUnits(), shown);
    for (uint8_t deploying : {0, 1}) {
      OperationMng::GetInstance()->deploying = deploying;
      windows->selectedUnit = nullptr;
      progress->mainQueue.clear();
      view->OnLeftClick(hex->GetMapChipObject(), 0, 0);
      EXPECT_EQ(Queued<CreateStackWindowEffect>(), shown == 2 ? 1 : 0)
          << shown << " deploying " << int{deploying};
    }
  }
  OperationMng::GetInstance()->deploying = 0;
  windows->selectedUnit = nullptr;
  progress->mainQueue.clear();
}

// Every replay hex element sits where the map view's does, linked both
// ways to the replay's copy of its hex, which the map element shares; it
// draws the map element's layers with the replay's mines.
TEST_F(MapFieldTest, ReplayHexesMirrorTheMapView) {
  auto* replay = static_cast<ReplayWindow*>(WindowMng::GetInstance()->CreateReplayWindow());
  const MapChipMng* map = MapChipMng::GetInstance();
  const int rows = map->RowCount();
  ASSERT_EQ(replay->children.size(), static_cast<size_t>(map->ColumnCount()) * rows);
  for (int c = 0; c < map->ColumnCount(); ++c) {
    for (int r = 0; r < rows; ++r) {
      const Object* element = replay->children[static_cast<size_t>(c) * rows + r].Get();
      const MapChipObject* own = view->CellAt(c, r);
      ReplayMapChip* chip = ReplayMng::GetInstance()->GetChip(c, r);
      ASSERT_NE(chip, nullptr);
      EXPECT_EQ(element->replayChip, chip);
      EXPECT_EQ(chip->cell, element);
      EXPECT_EQ(chip->mapChip, map->GetChip(c, r).Get());
      EXPECT_EQ(own->replayChip, chip);
      EXPECT_EQ(element->x, own->x);
      EXPECT_EQ(element->y, own->y);
      EXPECT_EQ(element->width, 41);
      EXPECT_EQ(element->active, 0);
    }
  }
  MapChipObject* mined = view->CellAt(27, 15);  // mines known to side 0
  ReplayMapChip* chip = mined->replayChip;
  // Drawn with a scroll that brings the hex to (100, 100).
  auto pixels = [](Object* element) {
    platform::ClearScreen();
    element->Draw(element->x - 100, element->y - 100, 0, 0);
    std::vector<platform::Color> out;
    for (int y = 79; y <= 121; ++y) {
      for (int x = 79; x <= 121; ++x) out.push_back(platform::ReadPixel(x, y));
    }
    return out;
  };
  Object* shown = replay->children[27u * rows + 15].Get();
  const std::vector<platform::Color> bare = pixels(shown);  // no mines in the replay yet
  chip->mines = mined->mapChip->mines;
  chip->minesKnown[0] = 1;
  EXPECT_EQ(pixels(shown), pixels(mined));
  EXPECT_NE(pixels(shown), bare);
  chip->mines = 0;
  chip->minesKnown[0] = 0;
}

// The replay window takes the mouse only while a replay runs: a left click
// pauses and resumes, a right click ends it and keeps the recording key.
TEST_F(MapFieldTest, ReplayWindowPausesAndStops) {
  WindowMng* windows = WindowMng::GetInstance();
  Window* replayWindow = windows->CreateReplayWindow();
  ReplayMng* replay = ReplayMng::GetInstance();
  SetMouse(300, 200);
  EXPECT_EQ(replayWindow->HitTest(), nullptr);
  EXPECT_EQ(view->HitTest(), view);
  replay->active = 1;
  replay->playKey = 4;
  replay->frameCounter = 30;
  replay->sequenceKey = 7;
  EXPECT_EQ(replayWindow->HitTest(), replayWindow);
  EXPECT_EQ(view->HitTest(), nullptr);
  Click(300, 200);
  EXPECT_EQ(replay->paused, 1);
  Click(300, 200);
  EXPECT_EQ(replay->paused, 0);
  Click(300, 200);
  Click(300, 200, 2);
  EXPECT_EQ(replay->active, 0);
  EXPECT_EQ(replay->playKey, 0);
  EXPECT_EQ(replay->frameCounter, 0);
  EXPECT_EQ(replay->paused, 0);
  EXPECT_EQ(replay->sequenceKey, 7);
  replay->sequenceKey = 0;
}

}  // namespace

namespace {

// The firing arc reckoned another way than the game's, by the facing
// difference: the hex's angle within 35 degrees of the facing, wrapped
// round, strictly.
bool InArcByDifference(double facing, const MapChip* from, const MapChip* to) {
  if (from == to) return true;
  double d = std::fmod(GetHexAngle(from, to) - facing, 2 * M_PI);
  if (d > M_PI) d -= 2 * M_PI;
  if (d < -M_PI) d += 2 * M_PI;
  return std::fabs(d) < 35.0 * M_PI / 180.0 - 1e-12;
}

// The view's cells, in the order of its children, that pass the test.
std::vector<MapChipObject*> CellsWhere(HexWindow* view,
                                       const std::function<bool(const MapChip*)>& keep) {
  std::vector<MapChipObject*> cells;
  const MapChipMng* map = MapChipMng::GetInstance();
  for (int c = 0; c < map->ColumnCount(); ++c) {
    for (int r = 0; r < map->RowCount(); ++r) {
      MapChipObject* cell = view->CellAt(c, r);
      if (cell != nullptr && keep(cell->mapChip)) cells.push_back(cell);
    }
  }
  return cells;
}

template <class List>
std::vector<MapChipObject*> Sorted(const List& list) {
  std::vector<MapChipObject*> v(list.begin(), list.end());
  std::sort(v.begin(), v.end());
  return v;
}

int Picture(int index) {
  return GraphMng::GetInstance()->GetPicture(index);
}

bool Sees(const MapChip* from, const MapChip* to) {
  return from->IsHexVisible(static_cast<int>(to->column), static_cast<int>(to->row));
}

}  // namespace

// Hovering a hex of the move range marks the way there back to the start;
// the markers come off when the mouse leaves for another hex or the map,
// and stay while it rests on the marked hex.
TEST_F(MapFieldTest, RouteMarkersAndTheirClearing) {
  WindowMng* windows = WindowMng::GetInstance();
  Unit* pikemen = vhtest::FindUnit(4);
  ASSERT_NE(pikemen, nullptr);
  windows->selectedUnit = pikemen;
  pikemen->CalcMoveRange(view);
  ASSERT_GT(view->moveRangeList.size(), 10u);
  MapChip* goal = MapChipMng::GetInstance()->GetChip(15, 12).Get();
  ASSERT_TRUE(ContainsHex(pikemen->reachableHexes, goal));
  std::vector<MapChip*> way;  // the goal back to the start, the start left out
  for (MapChip* h = goal; h != pikemen->hex; h = h->searchPredecessor) way.push_back(h);
  ASSERT_GE(way.size(), 3u);
  auto onWay = [&](const MapChipObject* cell) {
    return std::find(way.begin(), way.end(), cell->mapChip) != way.end();
  };
  auto expectMarkers = [&](bool routeShown, const char* when) {
    for (MapChipObject* cell : view->moveRangeList) {
      const int want = routeShown && onWay(cell) ? Picture(map_picture::MoveRoute)
                                                 : Picture(map_picture::MoveRange);
      EXPECT_EQ(cell->picture, want)
          << when << " " << cell->mapChip->column << "," << cell->mapChip->row;
    }
  };
  expectMarkers(false, "after the search");

  ScreenMng* screen = ScreenMng::GetInstance();
  screen->scrollX = 200;
  screen->scrollY = 150;
  view->OnScrollStopped();
  auto mouseOn = [&](MapChipObject* cell) {
    SetMouse(static_cast<int>(cell->x - screen->scrollX + view->x),
             static_cast<int>(cell->y - screen->scrollY + view->y));
  };
  MapChipObject* goalCell = goal->GetMapChipObject();
  mouseOn(goalCell);
  ASSERT_EQ(view->FindObjectAt(screen->scrollX, screen->scrollY), goalCell);
  goalCell->OnMapHover(screen->scrollX, screen->scrollY, view);
  EXPECT_EQ(pikemen->routeTarget, goal);
  expectMarkers(true, "hovering the goal");
  // Resting on the goal keeps them.
  EXPECT_EQ(view->FindObjectAt(screen->scrollX, screen->scrollY), goalCell);
  expectMarkers(true, "still on the goal");
  // Another hex: cleared.
  MapChipObject* other = view->CellAt(12, 12);
  mouseOn(other);
  EXPECT_EQ(view->FindObjectAt(screen->scrollX, screen->scrollY), other);
  EXPECT_EQ(pikemen->routeTarget, nullptr);
  expectMarkers(false, "on another hex");
  // Off the map: cleared too.
  mouseOn(goalCell);
  goalCell->OnMapHover(screen->scrollX, screen->scrollY, view);
  expectMarkers(true, "back on the goal");
  SetMouse(-500, -500);
  EXPECT_EQ(view->FindObjectAt(screen->scrollX, screen->scrollY), nullptr);
  EXPECT_EQ(pikemen->routeTarget, nullptr);
  expectMarkers(false, "off the map");
  windows->selectedUnit = nullptr;
  screen->scrollX = screen->scrollY = 0;
}

// The firing arc: hexes that see the unit's hex within 35 degrees of its
// facing, marked while it turns; the arc of the facing it had when the turn
// began stays as it was.
TEST_F(MapFieldTest, FiringArcListsAndTheirMarkers) {
  WindowMng* windows = WindowMng::GetInstance();
  Unit* mage = vhtest::FindUnit(10);  // firing-arc limit
  Unit* infantry = vhtest::FindUnit(2);
  ASSERT_TRUE(mage != nullptr && infantry != nullptr);
  windows->selectedUnit = mage;
  const double start = mage->facing;
  for (double facing : {0.0, 3.0, -3.0, 1.2}) {
    mage->facing = facing;
    view->BuildShotAngleList();
    const std::vector<MapChipObject*> want = CellsWhere(view, [&](const MapChip* h) {
      return Sees(h, mage->hex) && InArcByDifference(facing, mage->hex, h);
    });
    ASSERT_GT(want.size(), 3u) << facing;
    EXPECT_EQ(Sorted(view->shotAngleList), Sorted(want)) << facing;
    for (MapChipObject* cell : view->shotAngleList) {
      EXPECT_EQ(cell->picture, Picture(map_picture::ShotAngle)) << facing;
    }
  }
  // The turn began at the unit's starting facing; the mouse turns it on.
  view->sightArcList.clear();
  mage->facing = start;
  view->BuildSightArc();
  const std::vector<MapChipObject*> began = CellsWhere(view, [&](const MapChip* h) {
    return Sees(h, mage->hex) && InArcByDifference(start, mage->hex, h);
  });
  EXPECT_EQ(Sorted(view->sightArcList), Sorted(began));
  mage->facing = start + 1.5;
  view->BuildShotAngleList();
  view->BuildSightArc();
  EXPECT_EQ(Sorted(view->sightArcList), Sorted(began));
  for (MapChipObject* cell : view->sightArcList) {
    EXPECT_EQ(cell->picture, Picture(map_picture::MoveRange));
  }
  EXPECT_NE(Sorted(view->shotAngleList), Sorted(began));
  // Without the limit: no arc at all.
  windows->selectedUnit = infantry;
  view->sightArcList.clear();
  view->BuildShotAngleList();
  view->BuildSightArc();
  EXPECT_TRUE(view->shotAngleList.empty());
  EXPECT_TRUE(view->sightArcList.empty());
  mage->facing = start;
  windows->selectedUnit = nullptr;
}

// The direct-attack overlay darkens every hex the unit cannot fire at; the
// bombardment overlay every hex beyond its first weapon.
TEST_F(MapFieldTest, AttackRangeAndOutOfRangeOverlays) {
  WindowMng* windows = WindowMng::GetInstance();
  for (int id : {2, 10}) {
    Unit* u = vhtest::FindUnit(id);
    ASSERT_NE(u, nullptr);
    windows->selectedUnit = u;
    const bool arc = id == 10;
    const int reach = u->GetMaxRange();
    ASSERT_GE(reach, 1);
    view->BuildAttackRange();
    const std::vector<MapChipObject*> cannot = CellsWhere(view, [&](const MapChip* h) {
      return !Sees(u->hex, h) || GetHexDistance(u->hex, h) > reach ||
             (arc && !InArcByDifference(u->facing, u->hex, h));
    });
    EXPECT_EQ(Sorted(view->overlayList), Sorted(cannot)) << id;
    const int range = u->type->weaponA->range;
    view->MarkOutOfRange();
    const std::vector<MapChipObject*> beyond =
        CellsWhere(view, [&](const MapChip* h) { return GetHexDistance(u->hex, h) > range; });
    EXPECT_EQ(Sorted(view->overlayList), Sorted(beyond)) << id;
  }
  windows->selectedUnit = nullptr;
  view->overlayList.clear();
}

namespace {

// The screen's pixels in a 21 x 21 box round a hex element's centre.
std::vector<platform::Color> PixelsAt(const HexWindow* view, const MapChipObject* cell) {
  const ScreenMng* screen = ScreenMng::GetInstance();
  const int cx =
      static_cast<int>(cell->x) - static_cast<int>(screen->scrollX) + static_cast<int>(view->x);
  const int cy =
      static_cast<int>(cell->y) - static_cast<int>(screen->scrollY) + static_cast<int>(view->y);
  std::vector<platform::Color> out;
  for (int y = cy - 10; y <= cy + 10; ++y) {
    for (int x = cx - 10; x <= cx + 10; ++x) out.push_back(platform::ReadPixel(x, y));
  }
  return out;
}

void DrawScreen() {
  platform::ClearScreen();
  ScreenMng::GetInstance()->Draw();
}

}  // namespace

// With a unit selected and the individual-sight setting on, the view darkens
// the unit's own hidden list instead of the side's fog; otherwise the fog.
TEST_F(MapFieldTest, IndividualSightOverlayReplacesTheFog) {
  WindowMng* windows = WindowMng::GetInstance();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  const int sightDisplay = settings->sightDisplay;
  MapChipObject* own = view->CellAt(6, 5);   // in the unit's list only
  MapChipObject* fog = view->CellAt(14, 4);  // in the side's fog only
  ASSERT_TRUE(own->mapChip->units.empty() && fog->mapChip->units.empty());
  Unit* infantry = vhtest::FindUnit(2);
  view->fogList.clear();
  view->overlayList.clear();
  windows->selectedUnit = infantry;
  DrawScreen();
  const auto plainOwn = PixelsAt(view, own), plainFog = PixelsAt(view, fog);
  view->fogList = {fog};
  view->overlayList = {own};
  struct Case {
    const char* what;
    Unit* selected;
    int setting;
    bool ownDark;
  };
  const Case cases[] = {
      {"selected, individual sight", infantry, 1, true},
      {"selected, the side's sight", infantry, 0, false},
      {"nothing selected, individual sight", nullptr, 1, false},
  };
  for (bool cached : {false, true}) {
    view->SetLayerCache(cached);
    for (const Case& c : cases) {
      windows->selectedUnit = c.selected;
      settings->sightDisplay = c.setting;
      DrawScreen();
      EXPECT_EQ(PixelsAt(view, own) != plainOwn, c.ownDark) << c.what << " " << cached;
      EXPECT_EQ(PixelsAt(view, fog) != plainFog, !c.ownDark) << c.what << " " << cached;
    }
  }
  view->SetLayerCache(true);
  settings->sightDisplay = sightDisplay;
  windows->selectedUnit = nullptr;
  view->overlayList.clear();
  vhtest::RefreshSight();
}

// The move range's markers are drawn except while a unit is being moved,
// in the frame drawn straight and in the one from the off-screen copies.
TEST_F(MapFieldTest, MoveRangeHiddenWhileAUnitMoves) {
  WindowMng* windows = WindowMng::GetInstance();
  Unit* pikemen = vhtest::FindUnit(4);
  windows->selectedUnit = pikemen;
  pikemen->CalcMoveRange(view);
  ASSERT_FALSE(view->moveRangeList.empty());
  // The range hex farthest from the unit, with nobody on it.
  MapChipObject* far = nullptr;
  for (MapChipObject* cell : view->moveRangeList) {
    if (!cell->mapChip->units.empty() || !InVisibleBlock(cell, view->Range())) continue;
    if (far == nullptr ||
        GetHexDistance(pikemen->hex, cell->mapChip) > GetHexDistance(pikemen->hex, far->mapChip)) {
      far = cell;
    }
  }
  ASSERT_NE(far, nullptr);
  ASSERT_GE(GetHexDistance(pikemen->hex, far->mapChip), 2);
  const std::list<MapChipObject*> range = view->moveRangeList;
  MoveMng* moves = MoveMng::GetInstance();
  for (bool cached : {false, true}) {
    view->SetLayerCache(cached);
    view->moveRangeList.clear();
    DrawScreen();
    DrawScreen();
    const auto bare = PixelsAt(view, far);
    view->moveRangeList = range;
    DrawScreen();
    EXPECT_NE(PixelsAt(view, far), bare) << cached;  // marked
    // Another unit, far off, is on its way.
    moves->movingUnit = UnitMng::GetInstance()->GetSharedUnit(vhtest::FindUnit(21));
    ASSERT_TRUE(moves->IsMoving());
    DrawScreen();
    EXPECT_EQ(PixelsAt(view, far), bare) << cached;
    moves->movingUnit.Reset();
  }
  view->SetLayerCache(true);
  windows->selectedUnit = nullptr;
  view->moveRangeList.clear();
}

// A hex draws one mist picture for every full 10 points of its mist.
TEST_F(MapFieldTest, MistPicturesOnePerTenPoints) {
  MapChipObject* cell = view->CellAt(2, 2);
  auto mistOf = [&](int mist) {
    cell->mapChip->mist = mist;
    platform::ClearScreen();
    cell->DrawMist(0, 0, 0, 0);
    platform::SetBlendMode(platform::Blend::None, 0);
    return PixelsAt(view, cell);
  };
  const ScreenMng* screen = ScreenMng::GetInstance();
  ASSERT_EQ(screen->scrollX, 0);
  ASSERT_EQ(screen->scrollY, 0);
  const int mist = cell->mapChip->mist;
  platform::ClearScreen();
  const auto black = PixelsAt(view, cell);
  EXPECT_EQ(mistOf(0), black);
  EXPECT_EQ(mistOf(9), black);
  const auto one = mistOf(10);
  EXPECT_NE(one, black);
  EXPECT_EQ(mistOf(19), one);
  const auto two = mistOf(20);
  EXPECT_NE(two, one);
  EXPECT_EQ(mistOf(29), two);
  EXPECT_NE(mistOf(30), two);
  cell->mapChip->mist = mist;
}

// A click while the unit is being turned puts back the facing it had and
// hands the chosen one to the effect that finishes the turn after the
// frame's shots.
TEST_F(MapFieldTest, TurnClickRestoresTheFacingUntilTheTurnIsFinished) {
  WindowMng* windows = WindowMng::GetInstance();
  ProgressMng* progress = ProgressMng::GetInstance();
  Unit* mage = vhtest::FindUnit(10);
  for (int deploying : {0, 1}) {
    OperationMng::GetInstance()->deploying = deploying;
    windows->selectedUnit = mage;
    mage->facing = 0.5;
    mage->endFlag = 0;
    mage->movePoints = 6;
    windows->CreateTurnAngleWindow(mage->facing);
    mage->facing = 2.0;  // where the mouse turned it
    mage->entrenchmentStarted = 1;
    progress->deferredQueue.clear();
    view->OnLeftClick(view->CellAt(5, 5), 0, 0);
    EXPECT_DOUBLE_EQ(mage->facing, 0.5) << deploying;
    EXPECT_EQ(mage->entrenchmentStarted, deploying) << deploying;
    ASSERT_EQ(progress->deferredQueue.size(), 1u) << deploying;
    auto* finish =
        dynamic_cast<FinishTurnAngleInterruptShotEffect*>(progress->deferredQueue.front().Get());
    ASSERT_NE(finish, nullptr);
    EXPECT_DOUBLE_EQ(finish->value, 2.0);
    progress->ApplyDeferredQueue();
    ProgressMng::ApplyQueue(progress->mainQueue);
    EXPECT_DOUBLE_EQ(mage->facing, 2.0) << deploying;
    EXPECT_EQ(windows->selectedUnit, nullptr) << deploying;
    EXPECT_EQ(windows->turnAngleWindow, nullptr) << deploying;
  }
  OperationMng::GetInstance()->deploying = 0;
}
