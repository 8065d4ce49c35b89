#include "flow/game_mode.h"

#include <cstdio>

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/game_setting_mng.h"
#include "flow/formation_mng.h"
#include "flow/message_mng.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/replay_mng.h"
#include "flow/save_mng.h"
#include "flow/scenario_selection.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "media/graph_mng.h"
#include "media/sound_mng.h"
#include "ui/unit_information.h"
#include "ui/window_mng.h"

namespace {

enum class Act {
  Event,          // event scene: picture, table, music
  PreSetting,     // the story's start settings
  FirstBattle,    // the default army, then a battle step
  Battle,         // battle scene, script, scenario map
  ArmyMusic,      // side 0's army music after the opening messages
  Message,        // message table over the battle, no scene change
  Formation,      // formation scene
  Ending,         // credits
  Title,          // title scene
  PBEMSetting,    // play-by-e-mail set-up
  SingleSetting,  // single-battle set-up
  FormationTurn,  // the first player's army into a turn file, then an event scene
  ResumeBattle,   // battle scene and script of a loaded turn, no map opened
  BattleTurn,     // the phase into a turn file, then an event scene
};

enum class Folder { Story, PBEM, Single };

struct Step {
  int step;
  Act act;
  int next;
  int picture = kNoPicture;
  const char* table = nullptr;
  const char* music = nullptr;
  int operation = 0;
  const char* scenario = nullptr;  // null: the one the set-up screen chose
  Folder folder = Folder::Story;
  int retryStep = 0;  // a turn file's step: where a failed write returns to
};

constexpr const char* kSetteiMusic = "k_settei_+384873.ogg";
constexpr const char* kLoadingMusic = "k_loading_+2490353.ogg";
constexpr const char* kKaidanMusic = "k_kaidan_+391999.ogg";
constexpr const char* kIntervalMusic = "k_interval_+395664.ogg";
constexpr int kPBEMOperation = 14;
constexpr int kSingleOperation = 15;

constexpr Step EventStep(int step, int picture, const char* table, const char* music, int next) {
  return {step, Act::Event, next, picture, table, music};
}
constexpr Step BattleStep(int step, int operation, const char* scenario) {
  return {step, Act::Battle, kStepUnchanged, kNoPicture, nullptr, nullptr, operation, scenario};
}
constexpr Step MessageStep(int step, const char* table, int next) {
  return {step, Act::Message, next, kNoPicture, table};
}
constexpr Step FormationStep(int step, int next) {
  return {step, Act::Formation, next};
}
// Writes a turn file, then the closing messages and the title. `retry` is the
// step before it, whose command asks for it again.
constexpr Step TurnStep(int step, Act act, int retry) {
  Step turn{step, act, kTitleStep, 2, "pbemsave.csv", kSetteiMusic};
  turn.retryStep = retry;
  return turn;
}

constexpr Step kStorySteps[] = {
    EventStep(1, 2, "presettingscene.csv", kSetteiMusic, 2),
    {2, Act::PreSetting, 4},
    {4, Act::FirstBattle, kStepUnchanged, kNoPicture, nullptr, nullptr, 1, "S01.sce"},
    {6, Act::ArmyMusic, kStepUnchanged},
    MessageStep(7, "operation01B.csv", 8),
    EventStep(8, 3, "scenario01.csv", kLoadingMusic, 9),
    FormationStep(9, 10),
    BattleStep(10, 2, "S02.sce"),
    MessageStep(11, "operation02B.csv", 12),
    EventStep(12, 3, "scenario02.csv", kLoadingMusic, 13),
    FormationStep(13, 14),
    BattleStep(14, 3, "S03.sce"),
    MessageStep(15, "operation03B.csv", 16),
    EventStep(16, 3, "scenario03.csv", kLoadingMusic, 17),
    FormationStep(17, 18),
    BattleStep(18, 4, "S04.sce"),
    MessageStep(19, "operation04B.csv", 20),
    EventStep(20, 3, "scenario04.csv", kLoadingMusic, 21),
    FormationStep(21, 22),
    BattleStep(22, 5, "S05.sce"),
    MessageStep(23, "operation05B.csv", 24),
    EventStep(24, 3, "scenario05.csv", kLoadingMusic, 25),
    FormationStep(25, 26),
    BattleStep(26, 6, "S06.sce"),
    MessageStep(27, "operation06B.csv", 28),
    EventStep(28, 8, "scenario06.csv", kLoadingMusic, 29),
    FormationStep(29, 30),
    BattleStep(30, 7, "S07.sce"),
    MessageStep(31, "operation07B.csv", 32),
    EventStep(32, 8, "scenario07.csv", kLoadingMusic, 33),
    FormationStep(33, 34),
    BattleStep(34, 8, "S08.sce"),
    MessageStep(35, "operation08B.csv", 36),
    EventStep(36, 9, "scenario08.csv", kKaidanMusic, 37),
    FormationStep(37, 38),
    BattleStep(38, 9, "S09.sce"),
    MessageStep(39, "operation09B.csv", 40),
    EventStep(40, 8, "scenario09.csv", kLoadingMusic, 41),
    FormationStep(41, 42),
    BattleStep(42, 10, "S10.sce"),
    MessageStep(43, "operation10B.csv", 44),
    EventStep(44, 7, "scenario10.csv", kLoadingMusic, 45),
    EventStep(45, 5, "scenario10B.csv", kIntervalMusic, 46),
    FormationStep(46, 47),
    BattleStep(47, 11, "S11.sce"),
    MessageStep(48, "operation11B.csv", 49),
    EventStep(49, 10, "scenario11.csv", kLoadingMusic, 50),
    EventStep(50, 6, "scenario11B.csv", kKaidanMusic, 51),
    FormationStep(51, 52),
    BattleStep(52, 12, "S12.sce"),
    MessageStep(53, "operation12B.csv", 54),
    EventStep(54, 6, "scenario12.csv", kKaidanMusic, 55),
    FormationStep(55, 56),
    BattleStep(56, 13, "S13.sce"),
    MessageStep(57, "operation13B.csv", 58),
    {58, Act::Ending, 59},
    EventStep(59, 4, "scenario13.csv", nullptr, kTitleStep),
    {kTitleStep, Act::Title, kStepUnchanged},
};

constexpr Step kPBEMSteps[] = {
    {1, Act::PBEMSetting, 2, kNoPicture, nullptr, kSetteiMusic},
    FormationStep(2, 3),
    TurnStep(3, Act::FormationTurn, 2),
    FormationStep(4, 5),
    {5, Act::Battle, 65, kNoPicture, nullptr, nullptr, kPBEMOperation, nullptr, Folder::PBEM},
    {6, Act::ResumeBattle, 7, kNoPicture, nullptr, nullptr, kPBEMOperation},
    TurnStep(7, Act::BattleTurn, 6),
    TurnStep(65, Act::BattleTurn, 5),
    {kTitleStep, Act::Title, kStepUnchanged},
};

constexpr Step kSingleSteps[] = {
    {1, Act::SingleSetting, 2, kNoPicture, nullptr, kSetteiMusic},
    FormationStep(2, 3),
    {3, Act::Battle, kStepUnchanged, kNoPicture, nullptr, nullptr, kSingleOperation, nullptr,
     Folder::Single},
    {kTitleStep, Act::Title, kStepUnchanged},
};

template <size_t N>
const Step* FindStep(const Step (&steps)[N], int step) {
  for (const Step& entry : steps) {
    if (entry.step == step) return &entry;
  }
  return nullptr;
}

int Music(const char* file) {
  return file == nullptr ? 0 : SoundMng::GetInstance()->FindSound(file);
}

void ShowEvent(const Step& step) {
  MessageMng::GetInstance()->LoadMessages(step.table);
  SceneMng::GetInstance()->RequestScene(new EventSceneClass(step.picture, Music(step.music)));
}

// The battle scene and the operation script; the script resets the units,
// the operation and sight for the new battle.
void StartBattleScene(int operation) {
  SceneMng::GetInstance()->RequestScene(new TacticsSceneClass);
  OperationMng::GetInstance()->operation = CreateOperationClass(operation);
}

void OpenBattleMap(const Step& step) {
  StartBattleScene(step.operation);
  const std::string chosen = ScenarioSelection::GetInstance()->scenarioName;
  const char* name = step.scenario != nullptr ? step.scenario : chosen.c_str();
  MapChipMng* map = MapChipMng::GetInstance();
  switch (step.folder) {
    case Folder::Story:
      map->OpenStoryScenario(name);
      break;
    case Folder::PBEM:
      map->OpenPBEMScenario(name);
      break;
    case Folder::Single:
      map->OpenSingleScenario(name);
      break;
  }
  if (!map->GetLastError().empty()) {
    std::fprintf(stderr, "vornhale: %s\n", platform::SjisToUtf8(map->GetLastError()).c_str());
  }
}

void ReturnToStep(int step, int next) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->currentStep = step;
  settings->requestedStep = step;
  settings->nextStep = next;
}

