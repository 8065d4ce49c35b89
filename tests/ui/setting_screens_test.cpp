// The play-by-e-mail and single-battle set-up screens and the password entry.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/game_mode.h"
#include "flow/player_mng.h"
#include "flow/scenario_selection.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "media/key_input_mng.h"
#include "platform/platform.h"
#include "ui/input_objects.h"
#include "ui/option_objects.h"
#include "ui/password_window.h"
#include "ui/screen_windows.h"
#include "ui/text_objects.h"
#include "ui/window_mng.h"
#include "ui_fixture.h"

namespace {

using uitest::RunScript;

// Half of the panel's 400 by 316 is taken off the middle of the 800 by 600 screen. The offsets
// used in the tests count from this corner, so both constants must follow any change of the
// panel's size.
constexpr int kPanelLeft = 200;  // 800 / 2 - 200
constexpr int kPanelTop = 142;   // 600 / 2 - 158

// A mode whose steps show nothing, so the test sees which step was taken.
class QuietMode : public GameMode {
 public:
  // Taking a step has no effect of its own here, and HasStep accepts any number, so currentStep
  // shows what a button asked for.
  void Progress() override {}
  int GetKind() override { return 3; }
  bool HasStep(int) const override { return true; }
};

// Gives SceneMng something to have on screen without building windows.
class QuietScene : public SceneClass {
 public:
  void Enter() override {}
};

// Resets the player both before and after each test. The password tests depend on it: with no
// password stored, the first entry sets one instead of being compared.
class SettingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::StartUi();
    PlayerMng::GetInstance()->Reset();
  }
  void TearDown() override {
    // The key input refers to the element being typed into, so the field is closed before the
    // windows that hold such elements are cleared.
    KeyInputMng::GetInstance()->CloseField();
    WindowMng::GetInstance()->ClearWindows();
    ProgressMng::GetInstance()->mainQueue.clear();
    PlayerMng::GetInstance()->Reset();
    SceneMng* scenes = SceneMng::GetInstance();
    // Drops a scene request left by a test, such as the return to the title, so that no later
    // update carries it out.
    scenes->nextScene = scenes->currentScene.Get();
    scenes->fadeCounter = 0;
  }

  // The element at a place of the panel, or null.
  static const Object* At(const Window* window, int x, int y) {
    for (const sp<Object>& child : window->children) {
      // Coordinates must match exactly, and the first child at a place wins. Empty children are
      // skipped.
      if (child && child->x == kPanelLeft + x && child->y == kPanelTop + y) return child.Get();
    }
    return nullptr;
  }
};

