// Save and turn files: every kind written, read and written again; the swap
// of the player records in turn files and their fixed steps; every operation
// script; damaged, cut and mutated files refused without a change; scenario
// names; resumed battles. Writes that fail are in save_write_test.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "battlefield/magic.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "combat/log_mng.h"
#include "combat/replay_effects.h"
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
#include "platform/internal.h"
#include "platform/platform.h"
#include "save_fixture.h"
#include "support/battle_field.h"
#include "ui/battle_windows.h"
#include "ui/finish_battle_window.h"
#include "ui/window_mng.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The size of a player record with a stored password of `length` bytes.
size_t RecordBytes(size_t length) {
  return 5 * 4 + 14 * 4 + 4 + length + 1;
}
// In these games side 0 has the 80-character digest, side 1 "secret";
// story and single games have no password.
size_t RecordsBytes(int kind) {
  return kind >= save_kind::PBEMProgress ? RecordBytes(80) + RecordBytes(6) : RecordBytes(0);
}

int32_t IntAt(const Bytes& bytes, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}
void SetIntAt(Bytes* bytes, size_t offset, int32_t value) {
  std::memcpy(bytes->data() + offset, &value, 4);
}

// What a refused load must leave as it was.
struct Fingerprint {
  int32_t side, nation, research, opponentFormation, phase, sideToMove, current, requested, next;
  std::string password, opponentPassword;
  const void* script;
  const void* mode;
  size_t blue, red, formations, booked, deferred;
  int columns;
  int32_t loadKind;
  bool pending, sceneAsked;

  static Fingerprint Take() {
    PlayerMng* p = PlayerMng::GetInstance();
    OpponentPlayer* o = OpponentPlayer::GetInstance();
    OperationMng* op = OperationMng::GetInstance();
    GameSettingMng* s = GameSettingMng::GetInstance();
    UnitMng* u = UnitMng::GetInstance();
    SceneMng* scenes = SceneMng::GetInstance();
    return {p->side,
            p->nation,
            p->researchPoints,
            o->formationPoints,
            op->phase,
            op->sideToMove,
            s->currentStep,
            s->requestedStep,
            s->nextStep,
            p->password,
            o->password,
            op->operation.Get(),
            s->gameMode.Get(),
            u->blueOnMap.size(),
            u->redOnMap.size(),
            FormationMng::GetInstance()->formations.size(),
            CombatMng::GetInstance()->bookedCombats.size(),
            ProgressMng::GetInstance()->deferredQueue.size(),
            MapChipMng::GetInstance()->ColumnCount(),
            LoadMng::GetInstance()->loadKind,
            IsLoadPending(),
            scenes->nextScene != scenes->currentScene.Get()};
  }
  bool operator==(const Fingerprint&) const = default;
};

class SaveFiles : public vhtest::SaveGameTest {
 protected:
  // Every prefix and a run of mutated ints are refused or taken whole; a
  // refusal changes nothing.
  void ExpectDamageRefused(const Bytes& file) {
    Fingerprint before = Fingerprint::Take();
    for (size_t cut = 0; cut < file.size(); ++cut) {
      Bytes prefix(file.begin(), file.begin() + static_cast<long>(cut));
      ASSERT_FALSE(LoadMng::GetInstance()->LoadBytes(prefix)) << "cut at " << cut;
      ASSERT_TRUE(Fingerprint::Take() == before) << "cut at " << cut;
    }
    Bytes longer = file;
    longer.push_back(0);
    EXPECT_FALSE(LoadMng::GetInstance()->LoadBytes(longer));
    // Lengths and counts made huge or negative, at every offset.
    for (size_t at = 0; at + 4 <= file.size(); ++at) {
      for (int32_t value : {-1, 0x7fffffff, 0x01000000}) {
        Bytes mutated = file;
        SetIntAt(&mutated, at, value);
        if (LoadMng::GetInstance()->LoadBytes(mutated)) {
          // Some fields take any value: the file went in whole; the next
          // offset starts from the original again.
          vhtest::DrainLoader();
          SceneMng::GetInstance()->CancelRequest();
          ASSERT_TRUE(Load(file)) << "at " << at;
          before = Fingerprint::Take();  // new mode and script objects
          continue;
        }
        ASSERT_TRUE(Fingerprint::Take() == before) << "at " << at << " value " << value;
      }
    }
  }
};

