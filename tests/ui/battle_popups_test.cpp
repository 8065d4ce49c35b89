// The battle's pop-ups: the confirm box's answers, the unit lists of a hex
// (closing when they list no one), boarding and unloading, and the clicks
// of point fire and the bombardment's target markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "combat/interface_effects.h"
#include "core/input.h"
#include "media/screen_mng.h"
#include "support/battle_field.h"
#include "ui/battle_screen_fixture.h"
#include "ui/battle_windows.h"
#include "ui/hex_window.h"
#include "ui/icon_objects.h"
#include "ui/map_chip_object.h"
#include "ui/map_orders.h"
#include "ui/popup_windows.h"
#include "ui/window_mng.h"

namespace {

using vhtest::BattleScreenTest;
using vhtest::Queued;
using Row = std::vector<std::string>;

// QueuedSounds keeps its own table of these names and reports a sound it does not know as "?", so
// a renamed file has to change in both places.
constexpr const char* kDecide = "se_perc_05_50-3.ogg";
constexpr const char* kRefuse = "se_perc_01_50-6.ogg";

// The count is static because the effect object is handed over to the confirm window. The test can
// read the result without keeping a pointer to the effect.
class CountingEffect : public Effect {
 public:
  void Apply() override { ++applied; }
  static int applied;
};
int CountingEffect::applied = 0;

class PopUpTest : public BattleScreenTest {
 protected:
  WindowMng* windows = WindowMng::GetInstance();
  // The middle of the k-th unit picture of a unit-list pop-up.
  void ClickPicture(Window* window, int k, int buttons = 1) {
    // The first child is not a unit picture, hence the + 1: k = 0 is children[1]. An index past
    // the end throws from at() and fails the test.
    const Object* picture = window->children.at(static_cast<size_t>(k) + 1).Get();
    // A picture's x and y are relative to its window, so the two are added, and 15 pixels more
    // land inside the picture.
    Click(static_cast<int>(window->x + picture->x) + 15,
          static_cast<int>(window->y + picture->y) + 15, buttons);
  }
};

TEST_F(PopUpTest, ConfirmBoxAnswers) {
  struct Case {
    const char* name;
    int buttons;  // 1 left, 2 right
    bool onYes;   // left click on YES, else on NO (a right click lands anywhere)
    int applied;
    const char* sound;
  } cases[] = {
      {"yes", 1, true, 1, kDecide},
      {"no", 1, false, 0, kRefuse},
      {"right click", 2, true, 0, kRefuse},
  };
  for (const Case& c : cases) {
    // The counter is shared by the cases, so each one starts it again from zero.
    CountingEffect::applied = 0;
    auto* confirm = static_cast<ConfirmWindow*>(windows->CreateConfirmWindow());
    confirm->yesEffect = sp<Effect>(new CountingEffect);
    // YES, NO: the last two children.
    const Object* answer = confirm->children.at(confirm->children.size() - (c.onYes ? 2 : 1)).Get();
    // The answer's position is used as a screen position as it stands, without the window's own x
    // and y that ClickPicture has to add.
    const int x = static_cast<int>(answer->x) + 5;
    const int y = static_cast<int>(answer->y) + 5;
    const char keys[256] = {};
    UpdateInputFrom(x, y, 0, 0, keys);
    Frame();
    UpdateInputFrom(x, y, c.buttons, 0, keys);
    Frame();
    UpdateInputFrom(x, y, 0, 0, keys);
    // Only the input step of a frame runs for the release. A whole Frame would also apply the
    // queue, and the answer's sound would be gone before it could be checked.
    ProgressMng::GetInstance()->DispatchInput();
    EXPECT_EQ(QueuedSounds(), Row{c.sound}) << c.name;
    ApplyQueue();
    // The YES effect runs from the queue, so its count is right only after ApplyQueue. NO and the
    // right click must leave it at 0.
    EXPECT_EQ(CountingEffect::applied, c.applied) << c.name;
    EXPECT_EQ(windows->confirmWindow, nullptr) << c.name;
  }
}

TEST_F(PopUpTest, StackWindowDropsDeadUnitsAndClosesWhenEmpty) {
  Unit* first = vhtest::FindUnit(2);
  Unit* second = vhtest::FindUnit(11);
  // The test needs both units on one hex, as the window is built from that hex's list.
  ASSERT_EQ(first->hex, second->hex);
  mouseX = 300;
  mouseY = 300;
  auto* stack = static_cast<UnitListWindow*>(windows->CreateStackWindow(&first->hex->units));
  ASSERT_EQ(stack->PictureCount(), 2);
  // The window opens 20 pixels to the right of the mouse: 300 + 20.
  EXPECT_EQ(stack->x, 320);
  // The pictures start at x = 5 and stand 36 apart, so the second, children[2], is at 41.
  EXPECT_EQ(stack->children[2]->x, 5 + 36);
  UnitMng::GetInstance()->RemoveDestroyedUnit(first);
  // The window takes note of the removal during a frame, so one has to run before the pictures are
  // counted.
  Hover(700, 200);
  ASSERT_EQ(windows->stackWindow, stack);
  EXPECT_EQ(stack->PictureCount(), 1);
  EXPECT_EQ(stack->children[1]->unit, second);
  // The survivor moves up into the first place, from x = 41 to x = 5.
  EXPECT_EQ(stack->children[1]->x, 5);
  UnitMng::GetInstance()->RemoveDestroyedUnit(second);
  Hover(700, 200);
  EXPECT_EQ(windows->stackWindow, nullptr);
}

// A hex's list shows the player's own units and the enemies spotted at least
// as a class; an enemy below spot level 1 is not there at all.
TEST_F(PopUpTest, StackWindowShowsOnlyEnemiesThePlayerHasSpotted) {
  Unit* own = vhtest::FindUnit(2);
  Unit* enemy = vhtest::FindUnit(22);
  const auto owned = std::count_if(own->hex->units.begin(), own->hex->units.end(),
                                   [](const Unit* u) { return u->side == 0; });
  enemy->PlaceOnHex(own->hex);
  for (double spot : {0.99, 1.0}) {
    enemy->searchPoint = spot;
    auto* stack = static_cast<UnitListWindow*>(windows->CreateStackWindow(&own->hex->units));
    std::vector<Unit*> shown;
    for (size_t k = 1; k < stack->children.size(); ++k) shown.push_back(stack->children[k]->unit);
    EXPECT_EQ(shown.size(), static_cast<size_t>(owned) + (spot >= 1 ? 1 : 0)) << spot;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), enemy), spot >= 1 ? 1 : 0) << spot;
    windows->RemoveStackWindow();
  }
}