// The player's side stands on the left in blue and the opponent's on the right in red, with the
// same rows at x 5 and 245. Elements are found by place, so a changed layout shows up as a missing
// element.
TEST_F(SettingScreenTest, PlayByMailScreenHasBothSidesAndTheTwelveRights) {
  Window* screen = WindowMng::GetInstance()->BuildPBEMSettingScreen();
  ASSERT_NE(dynamic_cast<PBEMSettingWindow*>(screen), nullptr);
  EXPECT_EQ(screen->width, 800);
  EXPECT_EQ(screen->height, 600);
  // Picture, panel, 13 elements of the two sides, 12 rights, 2 buttons.
  ASSERT_EQ(screen->children.size(), 2u + 13u + 12u + 2u);
  const Object* panel = screen->children[1].Get();
  EXPECT_EQ(panel->x, kPanelLeft);
  EXPECT_EQ(panel->y, kPanelTop);
  EXPECT_EQ(panel->width, 400);
  EXPECT_EQ(panel->height, 316);
  EXPECT_EQ(panel->flag, 1);  // translucent
  PlayerMng* player = PlayerMng::GetInstance();
  OpponentPlayer* opponent = OpponentPlayer::GetInstance();
  // The bound pointer is the number that a field edits in place. Comparing addresses catches a
  // field wired to the other side, which equal values would hide. It is null for elements that
  // edit no number.
  const struct {
    int x, y;
    const std::type_info* kind;
    platform::Color text, hover;
    int* bound;
  } cells[] = {
      {5, 5, &typeid(SelectLoadScenarioObject), colorBlack, colorRed, nullptr},
      {5, 43, &typeid(SelectPBEMNationBlueObject), colorBlue, colorBlack, nullptr},
      {245, 43, &typeid(SelectPBEMNationRedObject), colorRed, colorBlack, nullptr},
      {5, 62, &typeid(InputIntParameterObject), colorBlue, colorBlack, &player->formationPoints},
      {245, 62, &typeid(InputIntParameterObject), colorRed, colorBlack, &opponent->formationPoints},
      {5, 81, &typeid(InputIntParameterObject), colorBlue, colorBlack, &player->researchPoints},
      {245, 81, &typeid(InputIntParameterObject), colorRed, colorBlack, &opponent->researchPoints},
      {5, 100, &typeid(InputIntParameterObject), colorBlue, colorBlack, &player->skillPoints},
      {245, 100, &typeid(InputIntParameterObject), colorRed, colorBlack, &opponent->skillPoints},
      {155, 271, &typeid(StartPBEMbattleObject), colorBlack, colorRed, nullptr},
      {155, 290, &typeid(ReturnTitleSceneObject), colorBlack, colorRed, nullptr},
  };
  for (const auto& cell : cells) {
    const Object* element = At(screen, cell.x, cell.y);
    // Stops before the dereferences below when nothing stands at that place.
    ASSERT_NE(element, nullptr) << cell.x << "," << cell.y;
    EXPECT_EQ(typeid(*element), *cell.kind) << cell.x << "," << cell.y;
    EXPECT_EQ(element->font, fontHandle18);
    EXPECT_EQ(element->textColor, cell.text) << cell.x << "," << cell.y;
    EXPECT_EQ(element->hoverColor, cell.hover) << cell.x << "," << cell.y;
    EXPECT_EQ(element->boundInt, cell.bound) << cell.x << "," << cell.y;
    EXPECT_GT(element->width, 0) << cell.x << "," << cell.y;
  }
  EXPECT_EQ(At(screen, 155, 271)->text, "決定");
  EXPECT_EQ(At(screen, 155, 290)->text, "戻る");
  EXPECT_EQ(At(screen, 155, 62)->text, "編成P");
  EXPECT_EQ(At(screen, 155, 100)->text, "スキルP");
  // The last number is the index into minimumRights, and it does not follow the rows. Each company
  // right has the odd index just above its platoon: infantry 1, then 0. In the right column the
  // scouts, 9 and 8, come before the engineers, 7 and 6.
  const struct {
    int x, y;
    const char* label;
    int right;
  } rights[] = {{5, 138, "歩兵中隊編成権", 1},    {5, 157, "歩兵小隊編成権", 0},
                {5, 176, "魔獣中隊編成権", 3},    {5, 195, "魔獣小隊編成権", 2},
                {5, 214, "法兵中隊編成権", 5},    {5, 233, "法兵小隊編成権", 4},
                {205, 138, "偵察中隊編成権", 9},  {205, 157, "偵察小隊編成権", 8},
                {205, 176, "工兵中隊編成権", 7},  {205, 195, "工兵小隊編成権", 6},
                {205, 214, "支援中隊編成権", 11}, {205, 233, "支援小隊編成権", 10}};
  for (const auto& right : rights) {
    const Object* field = At(screen, right.x, right.y);
    ASSERT_NE(field, nullptr) << right.label;
    EXPECT_EQ(typeid(*field), typeid(InputLabelParameterObject)) << right.label;
    EXPECT_EQ(field->text, right.label);
    EXPECT_EQ(field->boundInt, &FormationMng::GetInstance()->minimumRights[right.right]);
    EXPECT_DOUBLE_EQ(field->height, 18.0);
  }
}

// Four elements fewer than the play-by-mail screen, 9 instead of 13: the opponent's nation and the
// three point fields at x 245.
TEST_F(SettingScreenTest, SingleScreenShowsNoOpponent) {
  Window* screen = WindowMng::GetInstance()->BuildSingleSettingScreen();
  ASSERT_NE(dynamic_cast<SingleSettingWindow*>(screen), nullptr);
  ASSERT_EQ(screen->children.size(), 2u + 9u + 12u + 2u);
  EXPECT_EQ(typeid(*At(screen, 5, 5)), typeid(SelectLoadSingleScenarioObject));
  EXPECT_EQ(typeid(*At(screen, 155, 271)), typeid(StartSinglebattleObject));
  for (int y : {43, 62, 81, 100}) EXPECT_EQ(At(screen, 245, y), nullptr) << y;
  OpponentPlayer* opponent = OpponentPlayer::GetInstance();
  // Looks at every child and not just at the four places, so an opponent's field that moved
  // elsewhere is found as well.
  for (const sp<Object>& child : screen->children) {
    EXPECT_EQ(dynamic_cast<SelectPBEMNationRedObject*>(child.Get()), nullptr);
    for (int* theirs :
         {&opponent->formationPoints, &opponent->researchPoints, &opponent->skillPoints}) {
      EXPECT_NE(child->boundInt, theirs);
    }
  }
}