// With VH_SAVE_SEEDS=<folder>, the files also become the fuzzer's seeds.
void KeepSeed(const Bytes& bytes, const std::string& name) {
  if (const char* folder = std::getenv("VH_SAVE_SEEDS")) {
    vhtest::WriteHostBytes(std::string(folder) + "/" + name, bytes);
  }
}

struct KindCase {
  int kind;
  int mode;
  int operation;
};
const KindCase kKinds[] = {
    {save_kind::Battle, 0, 1},   {save_kind::Battle, 3, 15},      {save_kind::Progress, 0, 0},
    {save_kind::Progress, 3, 0}, {save_kind::PBEMProgress, 2, 0}, {save_kind::PBEMBattle, 2, 14},
};

TEST_F(SaveFiles, EveryKindComesBackByteForByte) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << c.mode);
    StartFor(c.kind, c.mode, c.operation);
    const Bytes first = Write(c.kind);
    ASSERT_FALSE(first.empty()) << SaveMng::GetInstance()->lastError;
    EXPECT_EQ(IntAt(first, 0), c.kind);
    EXPECT_EQ(IntAt(first, 4 + RecordsBytes(c.kind)), c.mode);
    ASSERT_TRUE(Load(first)) << LoadMng::GetInstance()->lastError;
    EXPECT_EQ(LoadMng::GetInstance()->loadKind, c.kind);
    const Bytes second = Write(c.kind);
    EXPECT_EQ(first, second);
    KeepSeed(first, "kind" + std::to_string(c.kind) + "_mode" + std::to_string(c.mode));
  }
}

// Battles of the campaign's size (26 x 22 hexes that see far, 14 units a
// side, deferred results with log lines): whole files of 60 KB and more are
// taken whole.
TEST_F(SaveFiles, BattlesOfTheCampaignsSizeAreTakenWhole) {
  const KindCase cases[] = {{save_kind::Battle, 0, 1},
                            {save_kind::Battle, 3, 15},
                            {save_kind::PBEMBattle, 2, 14},
                            {save_kind::BattleTurn, 2, 14}};
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    StartBattle(c.mode, c.operation, true, 26, 22, 14, 5, 12);
    const Bytes file = Write(c.kind);
    ASSERT_FALSE(file.empty()) << SaveMng::GetInstance()->lastError;
    EXPECT_GT(file.size(), 60000u);
    vhtest::ClearBattleField();
    ASSERT_TRUE(Load(file)) << LoadMng::GetInstance()->lastError;
    EXPECT_EQ(MapChipMng::GetInstance()->ColumnCount(), 26);
    EXPECT_EQ(MapChipMng::GetInstance()->RowCount(), 22);
    EXPECT_EQ(UnitMng::GetInstance()->blueOnMap.size(), 14u);
    EXPECT_EQ(UnitMng::GetInstance()->redOnMap.size(), 14u);
    KeepSeed(file,
             "kind" + std::to_string(c.kind) + "_mode" + std::to_string(c.mode) + "_campaign");
  }
}

