/*
 * Drives the step machine and the three game modes by hand, without a frame loop. A test sets
 * requestedStep in the shared settings and calls RunRequestedStep; the mode then asks SceneMng for
 * a scene and names the following step in nextStep, and the tests read both back. The deployment
 * tests call the modes on a two-hex map and watch the operation and the units. Settings, scenes
 * and operation are singletons, so the fixtures put them back to an idle state after each test.
 */
#include "flow/game_mode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/message_mng.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/save_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "support/battle_field.h"
#include "support/battle_reset.h"
#include "support/headless.h"
#include "ui/window_mng.h"

namespace {

// Serves as the current scene, so a step has something to leave and entering it has no effect.
class QuietScene : public SceneClass {
 public:
  void Enter() override {}
};

struct NoScene {};  // the step asks for no scene

class StepMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    vhtest::ResetBattle();
    scenes->currentScene.Reset(new QuietScene);
    // Next equal to current means that no scene has been asked for; AskedScene relies on this.
    scenes->nextScene = scenes->currentScene.Get();
    // The turn-file steps write their files and setting.ini into an empty
    // folder of their own.
    char pattern[] = "/tmp/vh_steps_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    oldBase = baseDirectory;
    baseDirectory = pattern;
  }
  void TearDown() override {
    // The name is copied before baseDirectory is restored, since the folder to delete is known
    // from there alone.
    const std::string folder = baseDirectory;
    baseDirectory = oldBase;
    EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    WindowMng::GetInstance()->ClearWindows();
    ProgressMng::GetInstance()->mainQueue.clear();
    settings->gameMode.Reset();
    settings->currentStep = settings->requestedStep = settings->nextStep = 0;
    scenes->RequestScene(new QuietScene);
    scenes->currentScene.Reset();
    scenes->nextScene = nullptr;
    vhtest::ResetBattle();
  }
  // Requests `step` from another current step and runs the end of frame.
  void Run(int step) {
    // No table here requests -5, so the request differs from the current step and is not skipped
    // as already running.
    settings->currentStep = -5;
    settings->requestedStep = step;
    scenes->nextScene = scenes->currentScene.Get();
    RunRequestedStep(settings);
    // A battle turn's file is written in the loader's frames.
    if (SaveMng::GetInstance()->file != nullptr) {
      LoadingMng* loader = LoadingMng::GetInstance();
      // The limit keeps a write that never finishes from hanging the test run.
      for (int i = 0; i < 100000 && IsLoadPending(); ++i) loader->Update();
      loader->jobs.clear();
    }
  }
  std::type_index AskedScene() const {
    if (scenes->nextScene == scenes->currentScene.Get()) return typeid(NoScene);
    // SceneClass is polymorphic, so typeid on the dereferenced pointer gives the class of the
    // actual scene and not SceneClass.
    return typeid(*scenes->nextScene);
  }

  GameSettingMng* settings = GameSettingMng::GetInstance();
  SceneMng* scenes = SceneMng::GetInstance();
  std::string oldBase;
};

struct StepCase {
  int step;
  std::type_index scene;
  int next;  // kStepUnchanged: nextStep keeps the marker value
};

// A value no row expects a step to set; finding it in nextStep afterwards shows that the step did
// not write there.
constexpr int kMarker = 777;

TEST_F(StepMachine, StoryStepsAskForTheirScenesAndNameTheFollowingStep) {
  // Covers the start, the middle and the end of the story. A battle step such as 4 or 10 names no
  // following step, while the message step 7 asks for no scene and names 8.
  const std::vector<StepCase> cases = {
      {1, typeid(EventSceneClass), 2},
      {2, typeid(PreSettingSceneClass), 4},
      {4, typeid(TacticsSceneClass), kMarker},
      {6, typeid(NoScene), kMarker},
      {7, typeid(NoScene), 8},
      {8, typeid(EventSceneClass), 9},
      {9, typeid(FormationSceneClass), 10},
      {10, typeid(TacticsSceneClass), kMarker},
      {44, typeid(EventSceneClass), 45},
      {45, typeid(EventSceneClass), 46},
      {46, typeid(FormationSceneClass), 47},
      {56, typeid(TacticsSceneClass), kMarker},
      {57, typeid(NoScene), 58},
      {58, typeid(EndingSceneClass), 59},
      {59, typeid(EventSceneClass), kTitleStep},
      {kTitleStep, typeid(TitleSceneClass), kMarker},
  };
  for (const StepCase& c : cases) {
    settings->gameMode.Reset(new StoryMode);
    // Has to come after the new mode is installed, because a new mode leaves 1 in nextStep and
    // would wipe out the marker.
    settings->nextStep = kMarker;
    Run(c.step);
    EXPECT_EQ(settings->currentStep, c.step);
    EXPECT_EQ(AskedScene(), c.scene) << "step " << c.step;
    // A message step over an empty table finishes at once and asks for the
    // following step; every other step leaves the request alone.
    if (c.scene == std::type_index(typeid(NoScene)) && c.step != 6) {
      EXPECT_EQ(settings->requestedStep, c.next) << "step " << c.step;
    }
    EXPECT_EQ(settings->nextStep, c.next) << "step " << c.step;
    WindowMng::GetInstance()->ClearWindows();
  }
}