bool IsTurnAct(Act act) {
  return act == Act::FormationTurn || act == Act::BattleTurn;
}

// The step goes on only once its turn file is on disk. A write that failed
// returns to the step before, where the same command writes it again.
void FinishTurnStep(const Step& step, bool written) {
  if (!written) {
    ReturnToStep(step.retryStep, step.step);
    return;
  }
  GameSettingMng::GetInstance()->nextStep = step.next;
  ShowEvent(step);
}

void Run(const Step& step) {
  // Named first: a message table that is empty or missing ends at once and
  // asks for the following step while its window is being built.
  if (step.next != kStepUnchanged && !IsTurnAct(step.act)) {
    GameSettingMng::GetInstance()->nextStep = step.next;
  }
  SceneMng* scenes = SceneMng::GetInstance();
  switch (step.act) {
    case Act::Event:
      ShowEvent(step);
      break;
    case Act::PreSetting:
      scenes->RequestScene(new PreSettingSceneClass);
      break;
    case Act::FirstBattle: {
      FormationMng* army = FormationMng::GetInstance();
      army->SetDefaultFormations();
      army->UpdatePoints();
      OpenBattleMap(step);
      break;
    }
    case Act::Battle:
      OpenBattleMap(step);
      break;
    case Act::ArmyMusic: {
      // Only over a running battle: its script has chosen the armies' music.
      OperationMng* operation = OperationMng::GetInstance();
      if (operation->operation) SoundMng::GetInstance()->PlayBGM(operation->armyBGM[0]);
      break;
    }
    case Act::Message:
      MessageMng::GetInstance()->LoadMessages(step.table);
      WindowMng::GetInstance()->CreateMessageWindow(kNoPicture);
      break;
    case Act::Formation:
      scenes->RequestScene(new FormationSceneClass);
      break;
    case Act::Ending:
      scenes->RequestScene(new EndingSceneClass);
      break;
    case Act::Title:
      scenes->RequestScene(new TitleSceneClass);
      break;
    case Act::PBEMSetting:
      scenes->RequestScene(new PBEMSettingSceneClass(Music(step.music)));
      break;
    case Act::SingleSetting:
      scenes->RequestScene(new SingleSettingSceneClass(Music(step.music)));
      break;
    case Act::FormationTurn: {
      ScenarioSelection* selection = ScenarioSelection::GetInstance();
      selection->TakeFormations();
      const bool written = SaveMng::GetInstance()->WritePBEMFormationTurn();
      // Not sent: the formation screen stays with its army, to send again.
      if (!written) selection->ReturnFormations();
      FinishTurnStep(step, written);
      break;
    }
    case Act::ResumeBattle:
      StartBattleScene(step.operation);
      break;
    case Act::BattleTurn:
      // The last phase writes the finished battle, so that the other player
      // sees the result too; that player's finish ends the game.
      if (OperationMng::GetInstance()->resultReceived != 0) {
        GameSettingMng::GetInstance()->nextStep = step.next;
        GameSettingMng::GetInstance()->requestedStep = kTitleStep;
      } else {
        // The battle goes to disk over the coming frames.
        SaveMng::GetInstance()->WritePBEMBattleTurn(
            [step](bool written) { FinishTurnStep(step, written); });
      }
      break;
  }
}

