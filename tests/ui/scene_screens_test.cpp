// Scene switching and fades, the title, pre-setting and ending screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/player_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "ui/option_objects.h"
#include "ui/point_objects.h"
#include "ui/popup_windows.h"
#include "ui/scene_windows.h"
#include "ui/text_objects.h"
#include "ui/window.h"
#include "ui/window_mng.h"
#include "ui_fixture.h"

namespace {

// Counts its entries and builds no screen, so the fade logic can be watched without windows. The
// count also shows a scene entered twice.
class QuietScene : public SceneClass {
 public:
  void Enter() override { ++entered; }
  int entered = 0;
};

// Still an EndingSceneClass, which gets it the long fade, but the empty Enter neither builds the
// credits nor writes the mark file.
class QuietEnding : public EndingSceneClass {
 public:
  void Enter() override {}
};

// Drives the shared SceneMng frame by frame. Each test begins with `first` on screen, the counter
// at 0 and no ending image held. The counter climbs from 1 while the old scene fades out and runs
// from -30 up to 0 while the new one fades in.
class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::StartUi();
    first = new QuietScene;
    scenes->RequestScene(first);
    scenes->currentScene.Reset();
    // Switch at once into an idle state with `first` on screen.
    scenes->fadeCounter = kSceneFadeOutFrames - 1;
    // A held ending image blocks switching, so it has to be cleared before the Update below.
    scenes->endingImage = -1;
    scenes->Update();
    // The switch leaves the counter at the start of a fade-in; zero skips those frames.
    scenes->fadeCounter = 0;
    ASSERT_EQ(scenes->currentScene.Get(), first);
  }
  void TearDown() override {
    scenes->endingImage = -1;
    scenes->fadeCounter = 0;
    // Makes the requested scene equal to the current one, which means no switch is pending for the
    // next test.
    scenes->nextScene = scenes->currentScene.Get();
    WindowMng::GetInstance()->ClearWindows();
    ProgressMng::GetInstance()->mainQueue.clear();
  }
  // Counter after each of `frames` updates.
  std::vector<int> Run(int frames) {
    // Index 0 is the counter after the first update, so the thirtieth frame is found at index 29.
    std::vector<int> counters;
    for (int i = 0; i < frames; ++i) {
      scenes->Update();
      counters.push_back(scenes->fadeCounter);
    }
    return counters;
  }

  SceneMng* scenes = SceneMng::GetInstance();
  QuietScene* first = nullptr;
};

// The frames chosen lie on both sides of each turn: 29 is followed by -30 because the thirtieth
// update swaps the scenes, and the fade-in ends at 0 on the sixtieth. One more update stays at 0,
// as no request is left.
TEST_F(Scenes, ASwitchFadesOutThirtyFramesThenInThirty) {
  auto* second = new QuietScene;
  scenes->RequestScene(second);
  const std::vector<int> counters = Run(61);
  struct {
    int frame;
    int counter;
  } expected[] = {{0, 1}, {1, 2}, {28, 29}, {29, -30}, {30, -29}, {58, -1}, {59, 0}, {60, 0}};
  for (const auto& e : expected) EXPECT_EQ(counters[e.frame], e.counter) << "frame " << e.frame;
  EXPECT_EQ(scenes->currentScene.Get(), second);
  // Exactly one: the fade-in frames after the switch must not enter the scene again.
  EXPECT_EQ(second->entered, 1);
}

// After 29 updates the counter is 29 and the old scene is still shown; the next update does the
// swap and the entering together.
TEST_F(Scenes, TheSceneIsEnteredOnlyAtTheThirtiethFrame) {
  auto* second = new QuietScene;
  scenes->RequestScene(second);
  Run(29);
  EXPECT_EQ(scenes->currentScene.Get(), first);
  EXPECT_EQ(second->entered, 0);
  Run(1);
  EXPECT_EQ(scenes->currentScene.Get(), second);
}

