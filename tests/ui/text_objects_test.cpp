// Text elements: option choices, nation cycle, start buttons, credit lines
// and the numeric input fields over the platform's text entry.
#include "ui/text_objects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/player_mng.h"
#include "flow/scenario_selection.h"
#include "media/key_input_mng.h"
#include "platform/platform.h"
#include "ui/input_objects.h"
#include "ui/option_objects.h"
#include "ui/screen_windows.h"
#include "ui/window_mng.h"
#include "ui_fixture.h"

namespace {

using uitest::RunScript;

// Closing the field first ends an entry that a test left open, so that neither it nor its panel
// reaches the next test.
class TextObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { uitest::StartUi(); }
  void TearDown() override {
    KeyInputMng::GetInstance()->CloseField();
    WindowMng::GetInstance()->ClearWindows();
  }
};

// Clicks each choice in turn and checks after every click that the setting has its value and that
// it alone counts as chosen. For {1, 3, 5} that is three clicks with three checks each. The values
// must differ from one another, or two choices would be chosen at once. Choice must derive from
// SelectConfigObject, because the cast below is unchecked.
template <class Choice>
void ExpectChoices(int* setting, std::initializer_list<int> values) {
  std::vector<sp<Object>> choices;
  for (int v : values) {
    sp<Object> choice(new Choice);
    choice->value = v;
    choices.push_back(choice);
  }
  for (const sp<Object>& clicked : choices) {
    clicked->OnLeftClick(0, 0);
    EXPECT_EQ(*setting, clicked->value);
    for (const sp<Object>& each : choices) {
      auto* option = static_cast<SelectConfigObject*>(each.Get());
      EXPECT_EQ(option->IsChosen(), each == clicked) << each->value;
    }
  }
}

TEST_F(TextObjectsTest, OptionChoicesWriteTheirValuesAndHighlightTheCurrentOne) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  // A copy of the whole manager; the fields changed here are written back one by one at the end.
  const GameSettingMng saved = *settings;
  ExpectChoices<SelectMessageSpeedObject>(&settings->messageSpeed, {1, 3, 5});
  ExpectChoices<SelectUnitSpeedObject>(&settings->unitSpeed, {3, 6, 9});
  ExpectChoices<SelectScrollSpeedObject>(&settings->scrollSpeed, {20, 15, 10});
  ExpectChoices<SelectShotSpeedObject>(&settings->shotSpeed, {0, 1, 2});
  ExpectChoices<SelectCombatResultTimeObject>(&settings->resultFrames, {30, 60, 90});
  ExpectChoices<SelectNationObject>(&PlayerMng::GetInstance()->nation, {0, 1, 2, 3});
  // The message sound is a byte compared with the choice's flag.
  SelectMessageSEObject on;
  // The value and the flag are set alike, so the stored byte and the highlight can be checked with
  // the same objects.
  on.value = on.flag = 1;
  SelectMessageSEObject off;
  off.value = off.flag = 0;
  off.OnLeftClick(0, 0);
  EXPECT_EQ(settings->messageSound, 0);
  EXPECT_TRUE(off.IsChosen());
  EXPECT_FALSE(on.IsChosen());
  on.OnLeftClick(0, 0);
  EXPECT_EQ(settings->messageSound, 1);
  EXPECT_TRUE(on.IsChosen());
  settings->messageSpeed = saved.messageSpeed;
  settings->unitSpeed = saved.unitSpeed;
  settings->scrollSpeed = saved.scrollSpeed;
  settings->shotSpeed = saved.shotSpeed;
  settings->resultFrames = saved.resultFrames;
  PlayerMng::GetInstance()->nation = 0;
}

