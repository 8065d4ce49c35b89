// The icon buttons and the unit information panel: the icon rows of each
// view and unit kind, the refusals and their sounds, the commands, the
// hover sound, the captions, and the panel's reaction toggles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/ai_mng.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/battlefield_effects.h"
#include "combat/combat_mng.h"
#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/shell.h"
#include "flow/game_mode.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/replay_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "ui/battle_screen_fixture.h"
#include "ui/battle_windows.h"
#include "ui/icon_objects.h"
#include "ui/unit_information.h"
#include "ui/window_mng.h"

namespace {

using vhtest::BattleScreenTest;
using vhtest::Queued;
using Row = std::vector<std::string>;

constexpr const char* kDecide = "se_perc_05_50-3.ogg";
constexpr const char* kRefuse = "se_perc_01_50-6.ogg";
constexpr const char* kHover = "se_perc_04_50+3.ogg";

// The icon's middle on the screen (the menu panel's row at y 119).
int IconX(const Object* icon) {
  return static_cast<int>(icon->x) + 12;
}
int IconY() {
  return ScreenMng::GetInstance()->screenHeight - 149 + 119 + 12;
}

class IconTest : public BattleScreenTest {
 protected:
  void ClickIcon(const char* caption) {
    Object* icon = Icon(caption);
    ASSERT_NE(icon, nullptr) << caption;
    // Down and up: the click's own frame runs the command; the effects of
    // that frame stay queued for the test to read.
    Hover(IconX(icon), IconY());
    ClearQueue();
    const char keys[256] = {};
    UpdateInputFrom(IconX(icon), IconY(), 1, 0, keys);
    StepWithoutEffects();
    UpdateInputFrom(IconX(icon), IconY(), 0, 0, keys);
    StepWithoutEffects();
  }
  // Input and drawing of a frame; the effects wait.
  void StepWithoutEffects() {
    ProgressMng::GetInstance()->DispatchInput();
    ScreenMng::GetInstance()->Draw();
  }
};

TEST_F(IconTest, GeneralRowsOfEachBattleState) {
  struct Case {
    uint8_t deploying;
    int finished;
    Row row;
  } cases[] = {
      {0,
       0,
       {"セーブ@5", "戦闘実行@34", "リプレイ@63", "個別視界に@92", "設定@121", "ミニマップ@150",
        "ターンエンド@208"}},
      {1, 0, {"配置終了@5", "個別視界に@34", "設定@63", "ミニマップ@92"}},
      {0, 1, {"戦闘終了@5", "個別視界に@34", "設定@63", "ミニマップ@92"}},
  };
  for (const Case& c : cases) {
    OperationMng::GetInstance()->deploying = c.deploying;
    OperationMng::GetInstance()->battleFinished = c.finished;
    Information()->BuildGeneralIcons();
    EXPECT_EQ(IconRow(), c.row) << int{c.deploying} << c.finished;
  }
}

TEST_F(IconTest, UnitRowsOfEachKind) {
  struct Case {
    int catalogueId;
    uint8_t deploying;
    uint8_t attacking;
    Row row;
  } cases[] = {
      {1010000, 0, 0, {"地点射撃@5", "乗降@34"}},                 // infantry
      {1010000, 1, 0, {"乗降@5"}},                                // in the deployment
      {1010000, 0, 1, {"地点射撃@5", "戦闘解除@34", "乗降@63"}},  // booked
      {1020000, 0, 0, {"地点射撃@5", "方向転換@34", "乗降@63"}},  // beast
      {1060000, 0, 0, {"乗降@5", "法撃@34"}},                     // artillery mage
      {1080000, 0, 0, {"方向転換@5", "乗降@34", "法撃@63"}},      // beast mage: a mage
      {1090000, 0, 0, {"地点射撃@5", "乗降@34", "地雷設置@63", "地雷撤去@92"}},  // engineers
      {1090000, 1, 0, {"乗降@5"}},
      {1150000, 0, 0, {"地点射撃@5", "方向転換@34"}},  // an empty carrier cannot unload
  };
  for (const Case& c : cases) {
    Unit* unit = Retyped(2, c.catalogueId);
    OperationMng::GetInstance()->deploying = c.deploying;
    unit->attackingFlag = c.attacking;
    Show(unit);
    EXPECT_EQ(IconRow(), c.row) << c.catalogueId << " deploying " << int{c.deploying};
    unit->attackingFlag = 0;
  }
  // A beast turns when its type has a move point at all.
  Unit* beast = Retyped(2, 1020000);
  CatalogueUnit* type = beast->type;
  const int points = type->movePoints;
  const Row still{"地点射撃@5", "乗降@34"};
  const Row turns{"地点射撃@5", "方向転換@34", "乗降@63"};
  for (int p : {0, 1}) {
    type->movePoints = p;
    Show(beast);
    EXPECT_EQ(IconRow(), p == 0 ? still : turns) << p;
  }
  type->movePoints = points;
}

TEST_F(IconTest, RefusalsPlayTheRefusalSoundAndChangeNothing) {
  OperationMng* operation = OperationMng::GetInstance();
  CombatMng* combats = CombatMng::GetInstance();
  Unit* attacker = vhtest::FindUnit(2);
  Unit* target = vhtest::FindUnit(22);
  struct Case {
    const char* caption;
    std::function<void()> arrange;
  } cases[] = {
      {"ターンエンド", [&] { combats->BookActiveCombat(attacker, target); }},
      {"戦闘実行", [] {}},
      {"リプレイ", [] {}},  // no replay prepared
      {"戦闘終了", [&] { operation->battleFinished = 1; }},
      {"配置終了", [&] { operation->deploying = 1; }},  // no game mode: no valid deployment
      // The last phase before its end is queued (operation 10 checks a frame first).
      {"ターンエンド", [&] { operation->phaseLimit = operation->phase; }},
  };
  const int limit = operation->phaseLimit;
  for (const Case& c : cases) {
    operation->battleFinished = 0;
    operation->deploying = 0;
    combats->bookedCombats.clear();
    c.arrange();
    Information()->BuildGeneralIcons();
    const int phase = operation->phase;
    ClickIcon(c.caption);
    EXPECT_EQ(QueuedSounds(), Row{kRefuse}) << c.caption;
    EXPECT_EQ(Queued<ApplyDelegateEffect>(), 0) << c.caption;
    ApplyQueue();
    EXPECT_EQ(operation->phase, phase) << c.caption;
  }
  operation->phaseLimit = limit;
  combats->bookedCombats.clear();
  // After the battle the icon is hidden, but a click still reaches it.
  operation->battleFinished = 1;
  TurnEndIconObject hidden;
  hidden.OnLeftClick(0, 0);
  EXPECT_EQ(QueuedSounds().back(), kRefuse);
  EXPECT_EQ(Queued<ApplyDelegateEffect>(), 0);
}

// The replay starts from the second phase on, once one is prepared: the first
// phase is refused even with a replay there.
TEST_F(IconTest, TheReplayStartsOnlyFromTheSecondPhase) {
  struct Case {
    bool prepared;
    int phase;
    bool starts;
  } cases[] = {{false, 2, false}, {true, 1, false}, {true, 2, true}};
  ReplayMng* replay = ReplayMng::GetInstance();
  for (const Case& c : cases) {
    replay->Reset();
    if (c.prepared) replay->PrepareReplay();
    ASSERT_EQ(replay->units.empty(), !c.prepared);
    OperationMng::GetInstance()->phase = c.phase;
    Information()->BuildGeneralIcons();
    ClickIcon("リプレイ");
    EXPECT_EQ(QueuedSounds(), Row{c.starts ? kDecide : kRefuse}) << c.prepared << c.phase;
    EXPECT_EQ(replay->active, c.starts ? 1 : 0) << c.prepared << c.phase;
  }
  replay->Reset();
}

TEST_F(IconTest, TurnEndAfterTheBookingsRanEndsThePhase) {
  CombatMng* combats = CombatMng::GetInstance();
  combats->BookActiveCombat(vhtest::FindUnit(2), vhtest::FindUnit(22));
  ASSERT_FALSE(combats->bookedCombats.empty());
  Information()->BuildGeneralIcons();
  ClickIcon("戦闘実行");
  EXPECT_EQ(QueuedSounds(), Row{kDecide});
  EXPECT_TRUE(combats->bookedCombats.empty());
  // Input waits while the shots fly.
  for (int i = 0; i < 3000 && !combats->graphObjects.empty(); ++i) Frame();
  ASSERT_TRUE(combats->graphObjects.empty());
  ClearQueue();
  // Single battle: the player's phase ends and the computer's turn starts;
  // the selection goes.
  GameSettingMng::GetInstance()->gameMode = sp<GameMode>(new SingleMode);
  WindowMng::GetInstance()->selectedUnit = nullptr;
  ClickIcon("ターンエンド");
  EXPECT_EQ(QueuedSounds(), Row{kDecide});
  EXPECT_EQ(Queued<ApplyDelegateEffect>(), 1);
  EXPECT_EQ(AIMng::GetInstance()->active, 1);
  AIMng::GetInstance()->active = 0;
  // Play by e-mail: only the player's phase ends; no sound.
  ClearQueue();
  GameSettingMng::GetInstance()->gameMode = sp<GameMode>(new PBEMMode);
  ClickIcon("ターンエンド");
  EXPECT_TRUE(QueuedSounds().empty());
  EXPECT_EQ(Queued<ApplyDelegateEffect>(), 1);
  GameSettingMng::GetInstance()->gameMode = sp<GameMode>();
}

TEST_F(IconTest, FinishBattleByGrade) {
  OperationMng* operation = OperationMng::GetInstance();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  operation->battleFinished = 1;
  for (int grade : {3, 4}) {
    operation->grade = grade;
    settings->requestedStep = 0;
    settings->nextStep = 9;
    Information()->BuildGeneralIcons();
    ClickIcon("戦闘終了");
    EXPECT_EQ(QueuedSounds(), Row{kDecide});
    EXPECT_EQ(settings->requestedStep, grade == 3 ? 9 : 0) << grade;
  }
  operation->grade = 0;
}

// No map click follows the end of the battle (the map refuses them then):
// the script builds the row at once, so the finish command shows on the next
// frame, in the story, play by e-mail and the single battle alike.
TEST_F(IconTest, TheEndOfTheBattleShowsTheFinishIconAtOnce) {
  OperationMng* operation = OperationMng::GetInstance();
  const Row finished{"戦闘終了@5", "個別視界に@34", "設定@63", "ミニマップ@92"};
  for (int number : {1, 14, 15}) {
    sp<OperationClass> script = CreateOperationClass(number);
    operation->deploying = 0;
    operation->battleFinished = 0;
    operation->phase = 1;
    Information()->BuildGeneralIcons();
    Hover(700, 200);
    ASSERT_EQ(IconRow().back(), "ターンエンド@208") << number;
    operation->battleFinished = 1;
    script->OnBattleFinished();
    Hover(700, 200);
    EXPECT_EQ(IconRow(), finished) << number;
  }
  // A unit still selected keeps its own row until it is let go.
  sp<OperationClass> script = CreateOperationClass(15);
  operation->deploying = 0;
  operation->battleFinished = 0;
  Show(vhtest::PlacePlainUnit(0, 3));
  const Row unitRow = IconRow();
  ASSERT_NE(unitRow, finished);
  operation->battleFinished = 1;
  script->OnBattleFinished();
  Hover(700, 200);
  EXPECT_EQ(IconRow(), unitRow);
  WindowMng::GetInstance()->selectedUnit = nullptr;
  Hover(700, 200);
  EXPECT_EQ(IconRow(), finished);
}

// The end of the deployment, clicked: the next frame shows the row of the
// first turn; the old icon, should a click still reach it, ends nothing again.
TEST_F(IconTest, TheEndOfTheDeploymentShowsTheTurnRowAndHappensOnce) {
  OperationMng* operation = OperationMng::GetInstance();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  const Row firstTurn{"セーブ@5", "戦闘実行@34",    "リプレイ@63",     "個別視界に@92",
                      "設定@121", "ミニマップ@150", "ターンエンド@208"};
  for (int side = 0; side < 2; ++side) {
    for (const sp<Unit>& unit : UnitMng::GetInstance()->OnMapList(side)) unit->deployed = 1;
  }
  struct Case {
    const char* name;
    sp<GameMode> mode;
  } cases[] = {{"story", sp<GameMode>(new StoryMode)},
               {"single", sp<GameMode>(new SingleMode)},
               {"mail", sp<GameMode>(new PBEMMode)}};
  for (const Case& c : cases) {
    settings->gameMode = c.mode;
    settings->currentStep = settings->requestedStep = 5;
    settings->nextStep = 7;
    operation->deploying = 1;
    operation->phase = 0;
    operation->sideToMove = 2;
    Information()->BuildGeneralIcons();
    Hover(700, 200);
    ASSERT_EQ(IconRow().front(), "配置終了@5") << c.name;
    sp<Object> stale = Information()->children.front();
    ClickIcon("配置終了");
    EXPECT_EQ(QueuedSounds(), Row{kDecide}) << c.name;
    ApplyQueue();
    ASSERT_EQ(operation->phase, 1) << c.name;
    Hover(700, 200);
    EXPECT_EQ(IconRow(), firstTurn) << c.name;
    ClearQueue();
    stale->OnLeftClick(0, 0);
    EXPECT_EQ(QueuedSounds(), Row{kRefuse}) << c.name;
    EXPECT_EQ(operation->phase, 1) << c.name;
    EXPECT_EQ(operation->sideToMove, 0) << c.name;
    EXPECT_EQ(settings->requestedStep, 5) << c.name << ": no turn file";
  }
  settings->gameMode = sp<GameMode>();
  settings->currentStep = settings->requestedStep = settings->nextStep = 0;
}

TEST_F(IconTest, SightMinimapAndConfigIcons) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  WindowMng* windows = WindowMng::GetInstance();
  Information()->BuildGeneralIcons();
  auto* sight = dynamic_cast<SightCheckIconObject*>(Icon("個別視界に"));
  ASSERT_NE(sight, nullptr);
  EXPECT_EQ(sight->picture, SightCheckIconObject::PictureFor(0));
  ClickIcon("個別視界に");
  EXPECT_EQ(settings->sightDisplay, 1);
  EXPECT_STREQ(sight->Caption(), "全体視界に");
  EXPECT_EQ(sight->picture, SightCheckIconObject::PictureFor(1));
  EXPECT_NE(SightCheckIconObject::PictureFor(0), SightCheckIconObject::PictureFor(1));
  ClickIcon("全体視界に");
  EXPECT_EQ(settings->sightDisplay, 0);
  // The minimap icon is neither hit nor drawn while the minimap shows.
  Object* minimap = Icon("ミニマップ");
  ClickIcon("ミニマップ");
  EXPECT_EQ(windows->minimapShown, 1);
  Hover(IconX(minimap), IconY());
  EXPECT_EQ(minimap->HitTest(0, ScreenMng::GetInstance()->screenHeight - 149, 0, 0), nullptr);
  windows->minimapShown = 0;
  ClickIcon("設定");
  EXPECT_EQ(Queued<CreateConfigWindowEffect>(), 1);
  EXPECT_EQ(QueuedSounds(), Row{kDecide});
}