// Clicks on the screen: the chooser's dialog, a typed minimum, then 決定.
TEST_F(SettingScreenTest, StartTakesTheChosenScenarioAndTheMinimumsAsRights) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  FormationMng* formations = FormationMng::GetInstance();
  const std::string savedBase = baseDirectory;
  // The scenario comes from the source tree. Without the variable the current directory is used;
  // the null check is needed because a string cannot be built from a null pointer.
  baseDirectory = std::string(std::getenv("VH_SOURCE_DIR") ? std::getenv("VH_SOURCE_DIR") : ".");
  SceneMng* scenes = SceneMng::GetInstance();
  // Run alone, this test finds no scene on screen. One update with the counter a frame short of
  // the switch puts one there, and zero skips its fade-in.
  if (!scenes->currentScene) {
    scenes->RequestScene(new QuietScene);
    scenes->fadeCounter = kSceneFadeOutFrames - 1;
    scenes->Update();
    scenes->fadeCounter = 0;
  }
  WindowMng::GetInstance()->BuildSingleSettingScreen();
  // Steps 2 and 3 stand for before and after: currentStep moves to 3 once the start is accepted.
  settings->gameMode = sp<GameMode>(new QuietMode);
  settings->nextStep = 3;
  settings->requestedStep = settings->currentStep = 2;
  // Zeroed so that the comparison at the end can only pass if the start copied the minimums.
  for (int& right : formations->rights) right = 0;
  const int x = kPanelLeft, y = kPanelTop;
  // A script line begins with its frame. The click is over at frame 2, so text that is joined to
  // it starts at frame 4.
  auto click = [](int cx, int cy) {
    return "0 move " + std::to_string(cx) + " " + std::to_string(cy) + "\n1 down left\n2 up left\n";
  };
  // 280 lies inside the start button, which begins at 271; the return button begins at 290 and is
  // hit with 298 further down.
  RunScript(click(x + 160, y + 280), 4);  // 決定 without a scenario: nothing
  EXPECT_EQ(settings->currentStep, 2);
  // The answer for the file dialog is laid ready before the click that opens it.
  RunScript("0 dialog meadow.sce\n" + click(x + 10, y + 10), 4);
  // The company right of infantry (left column, first row) typed as 3.
  RunScript(click(x + 10, y + 145) + "4 text 3\n6 key down ENTER\n7 key up ENTER\n", 10);
  EXPECT_EQ(formations->minimumRights[1], 3);
  // Choosing only remembers the file on the screen; the selection takes the name when the start
  // button is pressed.
  EXPECT_EQ(ScenarioSelection::GetInstance()->scenarioName, "");
  RunScript(click(x + 160, y + 280), 4);
  EXPECT_EQ(settings->currentStep, 3);
  EXPECT_EQ(ScenarioSelection::GetInstance()->scenarioName, "meadow.sce");
  // Covers the untouched rights too: the start copies the whole array, not just the typed one.
  for (int i = 0; i < kFormationRights; ++i) {
    EXPECT_EQ(formations->rights[i], formations->minimumRights[i]) << i;
  }
  RunScript(click(x + 160, y + 298), 4);  // 戻る
  EXPECT_EQ(settings->currentStep, kTitleStep);
  // The minimums live in a singleton and are not restored by TearDown, so the typed 3 is taken
  // back here.
  formations->minimumRights[1] = 1;
  settings->gameMode = sp<GameMode>();
  settings->nextStep = settings->requestedStep = settings->currentStep = 0;
  baseDirectory = savedBase;
  platform::SetCurrentDir(baseDirectory.c_str());
}

// Opens the entry for each test on top of the reset state, so the password is empty at the start
// unless the test sets one.
class PasswordTest : public SettingScreenTest {
 protected:
  void SetUp() override {
    SettingScreenTest::SetUp();
    Open();
  }
  // Also called in the middle of a test to open a second entry after the first has closed; it then
  // replaces window, held and box together.
  void Open() {
    window = WindowMng::GetInstance()->CreateInputPasswordWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->children.size(), 1u);
    held = window->children[0];  // alive even when a fault closes the window early
    box = dynamic_cast<InputPasswordObject*>(held.Get());
    ASSERT_NE(box, nullptr);
  }
  // Types into the open entry (a click first when the box is idle), then
  // Enter; the frame's effects run.
  void Enter(const std::string& typed) {
    std::string script;
    // A flag of 0 means the box is not taking text, as after a refused entry. The click lands at
    // 400, 300, the middle of the box, and wakes it. With the flag at 1 the text goes in directly.
    if (box->flag == 0) script = "0 move 400 300\n1 down left\n2 up left\n";
    if (!typed.empty()) script += "4 text " + typed + "\n";
    script += "6 key down ENTER\n7 key up ENTER\n";
    RunScript(script, 10);
  }
  // Asks the manager, because `window` may point to a window that has already been closed.
  bool IsOpen() const { return WindowMng::GetInstance()->inputPasswordWindow != nullptr; }

  Window* window = nullptr;
  sp<Object> held;
  InputPasswordObject* box = nullptr;
};