// Compares the drawing of one choice before and after the setting takes its value, with black as
// the normal colour and blue as the hover colour.
TEST_F(TextObjectsTest, ChosenOptionDrawsInTheHoverColour) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  const int saved = settings->unitSpeed;
  SelectUnitSpeedObject choice;
  choice.value = 9;
  choice.SetText("遅い");
  choice.font = fontHandle14;
  choice.textColor = platform::GetColor(0, 0, 0);
  choice.hoverColor = platform::GetColor(0, 0, 255);
  choice.UpdateSize();
  // Paints the area white first, so nothing of the previous drawing is counted. A pixel counts
  // when its blue is high and its red low: white fails on red, black text fails on blue.
  auto bluePixels = [&]() {
    platform::DrawBox(0, 0, 100, 40, platform::GetColor(255, 255, 255), true);
    choice.Draw(0, 0, 0, 0);
    int blue = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 60; ++x) {
        const platform::Color c = platform::ReadPixel(x, y);
        if ((c & 0xFF) > 200 && ((c >> 16) & 0xFF) < 100) ++blue;
      }
    }
    return blue;
  };
  // The choice stands for 9, so at 3 it is not the current one and must show no blue at all.
  settings->unitSpeed = 3;
  EXPECT_EQ(bluePixels(), 0);
  settings->unitSpeed = 9;
  EXPECT_GT(bluePixels(), 10);
  settings->unitSpeed = saved;
}

// A click moves to the next nation and wraps after 3: the player goes from 2 to 3 and the opponent
// from 3 to 0, each without touching the other.
TEST_F(TextObjectsTest, NationChoosersCycleThroughTheFourNations) {
  PlayerMng* player = PlayerMng::GetInstance();
  OpponentPlayer* opponent = OpponentPlayer::GetInstance();
  SelectPBEMNationBlueObject blue;
  SelectPBEMNationRedObject red;
  // The click also refits the element to its new text, which needs a font; width and height are
  // checked below.
  blue.font = red.font = fontHandle18;
  player->nation = 2;
  opponent->nation = 3;
  blue.OnLeftClick(0, 0);
  red.OnLeftClick(0, 0);
  EXPECT_EQ(player->nation, 3);
  EXPECT_EQ(opponent->nation, 0);
  EXPECT_GT(blue.width, 0);
  EXPECT_DOUBLE_EQ(blue.height, 18.0);
  blue.OnLeftClick(0, 0);
  EXPECT_EQ(player->nation, 0);
  player->nation = 7;  // not a nation: left alone
  blue.OnLeftClick(0, 0);
  EXPECT_EQ(player->nation, 7);
  player->nation = 0;
}

TEST_F(TextObjectsTest, StartButtonNeedsAScenario) {
  WindowMng* windows = WindowMng::GetInstance();
  // The start button reads the scenario name from this screen, so it has to be built before the
  // click.
  auto* setting = static_cast<PBEMSettingWindow*>(windows->BuildPBEMSettingScreen());
  GameSettingMng* settings = GameSettingMng::GetInstance();
  FormationMng* formations = FormationMng::GetInstance();
  // The two steps differ on purpose: a successful start raises requestedStep from 3 to nextStep's
  // 4, and a refused one leaves it at 3.
  settings->nextStep = 4;
  settings->requestedStep = 3;
  // The minimum cycles through 0, 1, 2 and never equals 9, so each entry shows whether it was
  // copied.
  for (int i = 0; i < kFormationRights; ++i) {
    formations->rights[i] = 9;
    formations->minimumRights[i] = i % 3;
  }
  StartPBEMbattleObject start;
  // The screen has no scenario name yet, so the click must change neither the step nor the rights.
  start.OnLeftClick(0, 0);
  EXPECT_EQ(settings->requestedStep, 3);
  EXPECT_EQ(formations->rights[0], 9);
  setting->scenarioName = "pbem01.sce";
  start.OnLeftClick(0, 0);
  EXPECT_EQ(settings->requestedStep, 4);
  EXPECT_EQ(ScenarioSelection::GetInstance()->scenarioName, "pbem01.sce");
  for (int i = 0; i < kFormationRights; ++i) EXPECT_EQ(formations->rights[i], i % 3);
  // Going back needs no scenario and overwrites both steps with 1000.
  ReturnTitleSceneObject back;
  back.OnLeftClick(0, 0);
  EXPECT_EQ(settings->nextStep, 1000);
  EXPECT_EQ(settings->requestedStep, 1000);
  settings->nextStep = settings->requestedStep = settings->currentStep = 0;
}