TEST_F(StepMachine, SingleAndPlayByMailStepsAskForTheirScenes) {
  struct ModeCase {
    // The value GetKind gives for a single battle is 3; 2 selects play by mail here.
    int kind;
    StepCase step;
  };
  const std::vector<ModeCase> cases = {
      {3, {1, typeid(SingleSettingSceneClass), 2}},
      {3, {2, typeid(FormationSceneClass), 3}},
      {3, {3, typeid(TacticsSceneClass), kMarker}},
      {3, {kTitleStep, typeid(TitleSceneClass), kMarker}},
      {2, {1, typeid(PBEMSettingSceneClass), 2}},
      {2, {2, typeid(FormationSceneClass), 3}},
      {2, {3, typeid(EventSceneClass), kTitleStep}},
      {2, {4, typeid(FormationSceneClass), 5}},
      {2, {5, typeid(TacticsSceneClass), 65}},
      {2, {6, typeid(TacticsSceneClass), 7}},
      {2, {7, typeid(EventSceneClass), kTitleStep}},
      {2, {65, typeid(EventSceneClass), kTitleStep}},
      {2, {kTitleStep, typeid(TitleSceneClass), kMarker}},
  };
  for (const ModeCase& c : cases) {
    // Both arms are cast to GameMode*, because pointers to two different derived classes have no
    // common type for the conditional.
    settings->gameMode.Reset(c.kind == 3 ? static_cast<GameMode*>(new SingleMode)
                                         : static_cast<GameMode*>(new PBEMMode));
    settings->nextStep = kMarker;
    Run(c.step.step);
    EXPECT_EQ(AskedScene(), c.step.scene) << "mode " << c.kind << " step " << c.step.step;
    EXPECT_EQ(settings->nextStep, c.step.next) << "mode " << c.kind << " step " << c.step.step;
  }
}

TEST_F(StepMachine, TheBattleStepInstallsTheOperationScript) {
  settings->gameMode.Reset(new StoryMode);
  Run(14);
  ASSERT_TRUE(OperationMng::GetInstance()->operation);
  // Step 14 of the story leads to operation 3, while the single battle uses 15 at its step 3: the
  // script depends on the mode as well as on the step.
  EXPECT_EQ(OperationMng::GetInstance()->operation->operationNumber, 3);
  settings->gameMode.Reset(new SingleMode);
  Run(3);
  EXPECT_EQ(OperationMng::GetInstance()->operation->operationNumber, 15);
}

TEST_F(StepMachine, ANewModeStartsAtStepOne) {
  // The three modes are built before the first pass, and the settings take ownership of each in
  // turn, so none is deleted here.
  for (GameMode* mode :
       {static_cast<GameMode*>(new StoryMode), static_cast<GameMode*>(new PBEMMode),
        static_cast<GameMode*>(new SingleMode)}) {
    settings->gameMode.Reset(mode);
    EXPECT_EQ(settings->nextStep, 1);
  }
  EXPECT_EQ(settings->gameMode->GetKind(), 3);
}

TEST_F(StepMachine, TheStepAlreadyRunningRunsNothing) {
  settings->gameMode.Reset(new StoryMode);
  // Step 8 would ask for the event scene and name step 9, so an unchanged scene and marker prove
  // that it did not run again.
  settings->currentStep = settings->requestedStep = 8;
  settings->nextStep = kMarker;
  RunRequestedStep(settings);
  EXPECT_EQ(AskedScene(), std::type_index(typeid(NoScene)));
  EXPECT_EQ(settings->nextStep, kMarker);
}