// Orders that cannot be given still answer with the decide sound.
TEST_F(IconTest, UnitOrdersAndTheirConditions) {
  WindowMng* windows = WindowMng::GetInstance();
  Unit* infantry = vhtest::FindUnit(2);
  // Point fire needs move points left (a ratio above 0) and no end flag.
  const struct {
    int endFlag, movePoints;
    bool opens;
  } fire[] = {{0, 8, true}, {1, 8, false}, {0, 0, false}};
  for (const auto& f : fire) {
    infantry->endFlag = f.endFlag;
    infantry->movePoints = f.movePoints;
    Show(infantry);
    ClickIcon("地点射撃");
    EXPECT_EQ(windows->directAttackWindow != nullptr, f.opens) << f.endFlag << f.movePoints;
    EXPECT_EQ(QueuedSounds(), Row{kDecide}) << f.endFlag << f.movePoints;
    windows->RemoveDirectAttackWindow();
  }
  infantry->endFlag = 0;
  infantry->movePoints = 8;

  Unit* mage = Retyped(2, 1060000);
  struct Case {
    double suppression;
    int hexesMoved;
    bool opens;
  } cases[] = {{29.9, 0, true}, {30.0, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    mage->suppression = c.suppression;
    mage->hexesMoved = c.hexesMoved;
    Show(mage);
    ClickIcon("法撃");
    EXPECT_EQ(windows->bombardmentWindow != nullptr, c.opens) << c.suppression << c.hexesMoved;
    EXPECT_EQ(QueuedSounds().back(), kDecide);
    windows->RemoveBombardmentWindow();
  }

  Unit* beast = vhtest::FindUnit(4);
  beast->facing = 0.5;
  Show(beast);
  ClickIcon("方向転換");
  ASSERT_EQ(Queued<CreateTurnAngleWindowEffect>(), 1);
  for (const sp<Effect>& effect : ProgressMng::GetInstance()->mainQueue) {
    if (dynamic_cast<CreateTurnAngleWindowEffect*>(effect.Get())) {
      EXPECT_EQ(effect->value, 0.5);
    }
  }
  ClearQueue();  // the turn of the click above is not begun: its window would catch the next click
  beast->movePoints = 0;
  Show(beast);
  ClickIcon("方向転換");
  EXPECT_EQ(Queued<CreateTurnAngleWindowEffect>(), 0);
  EXPECT_EQ(QueuedSounds(), Row{kDecide});
}

TEST_F(IconTest, CancelCombatDropsTheBookingAndTheSelection) {
  Unit* attacker = vhtest::FindUnit(2);
  CombatMng::GetInstance()->BookActiveCombat(attacker, vhtest::FindUnit(22));
  ASSERT_EQ(attacker->attackingFlag, 1);
  Show(attacker);
  ClickIcon("戦闘解除");
  EXPECT_EQ(attacker->attackingFlag, 0);
  EXPECT_TRUE(CombatMng::GetInstance()->bookedCombats.empty());
  EXPECT_EQ(WindowMng::GetInstance()->selectedUnit, nullptr);
  EXPECT_EQ(QueuedSounds(), Row{kDecide});
}

TEST_F(IconTest, HoverSoundOncePerNewIconAndCaptionShown) {
  Information()->BuildGeneralIcons();
  Object* save = Icon("セーブ");
  Object* combat = Icon("戦闘実行");
  Hover(IconX(save), IconY());
  ClearQueue();
  const char keys[256] = {};
  auto step = [&](int x) {
    UpdateInputFrom(x, IconY(), 0, 0, keys);
    StepWithoutEffects();
  };
  step(IconX(save));
  EXPECT_TRUE(QueuedSounds().empty());
  step(IconX(combat));
  EXPECT_EQ(QueuedSounds(), Row{kHover});
  step(IconX(combat));
  EXPECT_EQ(QueuedSounds(), Row{kHover});
  // No icon reacts while a targeting order is given.
  WindowMng::GetInstance()->CreateBombardmentWindow();
  EXPECT_EQ(Information()->HitTest(0, IconY() - 131, 0, 0), nullptr);
  WindowMng::GetInstance()->RemoveBombardmentWindow();
}

TEST_F(IconTest, ReactionTogglesWriteTheUnitAndFollowAResize) {
  Unit* first = vhtest::FindUnit(2);
  Unit* second = vhtest::FindUnit(3);
  first->reactFlags = 0xF;
  second->reactFlags = 0x5;
  Show(first);
  auto toggles = [&] {
    std::vector<SelectReactFlagObject*> out;
    for (const sp<Object>& child : Information()->children) {
      if (auto* t = dynamic_cast<SelectReactFlagObject*>(child.Get())) out.push_back(t);
    }
    return out;
  };
  ASSERT_EQ(toggles().size(), 4u);
  SelectReactFlagObject* law = toggles()[1];
  EXPECT_EQ(law->x, 87 + 19);
  EXPECT_EQ(law->y, 451 + 81);
  Click(static_cast<int>(law->x) + 2, static_cast<int>(law->y) + 5);
  EXPECT_EQ(first->reactFlags, 0xD);
  // Another unit: its own flags.
  Show(second);
  EXPECT_EQ(toggles()[0]->flag, 1);
  EXPECT_EQ(toggles()[1]->flag, 0);
  // A larger screen moves the toggles with the panel; the values stay.
  ScreenMng* screen = ScreenMng::GetInstance();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  auto resize = [&](int w, int h) {
    settings->windowWidth = screen->screenWidth = w;
    settings->windowHeight = screen->screenHeight = h;
    WindowMng::GetInstance()->menuWindow->OnScreenResized();
  };
  resize(1024, 768);
  Hover(700, 200);
  EXPECT_EQ(toggles()[1]->y, 619 + 81);
  EXPECT_EQ(toggles()[1]->flag, 0);
  EXPECT_EQ(second->reactFlags, 0x5);
  Click(static_cast<int>(toggles()[1]->x) + 2, static_cast<int>(toggles()[1]->y) + 5);
  EXPECT_EQ(second->reactFlags, 0x7);
  resize(800, 600);
  // The back buffer beyond the client is never cleared: later tests that
  // read it must not find this test's larger panel there.
  platform::DrawBox(0, 0, 1024, 768, colorBlack, true);
}

}  // namespace