TEST_F(SaveFiles, TurnFilesSwapTheRecordsAndCarryFixedSteps) {
  for (int kind : {save_kind::FormationTurn, save_kind::BattleTurn}) {
    SCOPED_TRACE(kind);
    StartFor(kind, 2, 14);
    GameSettingMng* settings = GameSettingMng::GetInstance();
    settings->currentStep = settings->requestedStep = settings->nextStep = 65;
    const Bytes sent = Write(kind);
    ASSERT_FALSE(sent.empty()) << SaveMng::GetInstance()->lastError;
    const size_t header = 4 + RecordsBytes(kind);
    const int32_t fixed[2][3] = {{4, 4, 5}, {6, 6, 7}};
    const int32_t* steps = fixed[kind == save_kind::BattleTurn ? 1 : 0];
    EXPECT_EQ(IntAt(sent, header), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(IntAt(sent, header + 4 + 4 * i), steps[i]);

    // The receiver: the sender's record becomes the other player's.
    ASSERT_TRUE(Load(sent)) << LoadMng::GetInstance()->lastError;
    EXPECT_EQ(PlayerMng::GetInstance()->password, "secret");
    EXPECT_EQ(PlayerMng::GetInstance()->side, 1);
    EXPECT_EQ(OpponentPlayer::GetInstance()->password, std::string(80, 'a'));
    EXPECT_EQ(OpponentPlayer::GetInstance()->side, 0);
    EXPECT_EQ(settings->currentStep, steps[0]);
    EXPECT_EQ(settings->nextStep, steps[2]);
    const Bytes answer = Write(kind);
    ASSERT_FALSE(answer.empty());
    KeepSeed(answer, "kind" + std::to_string(kind) + "_turn");
    // The receiver's own record first, then the sender's; the rest alike.
    const size_t senderRecord = RecordBytes(80);
    const size_t receiverRecord = RecordBytes(6);
    ASSERT_EQ(receiverRecord + senderRecord + 4, header);
    Bytes swapped = sent;
    std::memcpy(swapped.data() + 4, sent.data() + 4 + senderRecord, receiverRecord);
    std::memcpy(swapped.data() + 4 + receiverRecord, sent.data() + 4, senderRecord);
    EXPECT_EQ(answer, swapped);
    // Back on the first machine the file reads as it was sent.
    ASSERT_TRUE(Load(answer));
    EXPECT_EQ(Write(kind), sent);
  }
}

TEST_F(SaveFiles, EveryOperationKeepsItsScriptState) {
  EXPECT_EQ(ScriptStateBytes(0), -1);
  EXPECT_EQ(ScriptStateBytes(16), -1);
  for (int number = 1; number <= 15; ++number) {
    SCOPED_TRACE(number);
    const int mode = number <= 13 ? 0 : number == 14 ? 2 : 3;
    const int kind = mode == 2 ? save_kind::PBEMBattle : save_kind::Battle;
    StartBattle(mode, number, false);
    OperationClass* script = OperationMng::GetInstance()->operation.Get();
    FILE* state = std::tmpfile();
    ASSERT_TRUE(script->SaveState(state));
    EXPECT_EQ(std::ftell(state), ScriptStateBytes(number));
    std::fclose(state);
    const Bytes file = Write(kind);
    const size_t section = 4 + RecordsBytes(kind) + 16 + 4;
    EXPECT_EQ(IntAt(file, section), number);
    // The last flag set: it is the state's last byte, before the phase limit.
    const size_t last = section + 4 + static_cast<size_t>(ScriptStateBytes(number)) - 1;
    Bytes flagged = file;
    flagged[last] = 1;
    ASSERT_TRUE(Load(flagged)) << LoadMng::GetInstance()->lastError;
    EXPECT_EQ(OperationMng::GetInstance()->operation->operationNumber, number);
    EXPECT_EQ(Write(kind), flagged);
    flagged[last] = 2;
    EXPECT_FALSE(LoadMng::GetInstance()->LoadBytes(flagged));
  }
}

TEST_F(SaveFiles, CutAndMutatedFilesAreRefusedWithoutAChange) {
  const KindCase cases[] = {{save_kind::Progress, 0, 0},
                            {save_kind::FormationTurn, 2, 0},
                            {save_kind::PBEMProgress, 2, 0},
                            {save_kind::Battle, 0, 3},
                            {save_kind::BattleTurn, 2, 14}};
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // The battles carry deferred results with log lines: their tail is
    // checked too.
    if (c.operation != 0) {
      StartBattle(c.mode, c.operation, true, 5, 4, 2);
    } else {
      StartFormation(c.mode);
    }
    const Bytes file = Write(c.kind);
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(Load(file)) << LoadMng::GetInstance()->lastError;
    ExpectDamageRefused(file);
  }
}