// A request does not interrupt a fade-in. From -25, 24 updates lead to -1; the next one reaches 0
// and goes straight on to 1, so 0 itself is not seen.
TEST_F(Scenes, ARequestDuringTheFadeInWaitsForItsEnd) {
  scenes->RequestScene(new QuietScene);
  Run(35);  // fading in at -25
  auto* third = new QuietScene;
  scenes->RequestScene(third);
  const std::vector<int> counters = Run(27);
  EXPECT_EQ(counters[23], -1);
  EXPECT_EQ(counters[24], 1);  // reaching 0 starts the new fade-out at once
  EXPECT_EQ(counters[25], 2);
  // The counter stands at 3, so the switch comes on the 27th of these updates and the last one is
  // already fading in.
  Run(28);
  EXPECT_EQ(scenes->currentScene.Get(), third);
}

// The battle replaces the request that was fading out and is shown on the very next update, at
// counter 10 instead of 30. It also gets no fade-in: the counter goes directly to 0.
TEST_F(Scenes, TheBattleSceneCutsAFadeOutShort) {
  scenes->RequestScene(new QuietScene);
  Run(10);
  auto* battle = new TacticsSceneClass;
  scenes->RequestScene(battle);
  Run(1);
  EXPECT_EQ(scenes->currentScene.Get(), battle);
  EXPECT_EQ(scenes->fadeCounter, 0);
  Run(5);  // nothing more happens while the battle is on screen
  EXPECT_EQ(scenes->fadeCounter, 0);
  EXPECT_EQ(scenes->currentScene.Get(), battle);
}

// The fade-out runs to 119 and the 120th update switches, setting the counter to 0 rather than to
// a negative start. From then on endingImage holds a handle, and as long as it is not -1 no new
// fade begins.
TEST_F(Scenes, TheEndingTakesOneHundredTwentyFramesAndNoFadeIn) {
  auto* ending = new QuietEnding;
  scenes->RequestScene(ending);
  std::vector<int> counters = Run(120);
  EXPECT_NE(scenes->endingImage, -1);
  EXPECT_EQ(counters[0], 1);
  EXPECT_EQ(counters[118], 119);
  EXPECT_EQ(counters[119], 0);
  EXPECT_EQ(scenes->currentScene.Get(), ending);
  // The next scene waits until the credits hand the ending screen back.
  auto* after = new QuietScene;
  scenes->RequestScene(after);
  counters = Run(10);
  // Ten updates with a request waiting leave the counter untouched, since the image is still held.
  EXPECT_EQ(counters.back(), 0);
  EXPECT_EQ(scenes->currentScene.Get(), ending);
  scenes->endingImage = -1;
  Run(1);
  EXPECT_EQ(scenes->fadeCounter, 1);
  // One update has counted already; 29 more make the usual 30, so leaving the ending takes the
  // normal fade.
  Run(29);
  EXPECT_EQ(scenes->currentScene.Get(), after);
}

// Load reads a 32-bit scene id and requests a new scene of that kind. Ids without a scene to
// restore still count as read, so the result is true and the request stays as it was. Only a file
// too short to hold the id gives false.
TEST_F(Scenes, LoadAsksForTheScenesOfSavedFilesOnly) {
  const struct {
    int32_t id;
    const std::type_info* kind;  // null: the request is left as it was
  } cases[] = {{0, &typeid(TitleSceneClass)},
               {1, &typeid(PreSettingSceneClass)},
               {2, &typeid(TacticsSceneClass)},
               {3, &typeid(EventSceneClass)},
               {4, &typeid(FormationSceneClass)},
               {5, nullptr},
               {6, nullptr},
               {7, nullptr},
               {-1, nullptr}};
  for (const auto& c : cases) {
    // Gives each case the same starting request, so that one left unchanged can be told from one
    // made by the case before.
    scenes->nextScene = scenes->currentScene.Get();
    FILE* file = std::tmpfile();
    std::fwrite(&c.id, sizeof c.id, 1, file);
    // The stream was just written to; C requires repositioning before it may be read, and Load has
    // to start at the first byte.
    std::rewind(file);
    EXPECT_TRUE(scenes->Load(file));
    std::fclose(file);
    if (c.kind == nullptr) {
      EXPECT_EQ(scenes->nextScene, scenes->currentScene.Get()) << c.id;
    } else {
      ASSERT_NE(scenes->nextScene, nullptr);
      // Compares the exact dynamic type, so a class derived from the expected one would fail.
      EXPECT_EQ(typeid(*scenes->nextScene), *c.kind) << c.id;
    }
  }
  FILE* empty = std::tmpfile();
  EXPECT_FALSE(scenes->Load(empty));
  std::fclose(empty);
}

