// The formation screen: its tabs and the rows they build, buying and selling
// through the rows, the wheel over the right list, and the visitors' door
// with its table, chance and switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/game_mode.h"
#include "flow/message_mng.h"
#include "flow/message_text.h"
#include "flow/player_mng.h"
#include "platform/platform.h"
#include "ui/formation_objects.h"
#include "ui/icon_objects.h"
#include "ui/option_objects.h"
#include "ui/point_objects.h"
#include "ui/screen_windows.h"
#include "ui/visitor_door.h"
#include "ui/window_mng.h"
#include "ui_fixture.h"

namespace {

// The fixture's asserts pin what these ids decode to: kFoot falls in category 0, kHQ in
// kUnitCategoryOther and kForeignFoot in nation 1. The tab test also relies on their numeric
// order, since rows are expected by ascending id.
constexpr int kHQ = 1000000, kFoot = 1010000, kFoot2 = 1010100, kBeast = 1020000,
              kTransport = 1160000, kForeignFoot = 2010000, kSecretFoot = 1010200;
// Entries 0 and 1 belong to infantry: the test of the counters buys entry 0 for 100 points. The
// right list shows the pair the other way round, entry 1 first.
constexpr int kPrices[kFormationRights] = {100, 250, 150, 400, 120, 300, 60, 150, 60, 150, 60, 150};
constexpr int kStartRights[kFormationRights] = {0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0};
constexpr int kPoints = 3500;

// An id already in the catalogue is replaced, not duplicated. The wheel test does this with
// 1160000, which is also kTransport, so its cost falls from 30 to 1 there.
void AddType(int id, int cost, int research = 0) {
  sp<CatalogueUnit> type(new CatalogueUnit);
  type->DecodeId(std::to_string(id));
  type->id = id;
  type->name = "type" + std::to_string(id);
  type->cost = cost;
  type->researchPoints = research;
  type->men = 10;
  CatalogueUnitMng::GetInstance()->units[id] = type;
}

// The leading numbers are frames counted from the start of one RunScript call. The release falls
// on frame 2, so callers run at least 4 frames; a key released on frame 3 needs 5.
std::string Click(int x, int y, const char* button = "left") {
  return "0 move " + std::to_string(x) + " " + std::to_string(y) + "\n1 down " + button +
         "\n2 up " + button + "\n";
}

// A tab's centre: the tabs lie side by side from x 0.
std::string ClickTab(int tab) {
  // The click lands on the tab's middle: tab 2 starts at 74 + 56 = 130, so x is 130 + 56 / 2 =
  // 158. A changed tab width must be changed here too, or later tabs are missed.
  constexpr int kWidths[kFormationCategories] = {74, 56, 56, 56, 56, 56, 56, 56, 92};
  int x = 0;
  for (int i = 0; i < tab; ++i) x += kWidths[i];
  return Click(x + kWidths[tab] / 2, 19);
}

// Picks the children of one class and keeps their order in the list, which the position checks
// depend on. The pointers own nothing, so fetch them again after anything that rebuilds the list,
// such as a purchase or a change of tab.
template <class T>
std::vector<T*> Rows(Object* list) {
  std::vector<T*> rows;
  for (const sp<Object>& element : list->children) {
    if (auto* row = dynamic_cast<T*>(element.Get())) rows.push_back(row);
  }
  return rows;
}

// Every test works on the game's singletons, so the fixture replaces the catalogue and the game
// mode with its own and puts the saved ones back afterwards. The army, the queue and the random
// script are emptied on both sides of a test.
class FormationScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::StartUi();
    CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
    // The copy holds its own handles to the types, so clearing the live map on the next line does
    // not destroy them.
    savedCatalogue = catalogue->units;
    catalogue->units.clear();
    AddType(kHQ, 80);
    AddType(kFoot, 50);
    AddType(kFoot2, 60);
    AddType(kBeast, 110);
    AddType(kTransport, 30);
    AddType(kForeignFoot, 40);
    AddType(kSecretFoot, 70, 100000);
    // The tabs sort types by what DecodeId read from the digits. Checking it here makes a change
    // in the id scheme fail at the setup rather than as a puzzling row count later.
    ASSERT_EQ(catalogue->units[kFoot]->GetCategory(), 0);
    ASSERT_EQ(catalogue->units[kHQ]->GetCategory(), kUnitCategoryOther);
    ASSERT_EQ(catalogue->units[kForeignFoot]->nation, 1);
    PlayerMng* player = PlayerMng::GetInstance();
    player->Reset();
    player->nation = 0;
    player->formationPoints = kPoints;
    army = FormationMng::GetInstance();
    army->formations.clear();
    // Starts equal to the player's formationPoints, with no formations bought, so that points left
    // plus points spent add up to kPoints once the screen has opened.
    army->remainingPoints = kPoints;
    for (int i = 0; i < kFormationRights; ++i) {
      army->rights[i] = army->minimumRights[i] = kStartRights[i];
      army->rightPrices[i] = kPrices[i];
    }
    GameSettingMng* settings = GameSettingMng::GetInstance();
    savedMode = settings->gameMode;
    // Story mode is the default because the visitors' door appears in it; tests for other modes
    // must replace it before calling Open.
    settings->gameMode = sp<GameMode>(new StoryMode);
    settings->visitorMessages = 1;
    // The visitor test's frame counts are worked out for this speed: one character every third
    // frame.
    settings->messageSpeed = 3;
    ProgressMng::GetInstance()->mainQueue.clear();
    platform::ClearScriptedRand();
  }
  void TearDown() override {
    // The windows go first, while the formations and catalogue types their rows refer to are still
    // in place.
    WindowMng::GetInstance()->ClearWindows();
    ProgressMng::GetInstance()->mainQueue.clear();
    army->formations.clear();
    CatalogueUnitMng::GetInstance()->units = savedCatalogue;
    GameSettingMng::GetInstance()->gameMode = savedMode;
    platform::ClearScriptedRand();
  }
  FormationWindow* Open() {
    auto* window =
        dynamic_cast<FormationWindow*>(WindowMng::GetInstance()->BuildFormationScreen(""));
    // A fatal ASSERT cannot be used in a function that returns a value, so a failure here is
    // recorded and the test runs on with null. Tests that go on to use the window check it again.
    EXPECT_NE(window, nullptr);
    return window;
  }
  // Looks up with find because operator[] would insert an empty entry for a type that was not
  // bought. Null means the army has no such line.
  Formation* Line(int id) {
    auto it = army->formations.find(id);
    return it == army->formations.end() ? nullptr : it->second.Get();
  }

  FormationMng* army = nullptr;
  std::map<int, sp<CatalogueUnit>> savedCatalogue;
  sp<GameMode> savedMode;
};