namespace {

TEST_F(IconTest, ASelectedUnitThatDiesIsDeselectedAndItsOrdersClose) {
  WindowMng* windows = WindowMng::GetInstance();
  Unit* infantry = vhtest::FindUnit(2);
  Show(infantry);
  ClickIcon("地点射撃");
  ASSERT_NE(windows->directAttackWindow, nullptr);
  UnitMng::GetInstance()->RemoveDestroyedUnit(infantry);
  Hover(700, 200);
  EXPECT_EQ(windows->selectedUnit, nullptr);
  EXPECT_EQ(windows->directAttackWindow, nullptr);
  EXPECT_EQ(Icon("地点射撃"), nullptr);  // the panel shows the general view again
  EXPECT_NE(Icon("セーブ"), nullptr);
}

}  // namespace

namespace {

// The menu panel takes the mouse inside its rectangle and, once the battle
// result is shown, inside the result's rectangle over the map; its buttons
// ignore clicks while an order is being aimed.
TEST_F(IconTest, MenuPanelHitTestsAndTheBattleResult) {
  auto* menu = dynamic_cast<MenuWindow*>(WindowMng::GetInstance()->menuWindow);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->x, 0);
  EXPECT_EQ(menu->y, 451);
  mouseX = 100;
  mouseY = 300;
  EXPECT_EQ(menu->HitTest(), nullptr);
  menu->OpenBattleResult();
  Object* result = menu->children.back().Get();
  result->x = 50;
  result->y = 200;
  result->width = 300;
  result->height = 200;
  EXPECT_EQ(menu->HitTest(), menu);
  mouseX = 20;
  EXPECT_EQ(menu->HitTest(), nullptr);
  mouseX = 30;
  mouseY = 500;
  EXPECT_EQ(menu->HitTest(), menu);
  WindowMng::GetInstance()->CreateTurnAngleWindow(0);
  EXPECT_EQ(menu->HitTest(), menu);
  EXPECT_EQ(menu->FindObjectAt(0, 0), nullptr);
}

}  // namespace