template <size_t N>
void RunStep(const Step (&steps)[N]) {
  if (const Step* step = FindStep(steps, GameSettingMng::GetInstance()->currentStep)) Run(*step);
}

template <size_t N>
bool Holds(const Step (&steps)[N], int step) {
  return FindStep(steps, step) != nullptr;
}

void StartMode(GameMode* mode, int kind) {
  mode->kind = kind;
  GameSettingMng::GetInstance()->nextStep = 1;
}

// No unit of the side that is still to be deployed stands outside the
// side's own deployment hexes.
bool DeployedInOwnArea(int side) {
  for (const sp<Unit>& unit : UnitMng::GetInstance()->OnMapList(side)) {
    if (!unit || unit->deployed != 0) continue;
    if (unit->hex != nullptr && unit->hex->owner != side) return false;
  }
  return true;
}

void RefreshAfterDeployment() {
  RebuildGeneralIcons();
  WindowMng::GetInstance()->ClearHover();
  UnitMng::GetInstance()->FinishDeployment();
}

// Story and single battle: side 0 ends the deployment and plays phase 1.
void FinishComputerGameDeployment(int side) {
  if (side != 0) return;
  OperationMng* operation = OperationMng::GetInstance();
  operation->deploying = 0;
  operation->NextPhase();
  RefreshAfterDeployment();
}

}  // namespace