TEST_F(FormationScreenTest, OpensOnTheBriefingWithAHeadquartersAndThePointsLeft) {
  FormationWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetSelectedCategory(), kBriefingCategory);
  EXPECT_TRUE(window->purchaseList->children.empty());
  EXPECT_TRUE(window->formationList->children.empty());
  // SetUp left the army empty, so this headquarters was added by opening the screen, and its cost
  // is already taken from the points left.
  ASSERT_NE(Line(kHQ), nullptr);
  EXPECT_EQ(Line(kHQ)->count, 1);
  EXPECT_EQ(army->remainingPoints, kPoints - army->GetSpentPoints());
  bool door = false;
  for (const sp<Object>& element : window->children) {
    door = door || dynamic_cast<VisittingDoorObject*>(element.Get()) != nullptr;
  }
  EXPECT_TRUE(door);
}

TEST_F(FormationScreenTest, NoDoorOutsideTheStory) {
  GameSettingMng::GetInstance()->gameMode = sp<GameMode>(new SingleMode);
  FormationWindow* window = Open();
  for (const sp<Object>& element : window->children) {
    EXPECT_EQ(dynamic_cast<VisittingDoorObject*>(element.Get()), nullptr);
  }
}

// A single game's save would carry no scenario to open again: no save icon.
TEST_F(FormationScreenTest, TheSaveIconInTheStoryAndByMailOnly) {
  struct Case {
    sp<GameMode> mode;
    bool save;
  } cases[] = {{sp<GameMode>(new StoryMode), true},
               {sp<GameMode>(new PBEMMode), true},
               {sp<GameMode>(new SingleMode), false}};
  for (const Case& c : cases) {
    // Each mode needs a freshly built screen, as the icons are chosen while it is built.
    WindowMng::GetInstance()->ClearWindows();
    GameSettingMng::GetInstance()->gameMode = c.mode;
    FormationWindow* window = Open();
    ASSERT_NE(window, nullptr);
    int saves = 0, configs = 0;
    for (const sp<Object>& element : window->children) {
      saves += dynamic_cast<SaveButtonObject*>(element.Get()) != nullptr;
      configs += dynamic_cast<ConfigIconObject*>(element.Get()) != nullptr;
    }
    EXPECT_EQ(saves, c.save ? 1 : 0) << c.mode->GetName();
    EXPECT_EQ(configs, 1) << c.mode->GetName();
  }
}