// Works in a temporary base folder with a single scenario file. A name is accepted only when the
// dialog returns an existing file; a cancel or a missing file leaves the earlier choice in place.
TEST_F(TextObjectsTest, ScenarioDialogTakesTheFileNameAndACancelKeepsIt) {
  const std::string base = testing::TempDir() + "vh_ui_scenarios";
  const std::string folder = base + "/data/singlescenario";
  std::filesystem::create_directories(folder);
  // The content is a dummy; choosing a file does not depend on it being a valid scenario.
  std::ofstream(folder + "/field02.sce") << "x";
  const std::string saved = baseDirectory;
  baseDirectory = base;
  auto* setting =
      static_cast<SingleSettingWindow*>(WindowMng::GetInstance()->BuildSingleSettingScreen());
  SelectLoadSingleScenarioObject chooser;
  chooser.font = fontHandle18;
  // The dialog opens inside OnLeftClick, so its scripted answer has to be in place before the
  // call.
  RunScript("0 dialog field02.sce\n", 1);
  chooser.OnLeftClick(0, 0);
  EXPECT_EQ(setting->scenarioName, "field02.sce");
  RunScript("0 dialog cancel\n", 1);
  chooser.OnLeftClick(0, 0);
  EXPECT_EQ(setting->scenarioName, "field02.sce");
  RunScript("0 dialog missing.sce\n", 1);
  chooser.OnLeftClick(0, 0);
  EXPECT_EQ(setting->scenarioName, "field02.sce");
  EXPECT_DOUBLE_EQ(chooser.height, 18.0);
  EXPECT_GT(chooser.width, 0);
  baseDirectory = saved;
  // Leaves the temporary tree before it is deleted, since Windows does not remove a folder that is
  // some process's current one.
  platform::SetCurrentDir(baseDirectory.c_str());
  std::filesystem::remove_all(base);
}

// Each Draw moves the line up. It has 836 pixels to go from 805 to -31, and the 2000 draws must
// both get it there and leave it at that height.
TEST_F(TextObjectsTest, CreditLineRisesAndStopsAboveTheScreen) {
  EndingStringObject line;
  line.y = 805;
  for (int i = 0; i < 2000; ++i) line.Draw(0, 0, 0, 0);
  EXPECT_DOUBLE_EQ(line.y, -31);
}

// The input fields, through clicks on a panel and typed text.
class InputFieldTest : public TextObjectsTest {
 protected:
  void SetUp() override {
    TextObjectsTest::SetUp();
    // The options window merely serves as a host. It is stretched over the whole screen so that
    // clicks on the added fields fall inside it.
    panel = WindowMng::GetInstance()->CreateConfigWindow();
    panel->SetSize(800, 600);
  }
  template <class Field>
  Field* Add(double y) {
    // The panel takes the field over in AddChild, so the returned pointer is good only as long as
    // the panel holds it.
    auto* field = new Field;
    field->SetText("体力");
    field->font = fontHandle14;
    field->x = 100;
    field->y = y;
    // Both targets are bound for every field type; the tests then look at the one that the type
    // writes.
    field->boundInt = &number;
    field->boundDouble = &parameter;
    field->UpdateSize();
    // Type clicks 5 pixels right of the field's left edge, so a field that came out narrower still
    // gets a width that can be hit.
    if (field->width < 10) field->width = 40;
    panel->AddChild(field);
    return field;
  }
  // Click at the field, type, then press the key.
  void Type(int y, const std::string& typed, const char* key) {
    // The order matters: the click ends in frame 2 and opens the entry, the text follows in frame
    // 4 and the closing key in frame 6. An empty string sends no text line at all.
    const std::string at = std::to_string(y + 5);
    std::string script = "0 move 105 " + at + "\n1 down left\n2 up left\n";
    if (!typed.empty()) script += "4 text " + typed + "\n";
    script += std::string("6 key down ") + key + "\n7 key up " + key + "\n";
    RunScript(script, 10);
  }
  Window* panel = nullptr;
  int number = 7;
  double parameter = 12;
};

