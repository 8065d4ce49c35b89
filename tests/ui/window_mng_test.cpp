/*
 * Feeds scripted mouse and key input to the panel manager and checks which panel and element it
 * reaches, and which panels stay listed afterwards. A test puts panels on the shared manager, runs
 * some frames, then reads the counters in its panels and elements or the manager's hover, capture
 * and list. Frame numbers in a script start again at 0 with each run, so a test can run several
 * scripts in a row and check between them. Panels added later lie above earlier ones, and the
 * order in which a test builds them matters for that reason.
 */
#include "ui/window_mng.h"

#include <gtest/gtest.h>

#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "media/key_input_mng.h"
#include "media/screen_mng.h"
#include "ui/popup_windows.h"
#include "ui/window.h"
#include "ui_fixture.h"

namespace {

using uitest::CountingObject;
using uitest::CountingWindow;
using uitest::RunScript;

class WindowMngTest : public ::testing::Test {
 protected:
  void SetUp() override { uitest::StartUi(); }
  // The manager is a singleton that outlives the test, so its panels are taken off here.
  void TearDown() override { windows->ClearWindows(); }

  // Tests do not delete the panel: the manager's list holds it, and the returned pointer is good
  // only while something still does.
  CountingWindow* Panel(double x, double y, double w, double h) {
    auto* panel = new CountingWindow(x, y, w, h);
    windows->AddWindow(panel);
    return panel;
  }