TEST_F(FormationScreenTest, EachTabListsItsOwnTypesRightsAndFormations) {
  FormationWindow* window = Open();
  army->BuyFormation(kFoot);
  army->BuyFormation(kBeast);
  // The purchases above went straight to the army; emptying the queue keeps effects left by them
  // or by the opening out of the scripted frames.
  ProgressMng::GetInstance()->mainQueue.clear();

  uitest::RunScript(ClickTab(2), 4);  // 歩兵
  ASSERT_EQ(window->GetSelectedCategory(), 2);
  // Both list objects are fetched once and read again after later tab clicks, so a change of tab
  // must refill their children and not replace the lists themselves.
  Object* left = window->purchaseList.Get();
  Object* right = window->formationList.Get();
  // Only the nation's researched infantry, in id order, three to a row.
  std::vector<PurchaseItemObject*> offers = Rows<PurchaseItemObject>(left);
  // Of the seven types, the beast is of another category, the foreign infantry of another nation,
  // and kSecretFoot still needs 100000 research points. That leaves kFoot and kFoot2.
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0]->catalogueId, kFoot);
  EXPECT_EQ(offers[1]->catalogueId, kFoot2);
  EXPECT_EQ(offers[0]->x, 5);
  EXPECT_EQ(offers[0]->y, 43 + 43);
  // Whole-number division: 563 / 3 is 187, so the second offer stands at x 192.
  EXPECT_EQ(offers[1]->x, 5 + 563 / 3);
  EXPECT_EQ(Rows<ShowRemainSpecialityObject>(left).size(), 1u);
  std::vector<CommandAuthorityObject*> counters = Rows<CommandAuthorityObject>(right);
  ASSERT_EQ(counters.size(), 2u);
  EXPECT_EQ(counters[0]->value, 1);  // company right of infantry first
  EXPECT_EQ(counters[1]->value, 0);
  std::vector<PurchasedItemObject*> owned = Rows<PurchasedItemObject>(right);
  ASSERT_EQ(owned.size(), 1u);
  EXPECT_EQ(owned[0]->formation.Get(), Line(kFoot));
  EXPECT_EQ(owned[0]->x, 563 + 5);
  EXPECT_EQ(owned[0]->y, 43);

  uitest::RunScript(ClickTab(1), 4);  // 編成: every right and every formation
  offers = Rows<PurchaseItemObject>(left);
  ASSERT_EQ(offers.size(), 2u);  // the types of no category, two to a row
  EXPECT_EQ(offers[0]->catalogueId, kHQ);
  EXPECT_EQ(offers[1]->catalogueId, kTransport);
  EXPECT_EQ(offers[1]->x, 5 + 563 / 2);
  EXPECT_EQ(offers[1]->y, 43 + 138);
  EXPECT_EQ(Rows<ShowRemainSpecialityObject>(left).size(), 6u);
  EXPECT_EQ(Rows<CommandAuthorityObject>(right).size(), 12u);
  owned = Rows<PurchasedItemObject>(right);
  ASSERT_EQ(owned.size(), 3u);  // headquarters, infantry, beasts in id order
  EXPECT_EQ(owned[0]->formation.Get(), Line(kHQ));
  EXPECT_EQ(owned[2]->formation.Get(), Line(kBeast));
  // Rows on this tab begin at y 295 and are 38 apart, so the third is at 371. On the infantry tab
  // the first row is at 43 instead.
  EXPECT_EQ(owned[2]->y, 295 + 2 * 38);

  uitest::RunScript(ClickTab(0), 4);  // スキル
  EXPECT_EQ(Rows<ShowSkillPointObject>(left).size(), 12u);
  EXPECT_TRUE(right->children.empty());
}

