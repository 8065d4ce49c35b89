/*
 * Builds a small game in a temporary folder and runs the game's own save and load code on it.
 * SetUp gives the test its folder, one of the Start methods puts the singletons into a battle or a
 * formation screen, Write and Load push that state through SaveMng and LoadMng, and TearDown puts
 * the old base folder back. The state lives in process-wide singletons, so a Start method has to
 * overwrite or clear what an earlier one left. Saving and loading may queue loader jobs, which is
 * why both drain the loader before they return.
 */
#include "save_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat.h"
#include "combat/combat_mng.h"
#include "combat/log_mng.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/game_mode.h"
#include "flow/load_mng.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "flow/save_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "support/headless.h"
#include "ui/window_mng.h"

namespace vhtest {

std::vector<uint8_t> ReadHostBytes(const std::string& hostPath) {
  std::vector<uint8_t> bytes;
  FILE* in = std::fopen(hostPath.c_str(), "rb");
  if (in == nullptr) return bytes;
  uint8_t chunk[4096];
  size_t got = 0;
  // A short last chunk is kept by its real length: 10000 bytes arrive as 4096, 4096 and 1808. A
  // read error ends the loop just as the end of the file does.
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(in);
  return bytes;
}

void WriteHostBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
  FILE* out = std::fopen(hostPath.c_str(), "wb");
  // A fatal assertion leaves only this function; the calling test runs on with the failure
  // recorded.
  ASSERT_NE(out, nullptr) << hostPath;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

void DrainLoader(int frames) {
  LoadingMng* loader = LoadingMng::GetInstance();
  for (int i = 0; i < frames && IsLoadPending(); ++i) loader->Update();
  // Leftover jobs are dropped only once nothing is pending. If the frames ran out first, the queue
  // stays as it is.
  if (!IsLoadPending()) loader->jobs.clear();
}

namespace {

// Makes the scene both current and next, so no change of scene is outstanding; tests compare the
// two to see whether the game asked for another. Pass a newly created scene, since currentScene
// takes hold of it. Any scene that is not a tactics scene gets the formation id.
void SetScene(SceneClass* scene) {
  SceneMng* scenes = SceneMng::GetInstance();
  scenes->CancelRequest();
  scenes->currentScene = sp<SceneClass>(scene);
  scenes->nextScene = scene;
  scene->sceneId =
      dynamic_cast<TacticsSceneClass*>(scene) != nullptr ? kTacticsSceneId : kFormationSceneId;
}

// Knows 0, 2 and 3 only; any other value leaves the previous mode in place.
void SetMode(int modeKind) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  if (modeKind == 0) settings->gameMode.Reset(new StoryMode);
  if (modeKind == 2) settings->gameMode.Reset(new PBEMMode);
  if (modeKind == 3) settings->gameMode.Reset(new SingleMode);
}

void SetPlayers(bool pbem) {
  PlayerMng* player = PlayerMng::GetInstance();
  // Comes before the assignments, which it would otherwise wipe.
  player->Reset();
  player->nation = 1;
  player->researchPoints = 6100;
  player->skills[0] = 2;
  player->password = pbem ? std::string(80, 'a') : "";
  OpponentPlayer* opponent = OpponentPlayer::GetInstance();
  opponent->nation = 2;
  opponent->formationPoints = 4100;
  opponent->password = pbem ? "secret" : "";
}

}  // namespace

void SaveGameTest::SetUp() {
  EnsureHeadless();
  EnsureCatalogue();
  SoundMng::GetInstance();
  DrainLoader();
  platform::SetQuietMessageBoxes(true);
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/vh_save_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  base = pattern;
  mkdir((base + "/data").c_str(), 0755);
  mkdir((base + "/data/save").c_str(), 0755);
  // Kept before it is overwritten, as TearDown needs it to go back.
  oldBase = baseDirectory;
  baseDirectory = base;
  ChangeToBaseDirectory();
}