// Kinds, modes, operations, scenes and steps must agree.
TEST_F(SaveFiles, SectionsThatDisagreeAreRefused) {
  StartBattle(2, 14, false);
  const Bytes pbem = Write(save_kind::BattleTurn);
  StartBattle(0, 2, false);
  const Bytes story = Write(save_kind::Battle);
  ASSERT_FALSE(pbem.empty());
  ASSERT_FALSE(story.empty());
  const size_t pbemHeader = 4 + RecordsBytes(save_kind::BattleTurn);
  const size_t storyHeader = 4 + RecordsBytes(save_kind::Battle);
  struct Change {
    const char* what;
    bool pbemFile;
    size_t offset;
    int32_t value;
    const char* reason;
  } changes[] = {
      {"a turn file of the story mode", true, pbemHeader, 0, "game mode"},
      {"a story save of the play-by-e-mail mode", false, storyHeader, 2, "game mode"},
      {"a turn file with its own steps changed", true, pbemHeader + 4, 5, "steps"},
      {"a step past the title", false, storyHeader + 12, 1001, "step number"},
      {"a battle on the formation screen", false, storyHeader + 16, 4, "scene"},
      {"the play-by-e-mail operation in a story save", false, storyHeader + 20, 14, "operation"},
      {"a story operation in a turn file", true, pbemHeader + 20, 3, "operation"},
      {"no operation", false, storyHeader + 20, 0, "operation"},
      {"both players on one side", true, 4, 1, "one side"},
      {"a kind the file does not have", false, 0, 3, ""},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Bytes file = change.pbemFile ? pbem : story;
    SetIntAt(&file, change.offset, change.value);
    const Fingerprint before = Fingerprint::Take();
    EXPECT_FALSE(LoadMng::GetInstance()->LoadBytes(file));
    EXPECT_NE(LoadMng::GetInstance()->lastError.find(change.reason), std::string::npos)
        << LoadMng::GetInstance()->lastError;
    EXPECT_TRUE(Fingerprint::Take() == before);
  }
  // A kind of no save (a scenario map, 0, 9) ends the load without a word.
  for (int32_t kind : {0, 1, 9}) {
    Bytes file = story;
    SetIntAt(&file, 0, kind);
    EXPECT_FALSE(LoadMng::GetInstance()->LoadBytes(file));
    EXPECT_EQ(LoadMng::GetInstance()->lastError, "not a save or turn file");
  }
}

// The units, hexes and combats a file names must be its own.
TEST_F(SaveFiles, UnknownUnitsAndTypesAreRefused) {
  // A story battle, and a turn file whose replay holds a shot with its
  // result and log line.
  StartBattle(0, 1, true);
  const Bytes story = Write(save_kind::Battle);
  StartBattle(2, 14, true);
  UnitMng* units = UnitMng::GetInstance();
  Unit* blue = units->blueOnMap.front().Get();
  Unit* red = units->redOnMap.front().Get();
  Magic* weapon = MagicMng::GetInstance()->magics.begin()->second.Get();
  ReplayMng* replay = ReplayMng::GetInstance();
  auto* shot = new RegisterReplayActiveCombatEffect;  // the replay's from here
  shot->unit = blue;
  shot->secondUnit = red;
  shot->magic = weapon;
  shot->AddCombatResultSet(52, 6, 10, 10, {red});
  AddAttackLogLine(blue, red, weapon, shot, 0.5);
  ++replay->sequenceKey;
  replay->Record(shot);
  const Bytes turn = Write(save_kind::BattleTurn);
  ASSERT_FALSE(turn.empty());
  // The replay section ends the file. Before it, ids of the tables the file
  // brings differ from this machine's by design, which ends the game.
  char* section = nullptr;
  size_t sectionSize = 0;
  FILE* out = open_memstream(&section, &sectionSize);
  replay->Save(out);
  std::fclose(out);
  std::free(section);
  ASSERT_LT(sectionSize, turn.size());
  ASSERT_TRUE(Load(turn)) << LoadMng::GetInstance()->lastError;
  const struct {
    const char* what;
    const Bytes& file;
    int32_t id;
    size_t from;
    int atLeast;  // the fields that hold it
  } cases[] = {
      // The unit's own record, the combat, the log line's piece, the effect.
      {"story, first blue unit", story, 1, 4 + RecordsBytes(2), 3},
      {"story, first red unit", story, 1000, 4 + RecordsBytes(2), 3},
      // The replay unit, the shot's units, its result and its log line.
      {"replay, first blue unit", turn, 1, turn.size() - sectionSize, 3},
      {"replay, first red unit", turn, 1000, turn.size() - sectionSize, 4},
      {"replay, weapon", turn, weapon->id, turn.size() - sectionSize, 2},
  };
  // Every occurrence of the id changed to one the file does not hold:
  // refused with nothing changed, or taken only where the field was no such
  // id, and never a fatal missing unit or weapon.
  ProgressMng* progress = ProgressMng::GetInstance();
  ASSERT_EQ(MagicMng::GetInstance()->magics.count(777), 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Load(c.file));
    int refused = 0;
    for (size_t at = c.from; at + 4 <= c.file.size(); ++at) {
      if (IntAt(c.file, at) != c.id) continue;
      Bytes changed = c.file;
      SetIntAt(&changed, at, 777);
      const Fingerprint before = Fingerprint::Take();
      progress->exitRequested = 0;
      if (!LoadMng::GetInstance()->LoadBytes(changed)) {
        ++refused;
        EXPECT_TRUE(Fingerprint::Take() == before);
        continue;
      }
      vhtest::DrainLoader();
      EXPECT_EQ(progress->exitRequested, 0) << "at " << at;
      progress->exitRequested = 0;
      ASSERT_TRUE(Load(c.file));
    }
    EXPECT_GE(refused, c.atLeast);
  }
  const Bytes& file = story;
  // A catalogue type the table lacks.
  int refusedTypes = 0;
  for (size_t at = 0; at + 4 <= file.size(); ++at) {
    if (IntAt(file, at) != 1010000) continue;
    Bytes changed = file;
    SetIntAt(&changed, at, 1019999);
    refusedTypes += LoadMng::GetInstance()->LoadBytes(changed) ? 0 : 1;
    vhtest::DrainLoader();
  }
  EXPECT_GE(refusedTypes, 1);
}