TEST_F(FormationScreenTest, RowsBuyAndSellThroughTheRules) {
  FormationWindow* window = Open();
  uitest::RunScript(ClickTab(2), 4);
  // Taken after opening, so the headquarters' cost is already out and the differences below come
  // from the clicks alone.
  const int points = army->remainingPoints;
  // The first offer's round button at (5, 86): its centre buys, its corner not.
  uitest::RunScript(Click(5, 86), 4);
  // (5, 86) is the very corner of the button's square and lies outside its circle; (20, 101), 15
  // further in each way, is the centre.
  EXPECT_EQ(Line(kFoot), nullptr);
  uitest::RunScript(Click(20, 101), 4);
  ASSERT_NE(Line(kFoot), nullptr);
  EXPECT_EQ(Line(kFoot)->count, 1);
  EXPECT_EQ(army->remainingPoints, points - 50);
  // The right list was rebuilt with the new line.
  ASSERT_EQ(Rows<PurchasedItemObject>(window->formationList.Get()).size(), 1u);

  // The owned row at (568, 43): left buys one more, right sells one.
  uitest::RunScript(Click(583, 58), 4);
  uitest::RunScript(Click(583, 58), 4);
  EXPECT_EQ(Line(kFoot)->count, 3);
  uitest::RunScript(Click(583, 58, "right"), 4);
  EXPECT_EQ(Line(kFoot)->count, 2);
  // Two units at 50 each remain: one bought from the offer, two from the row, one sold back at
  // full price.
  EXPECT_EQ(army->remainingPoints, points - 100);
  // Ctrl makes captains, Shift leaders, never more than the units.
  uitest::RunScript("0 key down LCTRL\n" + Click(583, 58), 4);
  // Ctrl is still down from the previous script, as key states carry over between RunScript calls.
  // It must be released here or the following clicks would count as Ctrl clicks.
  uitest::RunScript(Click(583, 58) + "3 key up LCTRL\n", 5);
  EXPECT_EQ(Line(kFoot)->captains, 2);
  uitest::RunScript("0 key down LSHIFT\n" + Click(583, 58) + "3 key up LSHIFT\n", 5);
  // Both units are already captains, so no unit is left to become a leader: captains and leaders
  // share the one limit of the unit count.
  EXPECT_EQ(Line(kFoot)->leaders, 0);
  EXPECT_EQ(Line(kFoot)->count, 2);
  uitest::RunScript("0 key down LCTRL\n" + Click(583, 58, "right") + "3 key up LCTRL\n", 5);
  EXPECT_EQ(Line(kFoot)->captains, 1);
  // Making and unmaking captains leaves the points as they were.
  EXPECT_EQ(army->remainingPoints, points - 100);

  // A right click on an offer opens its sheet and buys nothing.
  uitest::RunScript(Click(20, 101, "right"), 4);
  EXPECT_NE(WindowMng::GetInstance()->unitDataWindow, nullptr);
  EXPECT_EQ(Line(kFoot)->count, 2);
}