  WindowMng* windows = WindowMng::GetInstance();
};

TEST_F(WindowMngTest, ClickGoesToTopmostPanelAndItsEarliestElement) {
  CountingWindow* below = Panel(100, 100, 300, 200);
  CountingObject* belowElement = below->Add(0, 0, 300, 200);
  CountingWindow* above = Panel(200, 150, 300, 200);
  CountingObject* first = above->Add(10, 10, 100, 100);
  // Element places count from the panel's corner: on the screen the first covers 210 to 310 by 160
  // to 260 and this one 220 to 320 by 170 to 270.
  CountingObject* second = above->Add(20, 20, 100, 100);
  // (250, 200) lies in both panels and both elements of the upper one.
  RunScript("0 move 250 200\n1 down left\n2 up left\n3 down right\n4 up right\n", 6);
  EXPECT_EQ(first->left, 1);
  EXPECT_EQ(first->right, 1);
  EXPECT_EQ(second->left + second->right, 0);
  EXPECT_EQ(belowElement->left + belowElement->right, 0);
  EXPECT_EQ(windows->GetHoverObject(), first);
  // Only in the lower panel: it gets the click.
  RunScript("0 move 150 120\n1 down left\n2 up left\n", 4);
  EXPECT_EQ(belowElement->left, 1);
  EXPECT_EQ(windows->GetHoverWindow(), below);
}

TEST_F(WindowMngTest, WheelScrollsTopmostPanelOnlyAndKeepsTheHoverElement) {
  CountingWindow* below = Panel(0, 0, 400, 400);
  CountingWindow* above = Panel(100, 100, 100, 100);
  CountingObject* element = above->Add(0, 0, 50, 50);
  // At (180, 180) the mouse is still in the upper panel, which spans 100 to 200, but off its
  // element, which ends at 150. The move and the second wheel step share frame 4.
  RunScript("0 move 120 120\n2 wheel -1\n4 move 180 180\n4 wheel -1\n", 5);
  EXPECT_EQ(above->wheelDowns, 2);
  EXPECT_EQ(above->scroll, 2);
  EXPECT_EQ(below->wheelDowns, 0);
  // The wheel frame does not look the element up: it stays the hover though
  // the mouse left it in that frame.
  EXPECT_EQ(windows->GetHoverObject(), element);
  RunScript("0 move 300 300\n2 wheel 1\n", 3);
  EXPECT_EQ(windows->GetHoverWindow(), below);
  EXPECT_EQ(below->wheelUps, 1);
  // The step up reached the panel, but its scroll stays at 0 instead of going negative.
  EXPECT_EQ(below->scroll, 0);
}

TEST_F(WindowMngTest, DragStaysWithItsPanelUntilTheDrop) {
  CountingWindow* map = Panel(0, 0, 800, 600);
  CountingObject* mapElement = map->Add(0, 0, 800, 600);
  CountingWindow* popUp = Panel(100, 100, 100, 100);
  CountingObject* handle = popUp->Add(0, 0, 100, 100);
  RunScript(
      "0 move 150 150\n1 down left\n2 move 160 160\n3 move 400 400\n4 move 500 500\n"
      "5 up left\n",
      7);
  // The move in frame 2 starts the drag, frames 3 and 4 are its two steps, and the button goes up
  // at (500, 500), where only the map lies.
  EXPECT_EQ(handle->dragStarts, 1);
  // The steps and the drop reach the pop-up (off its element: the element
  // under the mouse is looked up in the pop-up, and there is none).
  EXPECT_EQ(popUp->drags, 2);
  EXPECT_EQ(popUp->drops, 1);
  EXPECT_EQ(map->drags + map->drops, 0);
  EXPECT_EQ(mapElement->drags + mapElement->drops + mapElement->left, 0);
  EXPECT_EQ(windows->dragCaptured, 0);
  // After the drop the panel under the mouse is found again.
  EXPECT_EQ(windows->GetHoverWindow(), map);
}

// A drag that the right button cancels never sees a drop; the capture must
// still end, or the pop-up would keep every later click.
TEST_F(WindowMngTest, DragCancelledByTheOtherButtonReleasesTheCapture) {
  // The scripts differ in the button let go: in the first the left one stays down after the
  // cancel, in the second it goes up before the right one.
  for (const char* cancel :
       {"4 down right\n5 up right\n", "4 down right\n5 up left\n6 up right\n"}) {
    windows->ClearWindows();
    CountingWindow* map = Panel(0, 0, 800, 600);
    CountingObject* mapElement = map->Add(0, 0, 800, 600);
    CountingWindow* popUp = Panel(100, 100, 100, 100);
    CountingObject* handle = popUp->Add(0, 0, 100, 100);
    RunScript(std::string("0 move 150 150\n1 down left\n2 move 160 160\n3 move 400 400\n") +
                  cancel + "8 down left\n9 up left\n",
              11);
    EXPECT_EQ(handle->drops + popUp->drops, 0) << cancel;
    EXPECT_EQ(windows->dragCaptured, 0) << cancel;
    // The mouse has been at (400, 400) since frame 3, off the pop-up, so the closing click belongs
    // to the map.
    EXPECT_EQ(mapElement->left, 1) << cancel;
    EXPECT_EQ(windows->GetHoverWindow(), map) << cancel;
  }
}

TEST_F(WindowMngTest, BothButtonsDropTheHover) {
  CountingWindow* panel = Panel(0, 0, 400, 400);
  panel->Add(0, 0, 400, 400);
  RunScript("0 move 100 100\n1 down left\n1 down right\n", 3);
  EXPECT_EQ(windows->GetHoverWindow(), nullptr);
  EXPECT_EQ(windows->GetHoverObject(), nullptr);
  EXPECT_EQ(windows->dragCaptured, 0);
  // Nothing is checked after this; it lets go of the two buttons the first script left held.
  RunScript("0 up left\n0 up right\n", 3);
}

TEST_F(WindowMngTest, KeysActOnReleaseOnThePanelUnderTheMouseOneAFrame) {
  CountingWindow* other = Panel(500, 0, 100, 100);
  CountingWindow* panel = Panel(0, 0, 400, 400);
  CountingObject* element = panel->Add(0, 0, 400, 400);
  RunScript(
      "0 move 100 100\n1 key down ESC\n1 key down SPACE\n3 key up ESC\n3 key up SPACE\n"
      "5 key down Z\n6 key up Z\n",
      8);
  // Each count is one per release although the keys were held for a frame or more. ESC goes to the
  // element, Z to its panel.
  EXPECT_EQ(element->escapes, 1);
  EXPECT_EQ(element->spaces, 0);  // ESC wins the frame both were let go
  EXPECT_EQ(panel->zKeys, 1);
  EXPECT_EQ(other->zKeys, 0);
}

TEST_F(WindowMngTest, EdgeScrollingAtAndBeyondTheClientEdges) {
  windows->CreateHexWindow();
  ScreenMng* screen = ScreenMng::GetInstance();
  // The client area is 800 by 600. On the near side 0 scrolls and 1 does not; on the far side the
  // last pixel, 799 or 599, does not scroll yet and 800 or 600 does.
  struct Case {
    int x, y;
    bool scrolls;
  } cases[] = {{0, 300, true},    {799, 300, false}, {800, 300, true}, {900, 300, true},
               {400, 0, true},    {400, 599, false}, {400, 600, true}, {-5, -5, true},
               {400, 300, false}, {1, 1, false}};
  for (const Case& c : cases) {
    RunScript("0 move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n", 2);
    EXPECT_EQ(screen->scrolledNow != 0, c.scrolls) << c.x << "," << c.y;
  }
}

TEST_F(WindowMngTest, ScrollStoppedIsToldInTheFirstFrameWithoutScrolling) {
  windows->CreateHexWindow();
  // This panel is under neither mouse position of the script, so being told does not depend on the
  // hover.
  CountingWindow* panel = Panel(100, 100, 10, 10);
  RunScript("0 move 0 300\n3 move 400 300\n", 6);
  // Frames 3 to 5 all pass without scrolling, yet the panel is told once, not once a frame.
  EXPECT_EQ(panel->scrollStops, 1);
}

TEST_F(WindowMngTest, OnePopUpPerKindAndClearWindowsForgetsThemAll) {
  Window* stack = windows->CreateStackWindow(nullptr);
  EXPECT_EQ(windows->CreateStackWindow(nullptr), stack);
  windows->CreateTurnAngleWindow(1.5);
  // With nothing to list these two close at once.
  EXPECT_EQ(windows->CreateTransportWindow(nullptr), nullptr);
  EXPECT_EQ(windows->CreateCombatStackWindow(nullptr), nullptr);
  windows->CreateConfigWindow();
  windows->CreateConfirmWindow();
  windows->CreateConfirmWindow();  // always built
  // Stack, turn angle, config and two confirm panels. The repeated stack call returned the open
  // one, and the two that closed at once left nothing in the list.
  EXPECT_EQ(windows->windows.size(), 5u);
  EXPECT_DOUBLE_EQ(static_cast<TurnAngleWindow*>(windows->turnAngleWindow)->savedFacing, 1.5);
  windows->RemoveStackWindow();
  EXPECT_EQ(windows->stackWindow, nullptr);
  EXPECT_EQ(windows->windows.size(), 4u);
  windows->RemoveStackWindow();  // nothing open: nothing happens
  EXPECT_EQ(windows->windows.size(), 4u);
  // Taken off by other means, a panel is no longer its kind's open one.
  ASSERT_TRUE(windows->Unlink(windows->turnAngleWindow));
  EXPECT_EQ(windows->turnAngleWindow, nullptr);
  EXPECT_EQ(windows->windows.size(), 3u);
  windows->ClearWindows();
  EXPECT_TRUE(windows->windows.empty());
  // The pointer of each kind has to be cleared along with the list: one left set would name a
  // panel that is gone, and creating that kind again could hand it out.
  for (Window* kind :
       {windows->hexWindow, windows->menuWindow, windows->stackWindow, windows->combatStackWindow,
        windows->turnAngleWindow, windows->logWindow, windows->replayWindow, windows->messageWindow,
        windows->formationWindow, windows->unitDataWindow, windows->configWindow,
        windows->bombardmentWindow, windows->transportWindow, windows->directAttackWindow,
        windows->confirmWindow, windows->pbemSettingWindow, windows->singleSettingWindow,
        windows->inputPasswordWindow}) {
    EXPECT_EQ(kind, nullptr);
  }
  EXPECT_NE(windows->CreateStackWindow(nullptr), nullptr);
}

TEST_F(WindowMngTest, RemoverKeepsItsPointerWhenThePanelIsNotListed) {
  Window* config = windows->CreateConfigWindow();
  // Keeps the panel alive once it is off the list, so configWindow still points at a live object
  // while the remover runs.
  sp<Window> held = windows->windows.back();
  windows->windows.pop_back();
  windows->RemoveConfigWindow();
  EXPECT_EQ(windows->configWindow, config);
  // Cleared by hand because the remover left it set: held ends with this body, before TearDown
  // runs, and the pointer would dangle there.
  windows->configWindow = nullptr;
}

TEST_F(WindowMngTest, UnitListPopUpOpensBesideTheMouseClampedToTheScreen) {
  RunScript("0 move 780 10\n", 2);
  Window* stack = windows->CreateStackWindow(nullptr);
  // Beside a mouse at 780 a panel 107 wide would pass the right edge at 800, so it is moved back
  // to 693.
  EXPECT_DOUBLE_EQ(stack->x, 800 - 107);
  EXPECT_DOUBLE_EQ(stack->y, 0);
  EXPECT_DOUBLE_EQ(stack->width, 107);
  EXPECT_DOUBLE_EQ(stack->height, 173);
}

// An element whose click closes its own panel: the panel and the element
// live to the end of the call, and neither is the hover afterwards.
class ClosingObject : public CountingObject {
 public:
  ClosingObject() : CountingObject(0, 0, 50, 50) {}
  void OnLeftClick(double, double) override {
    // The writes below touch the element's own members, so the panel holding it must outlive its
    // removal until the click returns.
    WindowMng::GetInstance()->RemoveConfigWindow();
    left += 1;  // still alive
    text = "closed";
  }
};

TEST_F(WindowMngTest, ClickThatClosesItsOwnPanelFinishesAndLeavesNoHover) {
  Window* config = windows->CreateConfigWindow();
  config->SetSize(100, 100);
  config->AddChild(new ClosingObject);
  // A weak pointer, so the test does not itself keep the panel alive; that Lock fails later shows
  // that the last strong one was dropped after the click.
  wp<Window> watch = windows->windows.back();
  RunScript("0 move 10 10\n1 down left\n2 up left\n", 5);
  EXPECT_EQ(windows->configWindow, nullptr);
  EXPECT_FALSE(watch.Lock());
  EXPECT_EQ(windows->GetHoverWindow(), nullptr);
  EXPECT_EQ(windows->GetHoverObject(), nullptr);
}

TEST_F(WindowMngTest, DraggedPanelThatIsRemovedLosesTheCapture) {
  CountingWindow* map = Panel(0, 0, 800, 600);
  CountingObject* mapElement = map->Add(0, 0, 800, 600);
  Window* stack = windows->CreateStackWindow(nullptr);
  stack->SetPosition(100, 100);
  RunScript("0 move 150 150\n1 down left\n2 move 160 160\n", 4);
  // The rest means something only if the drag really holds the capture, so the test stops here
  // otherwise.
  ASSERT_EQ(windows->dragCaptured, 1);
  windows->RemoveStackWindow();
  EXPECT_EQ(windows->GetHoverWindow(), nullptr);
  // The button is still down from the first script. Its release in frame 1 must not count as a
  // click on the map; only the press and release of frames 2 and 3 do.
  RunScript("0 move 300 300\n1 up left\n2 down left\n3 up left\n", 5);
  EXPECT_EQ(windows->dragCaptured, 0);
  EXPECT_EQ(mapElement->left, 1);
}

TEST_F(WindowMngTest, SetPositionClampsToTheScreen) {
  // The limit is the screen less the panel, 800 - 100 = 700, compared with the position cut to a
  // whole number: 700.9 counts as 700 and keeps its fraction, 701 is moved to 700. For the 900 by
  // 700 panel both limits are -100, and they win over the lower bound of 0.
  struct Case {
    double w, h, x, y, wantX, wantY;
  } cases[] = {
      {100, 100, -10, -0.5, 0, -0.5},  // (int)-0.5 is 0: kept
      {100, 100, 750, 550, 700, 500},  // beyond the right and bottom edges
      {100, 100, 700.9, 500.9, 700.9, 500.9},
      {100, 100, 701, 501, 700, 500},
      {900, 700, 10, 10, -100, -100},  // larger than the screen: negative
      {0, 0, 800, 600, 800, 600},
  };
  for (const Case& c : cases) {
    Window panel;
    panel.SetSize(c.w, c.h);
    panel.SetPosition(c.x, c.y);
    EXPECT_DOUBLE_EQ(panel.x, c.wantX) << c.x;
    EXPECT_DOUBLE_EQ(panel.y, c.wantY) << c.y;
  }
}

TEST_F(WindowMngTest, PanelHitTestIncludesEdgesAndNeverHitsWithoutSize) {
  CountingWindow* panel = Panel(100, 100, 50, 40);
  // Both edges belong to the panel: it is hit from 100 to 150 across and from 100 to 140 down.
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {
      {100, 100, true}, {150, 140, true}, {151, 140, false}, {150, 141, false}, {99, 120, false}};
  for (const Case& c : cases) {
    RunScript("0 move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n", 2);
    EXPECT_EQ(windows->GetHoverWindow() == panel, c.hit) << c.x << "," << c.y;
  }
  // With edges included, column 100 would still hit a panel of width 0, so the size has to be
  // tested as well.
  panel->SetSize(0, 40);
  RunScript("0 move 100 120\n", 2);
  EXPECT_EQ(windows->GetHoverWindow(), nullptr);
}

}  // namespace