TEST_F(PopUpTest, CombatStackWithNoSpottedEnemyLeavesTheStackWindowOpen) {
  Unit* own = vhtest::FindUnit(2);
  Window* stack = windows->CreateStackWindow(&own->hex->units);
  // The hex holds no enemy to list, so the call must return null before it touches the stack
  // window: nothing is closed and no removal is queued.
  EXPECT_EQ(windows->CreateCombatStackWindow(&own->hex->units), nullptr);
  EXPECT_EQ(windows->combatStackWindow, nullptr);
  EXPECT_EQ(windows->stackWindow, stack);
  EXPECT_EQ(Queued<RemoveStackWindowEffect>(), 0);
  // A spotted enemy replaces the stack window.
  Unit* enemy = vhtest::FindUnit(22);
  enemy->searchPoint = 2;
  ASSERT_NE(windows->CreateCombatStackWindow(&enemy->hex->units), nullptr);
  // The stack window is not closed on the spot. Its removal waits on the main queue as an effect.
  EXPECT_EQ(Queued<RemoveStackWindowEffect>(), 1);
  enemy->searchPoint = 0;
  windows->RemoveCombatStackWindow();
  EXPECT_EQ(windows->CreateCombatStackWindow(&enemy->hex->units), nullptr);
}

TEST_F(PopUpTest, EnemyPictureInTheStackWindowIsOnlyBroughtToTheTop) {
  Unit* a = vhtest::FindUnit(22);
  Unit* b = vhtest::FindUnit(29);
  b->SetHex(a->hex);  // two enemies on one hex, b under a
  // Taking b out and putting it back at the end fixes the order as a, b, wherever SetHex placed
  // it.
  a->hex->units.remove(b);
  a->hex->units.push_back(b);
  a->searchPoint = b->searchPoint = 1;
  mouseX = 300;
  mouseY = 300;
  Window* stack = windows->CreateStackWindow(&a->hex->units);
  ASSERT_EQ(static_cast<UnitListWindow*>(stack)->PictureCount(), 2);
  ClickPicture(stack, 1);
  // The click changes only the order of the hex's list: b comes to the front, no unit is selected
  // and the window closes.
  EXPECT_EQ(a->hex->units.front(), b);
  EXPECT_EQ(windows->selectedUnit, nullptr);
  EXPECT_EQ(windows->stackWindow, nullptr);
}