// The first three children are not menu entries, which is why the entries are looked up from index
// 3. Their order among the children must match their order on screen.
TEST_F(Scenes, TheTitleShowsItsFourEntriesInOrder) {
  WindowMng::GetInstance()->BuildTitleScreen();
  ASSERT_EQ(WindowMng::GetInstance()->windows.size(), 1u);
  const Window* title = WindowMng::GetInstance()->windows.front().Get();
  EXPECT_EQ(title->width, 800);
  EXPECT_EQ(title->height, 600);
  ASSERT_EQ(title->children.size(), 7u);
  const struct {
    const char* text;
    const std::type_info* kind;
    int y;
  } entries[] = {{"STORY MODE", &typeid(StartStoryModeObject), 380},
                 {"Single MODE", &typeid(StartSingleBattleObject), 415},
                 {"PBEM MODE", &typeid(StartPBEMBattleObject), 450},
                 {"LOAD GAME", &typeid(LoadGameObject), 495}};
  for (int i = 0; i < 4; ++i) {
    const Object* entry = title->children[3 + i].Get();
    EXPECT_EQ(entry->text, entries[i].text);
    EXPECT_EQ(typeid(*entry), *entries[i].kind);
    EXPECT_EQ(entry->y, entries[i].y);
    // Checks the centre, because x depends on how wide the font makes the text. The tolerance of 1
    // leaves room for rounding.
    EXPECT_NEAR(entry->x + entry->width / 2, 400, 1);
    EXPECT_EQ(entry->textColor, colorBlue);
    EXPECT_EQ(entry->hoverColor, colorYellow);
  }
  EXPECT_EQ(title->children[1]->text, "VORN");
  EXPECT_EQ(title->children[2]->text, "HALE");
}

// Classes derived from T count too. An empty child gives a null cast and is passed over.
template <class T>
int CountOf(const Window* window) {
  int count = 0;
  for (const sp<Object>& child : window->children) {
    if (dynamic_cast<T*>(child.Get()) != nullptr) ++count;
  }
  return count;
}

// Returns the first match in child order, or null. The pointer is borrowed: it is good only while
// the window keeps the child, so look it up again after a window is closed.
template <class T>
T* FirstOf(const Window* window) {
  for (const sp<Object>& child : window->children) {
    if (auto* found = dynamic_cast<T*>(child.Get())) return found;
  }
  return nullptr;
}