TEST_F(SaveFiles, ScenarioNamesArePlainFilesOfTheirFolder) {
  mkdir((base + "/data/singlescenario").c_str(), 0755);
  vhtest::WriteHostBytes(base + "/data/singlescenario/plain.sce", {1});
  vhtest::WriteHostBytes(base + "/data/singlescenario/notes.txt", {1});
  struct Case {
    std::string name;
    bool taken;
  } cases[] = {
      {"plain.sce", true},      {"missing.sce", false},
      {"notes.txt", false},     {".sce", false},
      {"../plain.sce", false},  {"..\\plain.sce", false},
      {"sub/plain.sce", false}, {"C:plain.sce", false},
      {"..plain.sce", false},   {std::string("plain.sce\0x", 11), false},
      {"plain\x01.sce", false}, {std::string(300, 'a') + ".sce", false},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(IsPlainScenarioName(c.name, "data\\singlescenario", &reason), c.taken)
        << c.name << ": " << reason;
  }
}

// A battle saved after its end: its result shows again, nothing is granted
// twice; one saved mid-battle goes on where it was.
TEST_F(SaveFiles, StoryAndSingleBattlesResumeAndGrantOnce) {
  for (int mode : {0, 3}) {
    SCOPED_TRACE(mode);
    const int operation = mode == 0 ? 2 : 15;
    StartBattle(mode, operation, false, 8, 6, 3, 0);
    const Bytes deployment = Write(save_kind::Battle);
    ASSERT_TRUE(Load(deployment));
    OperationMng* op = OperationMng::GetInstance();
    EXPECT_EQ(op->phase, 0);
    EXPECT_EQ(op->deploying, 1);

    StartBattle(mode, operation, false);
    const size_t blue = UnitMng::GetInstance()->blueOnMap.size();
    const Bytes midBattle = Write(save_kind::Battle);
    ASSERT_TRUE(Load(midBattle));
    EXPECT_EQ(op->phase, 5);
    EXPECT_EQ(op->sideToMove, 0);
    EXPECT_EQ(UnitMng::GetInstance()->blueOnMap.size(), blue);
    EXPECT_EQ(CombatMng::GetInstance()->bookedCombats.size(), 1u);

    // Played to its end: the rewards are granted once, in the frame it ends.
    op->phase = op->phaseLimit;
    op->battleFinished = 1;
    op->operation->OnBattleFinished();
    PlayerMng* player = PlayerMng::GetInstance();
    const int research = player->researchPoints;
    const int skills = player->skillPoints;
    const Bytes finished = Write(save_kind::Battle);
    WindowMng::GetInstance()->ClearWindows();
    ASSERT_TRUE(Load(finished));
    EXPECT_EQ(op->battleFinished, 1);
    EXPECT_EQ(op->operation->rewardsGranted, 1);
    op->operation->OnBattleFinished();
    EXPECT_EQ(op->operation->finishHandled, 1);  // the result is shown
    EXPECT_EQ(player->researchPoints, research);
    EXPECT_EQ(player->skillPoints, skills);
  }
}