// (800 - 260) / 2 and (600 - 60) / 2 both give 270. The window itself covers the full screen and
// the box is its one child. No click is needed: the box is already the owner of the key input.
TEST_F(PasswordTest, BoxIsCentredAndTakesTheTypingAtOnce) {
  EXPECT_EQ(WindowMng::GetInstance()->windows.back().Get(), window);
  EXPECT_EQ(window->x, 0);
  EXPECT_EQ(window->width, 800);
  EXPECT_EQ(window->height, 600);
  EXPECT_EQ(box->x, 270);
  EXPECT_EQ(box->y, 270);
  EXPECT_EQ(box->width, 260);
  EXPECT_EQ(box->height, 60);
  EXPECT_EQ(box->flag, 1);
  EXPECT_EQ(box->active, 0);
  EXPECT_EQ(KeyInputMng::GetInstance()->owner.Get(), box);
}

// With no password stored, a non-empty entry becomes the password and closes the window. On later
// openings the same text has to be typed, and a wrong entry leaves the window open and the stored
// value unchanged.
TEST_F(PasswordTest, FirstEntrySetsThePasswordAndLaterOnlyItPasses) {
  PlayerMng* player = PlayerMng::GetInstance();
  Enter("");  // empty: nothing set, stays
  EXPECT_TRUE(IsOpen());
  EXPECT_TRUE(player->password.empty());
  EXPECT_EQ(box->flag, 0);
  Enter("kagi42");
  EXPECT_FALSE(IsOpen());
  // Six characters were typed and 80 are stored, so the field does not hold the typed text; use
  // MatchesPassword to compare.
  ASSERT_EQ(player->password.size(), 80u);
  EXPECT_TRUE(player->MatchesPassword("kagi42"));
  const std::string stored = player->password;

  Open();
  // The wrong entries differ in the last character, are empty, or are a mere beginning of the
  // password. Each one ends the typing and releases the input handle, so the next Enter has to
  // click first.
  for (const char* wrong : {"kagi43", "", "kagi4"}) {
    Enter(wrong);
    EXPECT_TRUE(IsOpen()) << wrong;
    EXPECT_EQ(box->flag, 0) << wrong;
    EXPECT_EQ(box->active, 1) << wrong;
    EXPECT_EQ(KeyInputMng::GetInstance()->handle, 0) << wrong;
  }
  EXPECT_EQ(player->password, stored);
  Enter("kagi42");
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(player->password, stored);
  EXPECT_EQ(platform::TextInputCount(), 0);
}

// Of the 17 letters a to q, the last is not taken up while typing. The stored password is
// therefore the 16 letters up to p, with no later cut.
TEST_F(PasswordTest, SeventeenthCharacterCannotBeTyped) {
  RunScript("0 text abcdefghijklmnopq\n", 3);
  EXPECT_EQ(platform::GetTextInputString(KeyInputMng::GetInstance()->handle), "abcdefghijklmnop");
  RunScript("0 key down ENTER\n1 key up ENTER\n", 4);
  EXPECT_TRUE(PlayerMng::GetInstance()->MatchesPassword("abcdefghijklmnop"));
}

// ESC works in two stages. The first press ends the typing and discards "abc", but the window
// stays and no scene is requested. The second, with the box idle, requests the title. Neither sets
// a password.
TEST_F(PasswordTest, EscapeCancelsTheEntryThenReturnsToTheTitle) {
  SceneMng* scenes = SceneMng::GetInstance();
  RunScript("0 text abc\n2 key down ESC\n3 key up ESC\n", 6);
  EXPECT_EQ(box->flag, 0);
  EXPECT_TRUE(IsOpen());
  EXPECT_TRUE(PlayerMng::GetInstance()->password.empty());
  EXPECT_EQ(scenes->nextScene, scenes->currentScene.Get());
  RunScript("0 key down ESC\n1 key up ESC\n", 3);
  ASSERT_NE(scenes->nextScene, nullptr);
  EXPECT_EQ(typeid(*scenes->nextScene), typeid(TitleSceneClass));
  EXPECT_TRUE(PlayerMng::GetInstance()->password.empty());
}

}  // namespace