// Runs the scene twice, without and with the ending seen. The player is given odd values first, so
// the checks prove that Enter overwrites them: skills 0, 1 and 7 start at level 1 and the rest at
// 0.
TEST_F(Scenes, PreSettingGrantsTheStartSkillsAndOffersNationsOnlyAfterTheEnding) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  PlayerMng* player = PlayerMng::GetInstance();
  for (uint8_t seen : {0, 1}) {
    settings->endingSeen = seen;
    player->skills[5] = 3;
    player->skillPoints = 9;
    player->formationPoints = 99;
    PreSettingSceneClass scene;
    scene.Enter();
    EXPECT_EQ(scene.sceneId, kPreSettingSceneId);
    for (int skill = 0; skill < kSkillCount; ++skill) {
      const int expected = skill == 0 || skill == 1 || skill == 7 ? 1 : 0;
      EXPECT_EQ(player->skills[skill], expected) << "skill " << skill;
    }
    EXPECT_EQ(player->skillPoints, 0);
    EXPECT_EQ(player->formationPoints, 1800);
    EXPECT_EQ(player->researchPoints, 0);
    // The newest window is the last in the list, so this is the screen that Enter has just built.
    const Window* screen = WindowMng::GetInstance()->windows.back().Get();
    EXPECT_EQ(CountOf<ShowSkillPointObject>(screen), 12);
    EXPECT_EQ(CountOf<SelectNationObject>(screen), seen ? 4 : 0);
    int nationLabels = 0;
    for (const sp<Object>& child : screen->children) {
      if (child->text == "国家") ++nationLabels;
    }
    EXPECT_EQ(nationLabels, seen ? 1 : 0);

    // The reset gives the three start points back.
    FirstOf<ResetSkillPointObject>(screen)->OnLeftClick(0, 0);
    // Three skills at level 1 hand back one point each, 3 in all, although no point was free
    // before.
    EXPECT_EQ(player->skillPoints, 3);
    for (int skill = 0; skill < kSkillCount; ++skill) EXPECT_EQ(player->skills[skill], 0);
  }
  // Left at 1, this flag would make later tests show the nation choice.
  settings->endingSeen = 0;
  player->Reset();
}

// A click leads to a question only if a point is free and the level is below three. The answer
// buttons queue their effects, so a skill changes once ApplyQueue has run after the yes.
TEST_F(Scenes, RaisingASkillAsksFirstAndIsRefusedWithoutPointsOrAtLevelThree) {
  PreSettingSceneClass scene;
  scene.Enter();
  PlayerMng* player = PlayerMng::GetInstance();
  WindowMng* windows = WindowMng::GetInstance();
  const Window* screen = windows->windows.back().Get();
  ShowSkillPointObject* infantry = FirstOf<ShowSkillPointObject>(screen);
  ASSERT_EQ(infantry->value, 0);
  infantry->OnLeftClick(0, 0);  // no free point
  EXPECT_EQ(windows->confirmWindow, nullptr);
  player->skillPoints = 1;
  infantry->OnLeftClick(0, 0);
  auto* confirm = dynamic_cast<ConfirmWindow*>(windows->confirmWindow);
  ASSERT_NE(confirm, nullptr);
  ASSERT_TRUE(confirm->yesEffect);
  EXPECT_EQ(player->skills[0], 1);  // nothing before the yes
  // Leaves the queue to the button alone, so the ApplyQueue that follows runs nothing older.
  ProgressMng::GetInstance()->mainQueue.clear();
  FirstOf<NoButtonObject>(confirm)->OnLeftClick(0, 0);
  ProgressMng::ApplyQueue(ProgressMng::GetInstance()->mainQueue);
  EXPECT_EQ(windows->confirmWindow, nullptr);
  EXPECT_EQ(player->skills[0], 1);
  infantry->OnLeftClick(0, 0);
  // The earlier window was closed by the no, so the old pointer must not be used and the new
  // window is fetched.
  confirm = dynamic_cast<ConfirmWindow*>(windows->confirmWindow);
  ASSERT_NE(confirm, nullptr);
  FirstOf<YesButtonObject>(confirm)->OnLeftClick(0, 0);
  ProgressMng::ApplyQueue(ProgressMng::GetInstance()->mainQueue);
  EXPECT_EQ(windows->confirmWindow, nullptr);
  EXPECT_EQ(player->skills[0], 2);
  EXPECT_EQ(player->skillPoints, 0);
  player->skills[0] = 3;
  player->skillPoints = 5;
  // Five points are free here, so the refusal can only come from the level.
  infantry->OnLeftClick(0, 0);
  EXPECT_EQ(windows->confirmWindow, nullptr);
  player->Reset();
}