TEST_F(StepMachine, RequestsOutsideTheModeOrWithoutModeOrSceneAreRefused) {
  struct Case {
    int kind;  // -1: no mode
    int step;
    // False removes the current scene. That row requests step 1, which the story does have, so the
    // missing scene alone can be the reason for the refusal.
    bool scene;
  } cases[] = {
      {-1, 1, true}, {0, 3, true}, {0, 5, true},  {0, 60, true},
      {3, 4, true},  {2, 8, true}, {0, 1, false},
  };
  for (const Case& c : cases) {
    if (c.kind == -1) settings->gameMode.Reset();
    if (c.kind == 0) settings->gameMode.Reset(new StoryMode);
    if (c.kind == 2) settings->gameMode.Reset(new PBEMMode);
    if (c.kind == 3) settings->gameMode.Reset(new SingleMode);
    // A second holder keeps the scene alive while a row drops it, so the same object can be put
    // back at the end of the pass.
    sp<SceneClass> held = scenes->currentScene;
    if (!c.scene) scenes->currentScene.Reset();
    settings->nextStep = kMarker;
    // Differs from each step requested in the table, so a refusal cannot be mistaken for a step
    // already running.
    settings->currentStep = 2;
    settings->requestedStep = c.step;
    scenes->nextScene = scenes->currentScene.Get();
    RunRequestedStep(settings);
    EXPECT_EQ(settings->currentStep, 2) << c.kind << " " << c.step;
    EXPECT_EQ(settings->requestedStep, 2) << "the request is forgotten";
    EXPECT_EQ(settings->nextStep, kMarker);
    EXPECT_EQ(scenes->nextScene, scenes->currentScene.Get());
    scenes->currentScene = held;
  }
}

TEST(BriefingFiles, OnlyTheFormationStepsOfTheStoryHaveOne) {
  // From step 9 to 41 the briefings are four steps apart: 41 is eight battles after operation 2,
  // hence operation 10. Step 45 is an additional event, so the briefing of operation 11 is at 46
  // and not at 45.
  const struct {
    int step;
    const char* file;
  } cases[] = {{9, "operation02.csv"},
               {13, "operation03.csv"},
               {41, "operation10.csv"},
               {46, "operation11.csv"},
               {55, "operation13.csv"},
               {3, ""},
               {45, ""},
               {10, ""}};
  for (const auto& c : cases) EXPECT_EQ(GetBriefingFileForStep(c.step), c.file) << c.step;
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->currentStep = 9;
  settings->gameMode.Reset(new SingleMode);
  // The step is still 9; it is the mode that decides, and a single battle has no briefing file.
  EXPECT_EQ(GetFormationBriefingFile(), "");
  settings->gameMode.Reset(new StoryMode);
  EXPECT_EQ(GetFormationBriefingFile(), "operation02.csv");
  // No fixture cleans up after this test, so it returns the shared settings to no mode and step 0
  // itself.
  settings->gameMode.Reset();
  settings->currentStep = settings->requestedStep = settings->nextStep = 0;
}

}  // namespace

namespace {

// Two hexes: column 0 belongs to side 0's deployment area, column 1 to side 1's.
class Deployment : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    vhtest::ResetBattle();
    MapChipMng* map = MapChipMng::GetInstance();
    map->columns = 2;
    map->rows = 1;
    for (int x = 0; x < 2; ++x) {
      sp<MapChip> hex(new MapChip);
      hex->column = x;
      // The owner equals the column, so a unit is inside its own area exactly when its side and
      // column match.
      hex->owner = x;
      map->grid[HexIndex(x, 0)] = hex;
    }
    OperationMng* operation = OperationMng::GetInstance();
    operation->Reset();
    operation->phaseLimit = 9;
    operation->deploying = 1;
  }
  void TearDown() override {
    GameSettingMng* settings = GameSettingMng::GetInstance();
    settings->gameMode.Reset();
    settings->currentStep = settings->requestedStep = settings->nextStep = 0;
    ProgressMng::GetInstance()->mainQueue.clear();
    vhtest::ResetBattle();
  }
  Unit* Place(int side, int column) { return vhtest::PlacePlainUnit(side, column); }
};