TEST_F(FormationScreenTest, RightCountersBuyAndSellRightsAndTheLastHeadquartersStays) {
  FormationWindow* window = Open();
  uitest::RunScript(ClickTab(2), 4);
  const int points = army->remainingPoints;
  // "小隊編成権" at (568, 24): the label buys, the number beside it does not.
  std::vector<CommandAuthorityObject*> counters =
      Rows<CommandAuthorityObject>(window->formationList.Get());
  ASSERT_EQ(counters.size(), 2u);
  // The clickable width is read from the label itself, so the click 8 pixels past it hits the
  // number whatever the label measures.
  const int labelEnd = static_cast<int>(counters[1]->x + counters[1]->width);
  uitest::RunScript(Click(labelEnd + 8, 30), 4);
  EXPECT_EQ(army->rights[0], 0);
  uitest::RunScript(Click(575, 30), 4);
  EXPECT_EQ(army->rights[0], 1);
  EXPECT_EQ(army->remainingPoints, points - kPrices[0]);
  uitest::RunScript(Click(575, 30, "right"), 4);
  EXPECT_EQ(army->rights[0], 0);
  // A right is sold back for its full price, so buying and selling one leaves the points
  // unchanged.
  EXPECT_EQ(army->remainingPoints, points);

  uitest::RunScript(ClickTab(1), 4);
  // The headquarters row first at (568, 295): its last unit is not for sale.
  uitest::RunScript(Click(583, 310, "right"), 4);
  ASSERT_NE(Line(kHQ), nullptr);
  EXPECT_EQ(Line(kHQ)->count, 1);
}

TEST_F(FormationScreenTest, TheWheelLeavesTheLastSevenRows) {
  // With the headquarters added, one list is longer than the visible part and one is shorter,
  // which covers both ends of the scroll limit.
  for (int rows : {10, 5}) {
    SCOPED_TRACE(rows);
    army->formations.clear();
    for (int i = 0; i < rows; ++i) {
      const int id = 1160000 + i;
      AddType(id, 1);
      army->BuyFormation(id);
    }
    FormationWindow* window = Open();
    uitest::RunScript(ClickTab(1), 4);
    std::vector<PurchasedItemObject*> owned =
        Rows<PurchasedItemObject>(window->formationList.Get());
    ASSERT_EQ(static_cast<int>(owned.size()), rows + 1);  // and the headquarters
    std::string wheel;
    for (int i = 0; i < 6; ++i) wheel += std::to_string(i) + " wheel -1\n";
    uitest::RunScript(wheel, 8);
    const int first = std::max(0, rows + 1 - kShownFormationRows);
    // The limit is not held at 0: if seven rows are shown, 11 rows stop at scroll 4 although the
    // wheel turned six notches, while 6 rows end at -1.
    EXPECT_EQ(window->scroll, rows + 1 - kShownFormationRows);
    // Rows scrolled off the top are parked at -1000 and not removed. The same pointers stay usable
    // here because scrolling moves the rows without rebuilding them.
    for (int j = 0; j < first; ++j) EXPECT_EQ(owned[j]->y, -1000);
    EXPECT_EQ(owned[first]->y, 294);
    uitest::RunScript("0 wheel 1\n", 2);
    // Turning back one notch goes from 4 to 3 for the long list and from -1 to 0 for the short
    // one.
    EXPECT_EQ(window->scroll, std::max(0, rows - kShownFormationRows));
    WindowMng::GetInstance()->ClearWindows();
  }
}