TEST_F(Scenes, PointDisplayFollowsItsBoundValue) {
  int points = 7;
  // The display keeps the address and not the value, so `points` is declared first and outlives
  // it.
  ShowRemainPointObject shown("スキルポイント", &points);
  EXPECT_EQ(shown.boundInt, &points);
  EXPECT_EQ(shown.text, "スキルポイント");
}

// The credits climb one pixel per Draw. The last line starts at 5380 and needs 5404 draws to reach
// -24; the loop makes 5403 of them and leaves it at -23, one short of the end.
TEST_F(Scenes, TheEndingAsksForTheNextStepOnTheFrameItsLastLineReachesMinus24) {
  WindowMng::GetInstance()->BuildEndingScreen();
  Window* ending = WindowMng::GetInstance()->windows.back().Get();
  ASSERT_EQ(ending->children.size(), 49u);
  EXPECT_EQ(ending->children.front()->text, "Vornhale");
  EXPECT_EQ(ending->children.front()->y, 660);
  EXPECT_EQ(ending->children[9]->y, 2560);
  EXPECT_EQ(ending->children.back()->y, 5380);
  EXPECT_EQ(ending->width, 0);  // never under the mouse
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->currentStep = settings->requestedStep = 58;
  settings->nextStep = 59;
  // Any value other than -1 will do: the end of the credits must set it back, which is what lets
  // the next scene fade in.
  scenes->endingImage = 5;  // the handle itself is not drawn here
  for (int frame = 1; frame < 5404; ++frame) ending->Draw(0, 0);
  EXPECT_EQ(settings->requestedStep, 58);
  EXPECT_NE(scenes->endingImage, -1);
  ending->Draw(0, 0);
  EXPECT_EQ(settings->requestedStep, 59);
  EXPECT_EQ(scenes->endingImage, -1);
  // Back to 58, since a second request for 59 could not be seen otherwise.
  settings->requestedStep = 58;
  ending->Draw(0, 0);
  EXPECT_EQ(settings->requestedStep, 58) << "asked once";
  settings->currentStep = settings->requestedStep = settings->nextStep = 0;
}

// The mark is an empty file that replaces an older one, and its temporary neighbour is gone after
// success. A failed write returns false with a message, and the ending scene then leaves
// endingSeen at 0.
TEST_F(Scenes, TheEndingLeavesItsMarkAndReportsAFailedWrite) {
  const std::string base = testing::TempDir() + "vh_ending_mark";
  std::filesystem::create_directories(base);
  const std::string mark = base + "/congratulation.txt";
  std::ofstream(mark) << "old";
  std::string error;
  EXPECT_TRUE(WriteEndingMark(mark, &error)) << error;
  EXPECT_EQ(std::filesystem::file_size(mark), 0u);
  EXPECT_FALSE(std::filesystem::exists(mark + ".tmp"));
  EXPECT_FALSE(WriteEndingMark(base + "/missing/congratulation.txt", &error));
  EXPECT_FALSE(error.empty());

  GameSettingMng* settings = GameSettingMng::GetInstance();
  const std::string saved = baseDirectory;
  baseDirectory = base;
  for (bool writable : {false, true}) {
    settings->endingSeen = 0;
    // Removes the mark left by the calls above or by an earlier pass, so its existence tells about
    // this pass alone.
    std::filesystem::remove(mark);
    // A folder in the temporary file's place makes the write fail.
    if (writable) {
      // The failing pass comes first and leaves an empty folder here, which has to go before the
      // write can succeed.
      std::filesystem::remove(mark + ".tmp");
    } else {
      std::filesystem::create_directories(mark + ".tmp");
    }
    EndingSceneClass scene;
    scene.Enter();
    EXPECT_EQ(settings->endingSeen, writable ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(mark), writable);
    WindowMng::GetInstance()->ClearWindows();
  }
  baseDirectory = saved;
  platform::SetCurrentDir(baseDirectory.c_str());
  settings->endingSeen = 0;
  std::filesystem::remove_all(base);
}

}  // namespace