TEST_F(Deployment, OnlyUndeployedUnitsOutsideTheirSidesHexesMakeItInvalid) {
  StoryMode story;
  PBEMMode mail;
  EXPECT_TRUE(story.IsDeploymentValid(0));  // no units at all
  // A unit of side 0 on the hex of side 1, not yet deployed: both modes must refuse it.
  Unit* blue = Place(0, 1);
  EXPECT_FALSE(story.IsDeploymentValid(0));
  EXPECT_FALSE(mail.IsDeploymentValid(0));
  blue->deployed = 1;  // placed by the scenario: it stays where it is
  EXPECT_TRUE(story.IsDeploymentValid(0));
  // The same fault for side 1. The deployed blue unit on the wrong hex no longer counts, so the
  // answers below depend on this unit alone.
  Place(1, 0);
  EXPECT_TRUE(story.IsDeploymentValid(1)) << "the story checks side 0 only";
  EXPECT_FALSE(mail.IsDeploymentValid(1));
  EXPECT_FALSE(mail.IsDeploymentValid(2)) << "any other side is side 1";
}

TEST_F(Deployment, StoryEndsItForSideZeroOnlyAndStartsPhaseOne) {
  GameSettingMng::GetInstance()->gameMode.Reset(new StoryMode);
  Unit* blue = Place(0, 0);
  Unit* red = Place(1, 1);
  OperationMng* operation = OperationMng::GetInstance();
  // Side 1 goes first to show that its call changes nothing; the phase must still be 0 when side 0
  // ends the deployment.
  GameSettingMng::GetInstance()->gameMode->FinishDeployment(1);
  EXPECT_EQ(operation->deploying, 1);
  EXPECT_EQ(operation->phase, 0);
  GameSettingMng::GetInstance()->gameMode->FinishDeployment(0);
  EXPECT_EQ(operation->deploying, 0);
  EXPECT_EQ(operation->phase, 1);
  EXPECT_EQ(operation->sideToMove, 0);
  EXPECT_EQ(blue->deployed, 1);
  EXPECT_EQ(red->deployed, 1);
}

TEST_F(Deployment, PlayByMailSideOneOnlyHandsOverSideZeroMarksBoth) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->gameMode.Reset(new PBEMMode);
  settings->currentStep = settings->requestedStep = 5;
  // The step to be requested when side 1 is done: handing over copies it into requestedStep and
  // leaves deployment and phase as they were.
  settings->nextStep = 65;
  Unit* red = Place(1, 1);
  OperationMng* operation = OperationMng::GetInstance();
  settings->gameMode->FinishDeployment(1);
  EXPECT_EQ(settings->requestedStep, 65);
  EXPECT_EQ(operation->deploying, 1);
  EXPECT_EQ(operation->phase, 0);
  EXPECT_EQ(red->deployed, 0);
  // Puts the request back and names a different following step, so a hand-over by side 0 would
  // show as 7 in requestedStep.
  settings->requestedStep = 5;
  settings->nextStep = 7;
  settings->gameMode->FinishDeployment(0);
  EXPECT_EQ(operation->phase, 1);
  EXPECT_EQ(operation->deploying, 0);
  // Side 0 ends the deployment for both sides, so the red unit that its own side's call left
  // unmarked is marked now.
  EXPECT_EQ(red->deployed, 1);
  EXPECT_EQ(settings->requestedStep, 5) << "no turn file while the deployment ends";
}

TEST(ComputerOpponent, PlaysInTheStoryAndTheSingleBattleOnly) {
  StoryMode story;
  SingleMode single;
  PBEMMode mail;
  EXPECT_TRUE(story.HasComputerOpponent());
  EXPECT_TRUE(single.HasComputerOpponent());
  EXPECT_FALSE(mail.HasComputerOpponent());
  // Making a mode changes nextStep in the shared settings even when the mode is never installed,
  // so it is set back for later tests.
  GameSettingMng::GetInstance()->nextStep = 0;
}

}  // namespace

// The first battle of a story goes in with the nation's starting army and
// rights alone, its cost taken from the points.
TEST_F(StepMachine, TheFirstStoryBattleTakesTheStartingArmy) {
  PlayerMng::GetInstance()->nation = 0;
  FormationMng* army = FormationMng::GetInstance();
  // Neither 7 for a right nor -1 for the points can come from a starting army, so values left over
  // from before would be noticed.
  for (int& right : army->rights) right = 7;
  army->remainingPoints = -1;
  settings->gameMode.Reset(new StoryMode);
  Run(4);
  EXPECT_EQ(army->rights[0], 0);
  EXPECT_EQ(army->rights[1], 1);
  EXPECT_EQ(army->remainingPoints,
            PlayerMng::GetInstance()->formationPoints - army->GetSpentPoints());
  WindowMng::GetInstance()->ClearWindows();
}