void SaveGameTest::TearDown() {
  platform::SetQuietMessageBoxes(false);
  WindowMng::GetInstance()->ClearWindows();
  SceneMng::GetInstance()->CancelRequest();
  OperationMng::GetInstance()->Reset();
  // The base is switched back before the temporary folder is deleted, so the game no longer points
  // into it.
  baseDirectory = oldBase;
  ChangeToBaseDirectory();
  const std::string command = "rm -rf '" + base + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

void SaveGameTest::StartBattle(int modeKind, int operation, bool deferred, int columns, int rows,
                               int perSide, int phase, int sightRange) {
  SetMode(modeKind);
  SetPlayers(modeKind == 2);
  SetScene(new TacticsSceneClass);
  OperationMng* op = OperationMng::GetInstance();
  op->operation = CreateOperationClass(operation);
  op->operation->openingShown = 1;
  MakeLargeField(columns, rows, perSide, sightRange);
  op->phaseLimit = 21;
  op->phase = phase;
  // Odd phases belong to side 0 and even ones to side 1: phase 5 gives side 0, phase 4 side 1.
  // Phase 0 is the deployment and also counts as side 1's.
  op->sideToMove = phase % 2 == 1 ? 0 : 1;
  op->deploying = phase == 0 ? 1 : 0;
  op->blueScore = 40;
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->currentStep = settings->requestedStep = modeKind == 2 ? 6 : 3;
  settings->nextStep = modeKind == 2 ? 7 : 4;
  FormationMng::GetInstance()->SetDefaultFormations();
  // A booked combat, an attacker of the coming execution and deferred
  // results with their log lines.
  UnitMng* units = UnitMng::GetInstance();
  // Both lists must hold a unit here, so perSide has to be at least 1.
  Unit* blue = units->blueOnMap.front().Get();
  Unit* red = units->redOnMap.front().Get();
  sp<Combat> combat(CreateCombatOfKind(combat_kind::Active));
  combat->attacker = blue;
  combat->target = red;
  CombatMng::GetInstance()->bookedCombats.push_back(combat);
  sp<AttackingUnit> attacking(new AttackingUnit);
  attacking->unit = red;
  attacking->score = 2.5;
  CombatMng::GetInstance()->attackingUnits.push_back(attacking);
  Magic* weapon = MagicMng::GetInstance()->magics.begin()->second.Get();
  // The flag sits in the loop condition, so without it nothing is queued. With it, effects 1, 2
  // and 3 get the params 0, 1 and 2 and the log values 0, 0.25 and 0.5.
  for (int i = 0; deferred && i < 3; ++i) {
    sp<Effect> effect = ProgressMng::GetInstance()->effectFactory->CreateEffect(1 + i);
    effect->unit = red;
    effect->magic = weapon;
    effect->param = i;
    AddAttackLogLine(blue, red, weapon, effect.Get(), 0.25 * i);
    ProgressMng::GetInstance()->deferredQueue.push_back(effect);
  }
  // A play-by-e-mail phase starts from its snapshots, as a loaded one does.
  if (modeKind == 2) ReplayMng::GetInstance()->PrepareReplay();
}

void SaveGameTest::StartFor(int kind, int mode, int operation, bool deferred) {
  if (kind == save_kind::Battle || kind == save_kind::PBEMBattle || kind == save_kind::BattleTurn) {
    // The defaults fill in the rest: an 8 x 6 field, three units a side, phase 5.
    StartBattle(mode, operation, deferred);
  } else {
    StartFormation(mode);
  }
}

void SaveGameTest::StartFormation(int modeKind) {
  WindowMng::GetInstance()->ClearWindows();  // no battle screen is left
  // A test may call this after a battle, so the field and the operation are emptied before the new
  // mode and scene are set.
  ClearBattleField();
  OperationMng::GetInstance()->Reset();
  SetMode(modeKind);
  SetPlayers(modeKind == 2);
  SetScene(new FormationSceneClass);
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->currentStep = settings->requestedStep = 2;
  settings->nextStep = 3;
  FormationMng::GetInstance()->SetDefaultFormations();
}

// Turns a game path into a host path: data\save\game.sav becomes data/save/game.sav under the base
// folder.
std::string SaveGameTest::HostPath(const std::string& gamePath) const {
  std::string path = base + "/" + gamePath;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// A kind outside the switch starts nothing and returns no bytes.
std::vector<uint8_t> SaveGameTest::Write(int kind) {
  SaveMng* saves = SaveMng::GetInstance();
  const std::string path = "data\\save\\game.sav";
  bool started = false;
  switch (kind) {
    case save_kind::Battle:
      started = saves->WriteBattleSave(path);
      break;
    case save_kind::Progress:
      started = saves->WriteProgressSave(path);
      break;
    case save_kind::PBEMProgress:
      started = saves->WritePBEMProgressSave(path);
      break;
    case save_kind::PBEMBattle:
      started = saves->WritePBEMBattleSave(path);
      break;
    case save_kind::FormationTurn:
      // Turn files ignore the path above and pick their own name, so the bytes are read back
      // through lastPath.
      started = saves->WritePBEMFormationTurn();
      break;
    case save_kind::BattleTurn:
      started = saves->WritePBEMBattleTurn();
      break;
  }
  // A battle save is still being written when its call returns; lastWriteOk and the file count
  // only after the drain.
  DrainLoader();
  if (!started || !saves->lastWriteOk) return {};
  return ReadHostBytes(HostPath(saves->lastPath));
}

bool SaveGameTest::Load(const std::vector<uint8_t>& bytes) {
  // The result is LoadBytes's own answer, taken before the queued jobs run.
  const bool taken = LoadMng::GetInstance()->LoadBytes(bytes);
  DrainLoader();
  // The test's scene stays: the one the file asked for is not entered.
  SceneMng::GetInstance()->CancelRequest();
  return taken;
}

}  // namespace vhtest