// Loaded from the title, a finished battle shows its result again. The battle
// screen is built once, when the save has been read: entering the battle scene
// after that keeps what the first frames opened on it.
TEST_F(SaveFiles, ALoadedFinishedBattleKeepsItsResultOnScreen) {
  StartBattle(0, 2, false);
  OperationMng* op = OperationMng::GetInstance();
  op->phase = op->phaseLimit;
  op->battleFinished = 1;
  const Bytes finished = Write(save_kind::Battle);
  SceneMng* scenes = SceneMng::GetInstance();
  scenes->CancelRequest();
  scenes->currentScene = sp<SceneClass>(new TitleSceneClass);
  scenes->nextScene = scenes->currentScene.Get();
  WindowMng* windows = WindowMng::GetInstance();
  windows->ClearWindows();
  ASSERT_TRUE(LoadMng::GetInstance()->LoadBytes(finished)) << LoadMng::GetInstance()->lastError;
  // The game's frames: the load, then the switch into the battle scene.
  for (int frame = 0;
       frame < 100000 && (IsLoadPending() || scenes->nextScene != scenes->currentScene.Get());
       ++frame) {
    ProgressMng::GetInstance()->Update();
  }
  for (int frame = 0; frame < 5; ++frame) ProgressMng::GetInstance()->Update();
  ASSERT_NE(dynamic_cast<TacticsSceneClass*>(scenes->currentScene.Get()), nullptr);
  EXPECT_EQ(op->operation->finishHandled, 1);
  auto* menu = dynamic_cast<MenuWindow*>(windows->menuWindow);
  ASSERT_NE(menu, nullptr);
  int results = 0;
  for (const sp<Object>& child : menu->children) {
    if (dynamic_cast<FinishBattleWindowObject*>(child.Get()) != nullptr) ++results;
  }
  EXPECT_EQ(results, 1);
}

}  // namespace

namespace {

void AnswerDialog(const std::string& text) {
  std::string error;
  ASSERT_TRUE(platform::detail::LoadScriptText("0 dialog " + text + "\n", &error)) << error;
  platform::detail::ApplyScript(platform::FrameCount());
}

// The save command writes the kind of the mode and of whether a battle is
// on; the title's load entry reads it back; a cancelled dialog does nothing.
TEST_F(SaveFiles, TheSaveCommandPicksTheKindAndTheLoadEntryReadsIt) {
  const struct {
    int mode;
    bool battle;
    int kind;
  } cases[] = {{0, false, save_kind::Progress},
               {0, true, save_kind::Battle},
               {3, true, save_kind::Battle},
               {2, true, save_kind::PBEMBattle},
               {2, false, save_kind::PBEMProgress}};
  const std::string path = HostPath("data/save/slot.sav");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " battle " << c.battle);
    std::remove(path.c_str());
    if (c.battle) {
      StartBattle(c.mode, c.mode == 0 ? 4 : c.mode == 2 ? 14 : 15, false);
    } else {
      StartFormation(c.mode);
    }
    AnswerDialog("cancel");
    SaveMng::GetInstance()->SaveGame();
    EXPECT_TRUE(vhtest::ReadHostBytes(path).empty());
    AnswerDialog("slot");
    SaveMng::GetInstance()->SaveGame();
    vhtest::DrainLoader();
    const Bytes written = vhtest::ReadHostBytes(path);
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(IntAt(written, 0), c.kind);
    LoadMng::GetInstance()->loadKind = 0;
    AnswerDialog("slot.sav");
    LoadMng::GetInstance()->LoadGame();
    vhtest::DrainLoader();
    SceneMng::GetInstance()->CancelRequest();
    EXPECT_EQ(LoadMng::GetInstance()->lastError, "");
    EXPECT_EQ(LoadMng::GetInstance()->loadKind, c.kind);
  }
  std::string error;
  platform::detail::LoadScriptText("", &error);
}

}  // namespace