// Boarding lists only own carriers with room and no passenger; the
// passenger's own transport icon never unloads, the carrier's does.
TEST_F(PopUpTest, TransportWithACarrierAndAPassenger) {
  Unit* infantry = vhtest::FindUnit(2);
  // Unit 11 gets a type that can carry, and it already shares the infantry's hex, as boarding
  // needs.
  Unit* carrier = Retyped(11, 1150000);
  ASSERT_EQ(carrier->hex, infantry->hex);
  Show(infantry);
  Object* board = Icon("乗降");
  ASSERT_NE(board, nullptr);
  // This is 18 pixels above the bottom edge (-149 + 131), so the click follows the screen height.
  const int iconY = ScreenMng::GetInstance()->screenHeight - 149 + 131;
  Click(static_cast<int>(board->x) + 12, iconY);
  Window* transport = windows->transportWindow;
  ASSERT_NE(transport, nullptr);
  ASSERT_EQ(static_cast<UnitListWindow*>(transport)->PictureCount(), 1);
  EXPECT_EQ(transport->children[1]->unit, carrier);
  // The menu's buttons do not react while the window is open.
  EXPECT_FALSE(MenuAcceptsInput());
  ClickPicture(transport, 0);
  // Boarding links the two both ways, and unloading has to clear both ends.
  EXPECT_EQ(infantry->link, carrier);
  EXPECT_EQ(carrier->link, infantry);
  EXPECT_EQ(windows->transportWindow, nullptr);
  // A full carrier is no longer offered.
  Unit* other = vhtest::FindUnit(3);
  other->SetHex(carrier->hex);
  // The unit that wants to board is not an argument of CreateTransportWindow, so it is set as the
  // selected unit first.
  windows->selectedUnit = other;
  EXPECT_EQ(windows->CreateTransportWindow(&carrier->hex->units), nullptr);
  windows->selectedUnit = nullptr;
  // The passenger's icon, once it has ended its phase, sets no one down.
  infantry->endFlag = 1;
  Show(infantry);
  TransportIconObject passengerIcon;
  passengerIcon.OnLeftClick(0, 0);
  EXPECT_EQ(infantry->link, carrier);
  infantry->endFlag = 0;
  // The carrier unloads.
  Show(carrier);
  // The icon is built by hand and clicked directly. It acts on the unit selected by Show, not on
  // one of its own.
  TransportIconObject carrierIcon;
  carrierIcon.OnLeftClick(0, 0);
  EXPECT_EQ(infantry->link, nullptr);
  EXPECT_EQ(carrier->link, nullptr);
  EXPECT_EQ(infantry->hex, carrier->hex);
}