// The cases run on one field and build on each other: 31 is refused and leaves the initial 12, 30
// is taken, then ESC and an empty entry both keep 30. Both limits, 0 and 30, are valid.
TEST_F(InputFieldTest, ParameterFieldTakesZeroToThirtyOnly) {
  InputParameterObject* field = Add<InputParameterObject>(100);
  struct Case {
    const char* typed;
    const char* key;
    double want;
  } cases[] = {{"31", "ENTER", 12}, {"30", "ENTER", 30}, {"5", "ESC", 30},
               {"", "ENTER", 30},   {"0", "ENTER", 0},   {"12", "ENTER", 12}};
  for (const Case& c : cases) {
    Type(100, c.typed, c.key);
    EXPECT_DOUBLE_EQ(parameter, c.want) << c.typed << " " << c.key;
    // However the entry ended, the field must be clickable again and the manager free, or the next
    // case could not open it.
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(field->active, 1);
    EXPECT_EQ(KeyInputMng::GetInstance()->handle, 0);
  }
  EXPECT_EQ(platform::TextInputCount(), 0);
}

// Unlike the parameter field, an empty entry confirmed with ENTER stores 0 here; ESC still keeps
// the old number.
TEST_F(InputFieldTest, IntegerFieldsTakeTheNumberAndAnEmptyEntryAsZero) {
  Add<InputIntParameterObject>(100);
  Type(100, "12345", "ENTER");
  EXPECT_EQ(number, 12345);
  Type(100, "", "ENTER");
  EXPECT_EQ(number, 0);
  Add<InputLabelParameterObject>(200);
  Type(200, "7", "ENTER");
  EXPECT_EQ(number, 7);
  Type(200, "3", "ESC");
  EXPECT_EQ(number, 7);
}

TEST_F(InputFieldTest, EditingFieldIsNotClickableAndASecondFieldWaits) {
  InputIntParameterObject* first = Add<InputIntParameterObject>(100);
  InputIntParameterObject* second = Add<InputIntParameterObject>(200);
  RunScript("0 move 105 105\n1 down left\n2 up left\n", 4);
  ASSERT_TRUE(first->IsEditing());
  // An inactive element takes no clicks, so the open field cannot be opened a second time.
  EXPECT_EQ(first->active, 0);
  EXPECT_EQ(KeyInputMng::GetInstance()->owner.Get(), first);
  // While the field is open the panels get no input; called directly, the
  // second field still refuses.
  second->OnLeftClick(0, 0);
  EXPECT_FALSE(second->IsEditing());
  EXPECT_EQ(KeyInputMng::GetInstance()->owner.Get(), first);
  RunScript("0 key down ESC\n1 key up ESC\n", 4);
  EXPECT_FALSE(first->IsEditing());
  EXPECT_EQ(number, 7);
}

TEST_F(InputFieldTest, FieldThatCannotBeMadeStaysClickable) {
  // No sp holds this element, so no text entry can observe it.
  InputIntParameterObject loose;
  loose.boundInt = &number;
  loose.OnLeftClick(0, 0);
  EXPECT_FALSE(loose.IsEditing());
  EXPECT_EQ(loose.active, 1);
  EXPECT_EQ(KeyInputMng::GetInstance()->handle, 0);
}

TEST_F(InputFieldTest, RemovedPanelEndsTheEntryOfItsField) {
  Add<InputIntParameterObject>(100);
  RunScript("0 move 105 105\n1 down left\n2 up left\n", 4);
  // Without an open entry the checks after the removal would pass without testing anything.
  ASSERT_NE(KeyInputMng::GetInstance()->handle, 0);
  WindowMng::GetInstance()->RemoveConfigWindow();
  EXPECT_EQ(KeyInputMng::GetInstance()->handle, 0);
  EXPECT_EQ(KeyInputMng::GetInstance()->owner.Get(), nullptr);
  EXPECT_EQ(platform::TextInputCount(), 0);
}

}  // namespace