GameMode::~GameMode() = default;
void GameMode::Progress() {}
bool GameMode::HasComputerOpponent() {
  return false;
}
bool GameMode::IsDeploymentValid(int) {
  return false;
}
void GameMode::FinishDeployment(int) {}
bool GameMode::HasStep(int) const {
  return false;
}
const char* GameMode::GetName() const {
  return "game";
}

StoryMode::StoryMode() {
  StartMode(this, 0);
}
void StoryMode::Progress() {
  RunStep(kStorySteps);
}
bool StoryMode::HasStep(int step) const {
  return Holds(kStorySteps, step);
}
bool StoryMode::IsDeploymentValid(int) {
  return DeployedInOwnArea(0);
}
void StoryMode::FinishDeployment(int side) {
  FinishComputerGameDeployment(side);
}

PBEMMode::PBEMMode() {
  StartMode(this, 2);
}
void PBEMMode::Progress() {
  RunStep(kPBEMSteps);
}
bool PBEMMode::HasStep(int step) const {
  return Holds(kPBEMSteps, step);
}
bool PBEMMode::IsDeploymentValid(int side) {
  return DeployedInOwnArea(side == 0 ? 0 : 1);
}
void PBEMMode::FinishDeployment(int side) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  if (side != 0) {
    // Side 1 only hands over: its turn file is written with the deployment
    // still open, and side 0's end of deployment marks both sides.
    settings->requestedStep = settings->nextStep;
    return;
  }
  OperationMng* operation = OperationMng::GetInstance();
  // Still deploying while the phase changes, so no turn file is written.
  operation->NextPhase();
  operation->deploying = 0;
  RefreshAfterDeployment();
  ReplayMng::GetInstance()->SnapshotUnits();
  ReplayMng::GetInstance()->SnapshotChips();
}

SingleMode::SingleMode() {
  StartMode(this, 3);
}
void SingleMode::Progress() {
  RunStep(kSingleSteps);
}
bool SingleMode::HasStep(int step) const {
  return Holds(kSingleSteps, step);
}
bool SingleMode::IsDeploymentValid(int) {
  return DeployedInOwnArea(0);
}
void SingleMode::FinishDeployment(int side) {
  FinishComputerGameDeployment(side);
}

void RunRequestedStep(GameSettingMng* settings) {
  const int step = settings->requestedStep;
  if (step == settings->currentStep) return;
  sp<GameMode> mode = settings->GetGameMode();
  const char* refusal = nullptr;
  if (!mode) {
    refusal = "no game mode is running";
  } else if (!SceneMng::GetInstance()->currentScene) {
    refusal = "no scene is on screen yet";
  } else if (!mode->HasStep(step)) {
    refusal = "it is not a step of this mode";
  }
  if (refusal != nullptr) {
    std::fprintf(stderr, "vornhale: step %d of the %s refused: %s\n", step,
                 mode ? mode->GetName() : "game", refusal);
    settings->requestedStep = settings->currentStep;
    return;
  }
  settings->currentStep = step;
  mode->Progress();
}