// The visitors' table in a folder of its own.
class VisitorTest : public FormationScreenTest {
 protected:
  void SetUp() override {
    FormationScreenTest::SetUp();
    base = testing::TempDir() + "vh_visitor_tables";
    std::filesystem::create_directories(base + "/data/csv");
    saved = baseDirectory;
    // Redirects the game's data lookups to the temporary folder. The old value must come back in
    // TearDown, or later tests would read their files from there.
    baseDirectory = base;
  }
  void TearDown() override {
    baseDirectory = saved;
    platform::SetCurrentDir(baseDirectory.c_str());
    FormationScreenTest::TearDown();
  }
  // Each call overwrites the table. Binary mode keeps the written \r\n endings as they are on
  // every platform. A row has twelve marks, then the portrait, then the text.
  void WriteTable(const std::string& body) {
    std::ofstream table(base + "/data/csv/visitingmessage.csv", std::ios::binary);
    table << "op2,op3,op4,op5,op6,op7,op8,op9,op10,op11,op12,op13,portrait,text\r\n" << body;
  }
  // Loads into a fresh window each time, so results do not add up between calls. The texts are
  // copied out before that window is destroyed.
  std::vector<std::string> Loaded(int step) {
    GameSettingMng::GetInstance()->currentStep = step;
    FormationWindow window;
    MessageMng::GetInstance()->LoadVisitingMessages(&window);
    std::vector<std::string> texts;
    for (const sp<MessageText>& message : window.visitorMessageList) texts.push_back(message->text);
    return texts;
  }
  VisittingDoorObject* Door(FormationWindow* window) {
    for (const sp<Object>& element : window->children) {
      if (auto* door = dynamic_cast<VisittingDoorObject*>(element.Get())) return door;
    }
    return nullptr;
  }

  std::string base;
  std::string saved;
};

TEST_F(VisitorTest, TheTableGivesTheLinesMarkedForTheComingOperation) {
  WriteTable(
      "1,0,0,0,0,0,0,0,0,0,0,0,2,first\r\n"
      "\r\n"
      "0,0,0,0,0,0,0,0,0,0,0,0,3,never\r\n"
      "1,1,0,0,0,0,0,0,0,0,0,1,4\r\n"  // short: no text
      "0,0,0,0,0,0,0,0,0,0,0,1,5,last\r\n"
      "2,0,0,0,0,0,0,0,0,0,0,0,5,two is not one\r\n"
      "1,0,0,0,0,0,0,0,0,0,0,0,6," +
      std::string(1200, 'x') +
      "\r\n"  // over-long
      "1,,0,0,0,0,0,0,0,0,0,0,0,7,gap\r\n"
      "0,1,0,0,0,0,0,0,0,0,0,0,2,third\r\n");
  // Any step not before a later operation is the one before operation 2; a
  // run of commas is one separator.
  EXPECT_EQ(Loaded(9), (std::vector<std::string>{"first", "gap"}));
  // Step 13 reads the second mark. The short row has that mark as well but is dropped for want of
  // a text, which leaves "third".
  EXPECT_EQ(Loaded(13), (std::vector<std::string>{"third"}));
  EXPECT_EQ(Loaded(55), (std::vector<std::string>{"last"}));
  EXPECT_TRUE(Loaded(51).empty());
  std::filesystem::remove(base + "/data/csv/visitingmessage.csv");
  // A missing table is not an error; it gives an empty list.
  EXPECT_TRUE(Loaded(9).empty());
}