TEST_F(PopUpTest, PointFireClickBooksOnlyAHexThatCanBeFiredAt) {
  Unit* infantry = vhtest::FindUnit(2);
  Show(infantry);
  MapChip* target = nullptr;
  MapChip* outOfReach = nullptr;
  for (int c = 0; c < 44; ++c) {
    for (int r = 0; r < 30; ++r) {
      MapChip* hex = MapChipMng::GetInstance()->GetChip(c, r).Get();
      if (hex == nullptr || hex == infantry->hex || hex->GetMapChipObject() == nullptr) continue;
      MapChipObject* cell = hex->GetMapChipObject();
      if (cell->x > 760 || cell->y > 420) continue;  // on the screen at scroll 0
      // The first hex of each kind is kept, so the two targets depend on the map and the unit's
      // place and not on fixed coordinates.
      if (target == nullptr && CanFireAtHex(infantry, hex)) target = hex;
      if (outOfReach == nullptr && !CanFireAtHex(infantry, hex)) outOfReach = hex;
    }
  }
  ASSERT_NE(target, nullptr);
  ASSERT_NE(outOfReach, nullptr);
  windows->CreateDirectAttackWindow();
  EXPECT_FALSE(view->overlayList.empty());  // the hexes it cannot fire at
  ClickHex(static_cast<int>(outOfReach->column), static_cast<int>(outOfReach->row));
  EXPECT_TRUE(CombatMng::GetInstance()->bookedCombats.empty());
  // A refused click leaves the window open for another try; a booked one closes it and drops the
  // selection.
  EXPECT_NE(windows->directAttackWindow, nullptr);
  ClickHex(static_cast<int>(target->column), static_cast<int>(target->row));
  EXPECT_EQ(CombatMng::GetInstance()->bookedCombats.size(), 1u);
  EXPECT_EQ(infantry->attackingFlag, 1);
  EXPECT_EQ(windows->directAttackWindow, nullptr);
  EXPECT_EQ(windows->selectedUnit, nullptr);
}

TEST_F(PopUpTest, BombardmentMarkersByExperienceAndRange) {
  Unit* mage = Retyped(2, 1060000);
  Show(mage);
  MapChip* destination = MapChipMng::GetInstance()->GetChip(12, 12).Get();
  mage->bombardmentHex = destination;
  windows->CreateBombardmentWindow();
  EXPECT_EQ(Queued<FocusMousePositionEffect>(), 1);
  struct Case {
    int experience;
    int commandLink;
    size_t markers;
  } cases[] = {{0, 0, 1}, {0, 3, 7}, {1, 0, 7}};
  const int saved = mage->type->experience;
  for (const Case& c : cases) {
    mage->type->experience = c.experience;
    mage->commandLink = c.commandLink;
    windows->bombardmentWindow->HitTest();
    EXPECT_EQ(view->bombardmentTargets.size(), c.markers) << c.experience << " " << c.commandLink;
    EXPECT_EQ(view->bombardmentTargets.back(), destination->GetMapChipObject());
  }
  // Hexes beyond the first weapon's range are left out, those at it kept.
  mage->type->experience = 1;
  const int range = mage->type->weaponA->range;
  mage->bombardmentHex = MapChipMng::GetInstance()->GetChip(9 + range, 12).Get();
  windows->bombardmentWindow->HitTest();
  EXPECT_LT(view->bombardmentTargets.size(), 7u);
  EXPECT_GT(view->bombardmentTargets.size(), 1u);
  bool atRange = false;
  for (const MapChipObject* cell : view->bombardmentTargets) {
    if (cell->mapChip == mage->bombardmentHex) continue;  // the destination is always marked
    const int d = GetHexDistance(mage->hex, cell->mapChip);
    EXPECT_LE(d, range);
    atRange = atRange || d == range;
  }
  EXPECT_TRUE(atRange);
  mage->type->experience = saved;
  mage->commandLink = 0;
}

TEST_F(PopUpTest, TurningFollowsTheMouseAndARightClickRestores) {
  Unit* beast = vhtest::FindUnit(4);
  // The start is far from pi / 2, so both the turn and its undoing show.
  beast->facing = 0.25;
  Show(beast);
  windows->CreateTurnAngleWindow(beast->facing);
  const MapChipObject* cell = beast->hex->GetMapChipObject();
  // Straight below the unit, over the bottom panels: facing down (pi / 2).
  Hover(static_cast<int>(cell->x), 590);
  // The screen's y grows downwards, which makes down a positive angle. The tolerance allows for a
  // mouse not exactly below the unit.
  EXPECT_NEAR(beast->facing, 1.5707963, 0.2);
  Click(static_cast<int>(cell->x), 300, 2);
  EXPECT_DOUBLE_EQ(beast->facing, 0.25);
  EXPECT_EQ(windows->turnAngleWindow, nullptr);
}

}  // namespace