TEST_F(VisitorTest, AVisitorComesOnTheChanceTalksAndLeaves) {
  // Ten two-byte characters.
  WriteTable("1,0,0,0,0,0,0,0,0,0,0,0,2,あいうえおかきくけこ\r\n");
  GameSettingMng::GetInstance()->currentStep = 9;
  FormationWindow* window = Open();
  VisittingDoorObject* door = Door(window);
  ASSERT_NE(door, nullptr);
  ASSERT_EQ(window->visitorMessageList.size(), 1u);
  // A draw above 0 brings nobody.
  platform::PushScriptedRand(1);
  uitest::RunScript("", 1);
  EXPECT_FALSE(door->IsVisited());
  // The door's 1 in 3600, then the choice among the messages.
  platform::PushScriptedRand(0);
  // Order matters: the first 0 is taken by the door's chance, the second by the choice of message.
  // With a single message, 0 is the one index there is.
  platform::PushScriptedRand(0);
  uitest::RunScript("", 1);
  ASSERT_TRUE(door->IsVisited());
  EXPECT_EQ(door->messages.front()->portrait, 2);
  // A click while a visitor talks leaves the switch as it is.
  uitest::RunScript(Click(40, 540), 4);
  EXPECT_EQ(GameSettingMng::GetInstance()->visitorMessages, 1);
  // At speed 3 one character every third frame: typed whole within 30
  // frames of its arrival, then shown 900 frames.
  uitest::RunScript("", 25);
  EXPECT_TRUE(door->IsFinished());
  EXPECT_EQ(door->lines.back()->text, "あいうえおかきくけこ");
  uitest::RunScript("", 880);
  // 4 + 25 + 880 = 909 frames have passed since the arrival, still short of about 30 for typing
  // plus 900 for showing. The 30 frames below carry it past that.
  EXPECT_TRUE(door->IsVisited());
  platform::SetRandHook([](int) { return 1; });  // nobody new meanwhile
  uitest::RunScript("", 30);
  // The hook is global and outlives the test unless it is taken off.
  platform::SetRandHook(nullptr);
  EXPECT_FALSE(door->IsVisited());
  EXPECT_TRUE(door->lines.empty());
}

TEST_F(VisitorTest, TheLockedDoorBringsNobodyAndAClickUnlocksIt) {
  WriteTable("1,1,1,1,1,1,1,1,1,1,1,1,2,hello\r\n");
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->currentStep = 9;
  // The switch starts off, so the door is locked although every operation has a message and every
  // draw below would let a visitor in.
  settings->visitorMessages = 0;
  FormationWindow* window = Open();
  VisittingDoorObject* door = Door(window);
  ASSERT_NE(door, nullptr);
  platform::SetRandHook([](int) { return 0; });
  uitest::RunScript("", 3);
  EXPECT_FALSE(door->IsVisited());
  platform::SetRandHook(nullptr);
  // The click script runs 4 frames and the door may draw again as soon as it is unlocked. One
  // non-zero draw per frame keeps visitors away until the checks are done.
  platform::PushScriptedRand(1);
  platform::PushScriptedRand(1);
  platform::PushScriptedRand(1);
  platform::PushScriptedRand(1);
  uitest::RunScript(Click(40, 540), 4);
  EXPECT_EQ(settings->visitorMessages, 1);
  EXPECT_FALSE(door->IsVisited());
  // No message for the operation: nobody comes whatever the chance.
  WindowMng::GetInstance()->ClearWindows();
  // The table is rewritten before the screen is built again, because the window takes its messages
  // while opening. The door stays unlocked from the click, so the empty list alone must keep
  // visitors out.
  WriteTable("0,0,0,0,0,0,0,0,0,0,0,0,2,hello\r\n");
  window = Open();
  EXPECT_TRUE(window->visitorMessageList.empty());
  platform::SetRandHook([](int) { return 0; });
  uitest::RunScript("", 3);
  platform::SetRandHook(nullptr);
  EXPECT_FALSE(Door(window)->IsVisited());
}

TEST(PickRandomMessage, TakesTheDrawnElement) {
  std::vector<sp<MessageText>> messages;
  // An empty list gives an empty handle instead of an index out of range.
  EXPECT_FALSE(PickRandomMessage(messages));
  for (int i = 0; i < 3; ++i) messages.push_back(sp<MessageText>(new MessageText));
  platform::PushScriptedRand(2);
  EXPECT_EQ(PickRandomMessage(messages).Get(), messages[2].Get());
  platform::PushScriptedRand(-4);
  // A negative draw must give the first message. A plain remainder would not do: -4 % 3 is -1 in
  // C++, an index before the list, and taking the absolute value first would give message 1.
  EXPECT_EQ(PickRandomMessage(messages).Get(), messages[0].Get());
  platform::ClearScriptedRand();
}

}  // namespace
