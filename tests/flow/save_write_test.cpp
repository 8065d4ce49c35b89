// Writing save and turn files when the disk says no: a write that fails at
// any byte keeps the old file and says so; only regular files are loaded; a
// quit while a battle is written finishes it or says so; a turn file that
// failed is written again by the same command; turn files take the next free
// name.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "battlefield/map_chip_mng.h"
#include "battlefield/unit_mng.h"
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
#include "flow/save_mng.h"
#include "flow/scenario_selection.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "save_fixture.h"
#include "support/battle_field.h"
#include "ui/window_mng.h"

namespace {

using Bytes = std::vector<uint8_t>;

class SaveWrites : public vhtest::SaveGameTest {};

// A write that fails at any byte keeps the old file and is reported.
size_t writeLimitAt = 0;
size_t LimitWrites(size_t offset, size_t wanted) {
  return offset >= writeLimitAt ? 0 : std::min(wanted, writeLimitAt - offset);
}

int FilesIn(const std::string& folder) {
  int count = 0;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
  }
  return count;
}

TEST_F(SaveWrites, AFailedWriteKeepsTheOldFile) {
  for (int kind : {save_kind::Progress, save_kind::Battle}) {
    SCOPED_TRACE(kind);
    StartFor(kind, 0, 1, true);
    const Bytes old = Write(kind);
    ASSERT_FALSE(old.empty());
    const std::string path = HostPath("data/save/game.sav");
    PlayerMng::GetInstance()->researchPoints += 1;  // the new file would differ
    const int files = FilesIn(base + "/data/save");
    const size_t step = kind == save_kind::Progress ? 1 : old.size() / 97 + 1;
    for (writeLimitAt = 0; writeLimitAt < old.size(); writeLimitAt += step) {
      platform::detail::SetWriteLimit(&LimitWrites);
      Write(kind);
      platform::detail::SetWriteLimit(nullptr);
      ASSERT_FALSE(SaveMng::GetInstance()->lastWriteOk) << writeLimitAt;
      ASSERT_EQ(vhtest::ReadHostBytes(path), old) << writeLimitAt;
      ASSERT_EQ(FilesIn(base + "/data/save"), files) << "a temporary file is left";
      ASSERT_EQ(SaveMng::GetInstance()->file, nullptr);
      ASSERT_EQ(SaveMng::GetInstance()->saving, 0);
    }
    EXPECT_FALSE(Write(kind).empty());
    EXPECT_NE(vhtest::ReadHostBytes(path), old);
  }
}

// Only a regular file is read: a pipe named *.sav (which would hold the open
// for ever), a folder or a device is refused with the reason, a missing file
// ends the load without a word. Each runs in a child, so a load that hangs
// fails instead of holding the test.
TEST_F(SaveWrites, OnlyRegularFilesAreLoaded) {
  StartFormation(0);
  const std::string folder = HostPath("data/save");
  ASSERT_EQ(mkfifo((folder + "/pipe.sav").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((folder + "/folder.sav").c_str(), 0755), 0);
  ASSERT_EQ(symlink("/dev/zero", (folder + "/zero.sav").c_str()), 0);
  const struct {
    const char* name;
    const char* reason;  // empty: refused without a word
  } cases[] = {
      {"pipe.sav", "not a regular file"},
      {"zero.sav", "not a regular file"},
      {"folder.sav", "a folder"},
      {"missing.sav", ""},
  };
  for (const auto& c : cases) {
    for (bool dialog : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (dialog ? " from the dialog" : ""));
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        LoadMng* loads = LoadMng::GetInstance();
        loads->lastError.clear();
        loads->loadKind = 0;
        bool taken = false;
        if (dialog) {
          std::string error;
          platform::detail::LoadScriptText(std::string("0 dialog ") + c.name + "\n", &error);
          platform::detail::ApplyScript(platform::FrameCount());
          loads->LoadGame();
          taken = loads->loadKind != 0;
        } else {
          taken = loads->LoadFile(std::string("data\\save\\") + c.name);
        }
        const std::string& why = loads->lastError;
        const bool said = *c.reason == '\0' ? why.empty() || why.find("cannot open") == 0
                                            : why.find(c.reason) != std::string::npos;
        _exit(!taken && said ? 0 : 1);
      }
      int status = 0;
      pid_t ended = 0;
      for (int waited = 0; waited < 1000 && ended == 0; ++waited) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) usleep(10000);
      }
      if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the load hung";
        continue;
      }
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
}

// The message of a failed save names its path once converted: in the game's
// encoding throughout, shown in UTF-8.
TEST_F(SaveWrites, AFailedSaveSaysItsPathReadably) {
  StartFormation(0);
  platform::SetQuietMessageBoxes(false);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveMng::GetInstance()->WriteProgressSave("data\\save\\無い\\game.sav"));
  const std::string said = testing::internal::GetCapturedStderr();
  platform::SetQuietMessageBoxes(true);
  const std::string folder = reinterpret_cast<const char*>(u8"save\\無い\\game.sav");
  size_t count = 0;
  for (size_t at = said.find(folder); at != std::string::npos; at = said.find(folder, at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << said;  // the file, then the reason
}

// A quit in the frame of a save: the battle still being written is finished
// before the program ends, or said not to be.
TEST_F(SaveWrites, AQuitWhileABattleIsWrittenFinishesItOrSaysSo) {
  SaveMng* saves = SaveMng::GetInstance();
  const std::string path = HostPath("data/save/game.sav");
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    StartBattle(mode, mode == 0 ? 1 : 14, true);
    const Bytes whole = Write(mode == 0 ? save_kind::Battle : save_kind::PBEMBattle);
    ASSERT_FALSE(whole.empty());
    std::remove(path.c_str());
    ASSERT_TRUE(mode == 0 ? saves->WriteBattleSave("data\\save\\game.sav")
                          : saves->WritePBEMBattleSave("data\\save\\game.sav"));
    ASSERT_TRUE(IsLoadPending());
    EXPECT_TRUE(saves->FinishBeforeExit());
    EXPECT_EQ(vhtest::ReadHostBytes(path), whole);
    EXPECT_FALSE(IsLoadPending());
  }
  // A disk that takes nothing more, then a chain that cannot end: the old
  // file stays and stderr says so.
  const Bytes old = vhtest::ReadHostBytes(path);
  for (bool stuck : {false, true}) {
    SCOPED_TRACE(stuck ? "stuck" : "disk full");
    PlayerMng::GetInstance()->researchPoints += 1;
    ASSERT_TRUE(saves->WritePBEMBattleSave("data\\save\\game.sav"));
    writeLimitAt = 0;
    if (stuck) {
      LoadingMng::GetInstance()->jobs.clear();
    } else {
      platform::detail::SetWriteLimit(&LimitWrites);
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(saves->FinishBeforeExit());
    const std::string said = testing::internal::GetCapturedStderr();
    platform::detail::SetWriteLimit(nullptr);
    EXPECT_NE(said.find("game.sav not saved"), std::string::npos) << said;
    EXPECT_EQ(saves->file, nullptr);
    EXPECT_EQ(saves->saving, 0);
    EXPECT_EQ(vhtest::ReadHostBytes(path), old);
  }
  LoadingMng::GetInstance()->pendingCount = 0;
  UnitMng::GetInstance()->savePending = 0;
}

// A turn file that could not be written is written again by the command
// that asked for it, from where the player was: the step goes on to the
// closing messages only once the file is on disk.
TEST_F(SaveWrites, AFailedTurnFileIsWrittenAgainByTheSameCommand) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  OperationMng* op = OperationMng::GetInstance();
  SceneMng* scenes = SceneMng::GetInstance();
  auto handOver = [settings] { settings->requestedStep = settings->nextStep; };
  auto endPhase = [op] { op->NextPhase(); };  // the turn end's queued call
  const struct Case {
    const char* what;
    int side;   // the local player's
    int phase;  // -1: the formation screen
    int before, writing;
    std::function<void()> command;
    int phaseAfter;
  } cases[] = {
      {"the army of side 0", 0, -1, 2, 3, handOver, -1},
      {"side 1 ends its deployment", 1, 0, 5, 65, [op] { op->FinishDeploymentForSide(1); }, 0},
      {"side 0 ends its phase", 0, 5, 6, 7, endPhase, 6},
      {"side 1 ends its phase", 1, 4, 6, 7, endPhase, 5},
      {"the finished battle for the other player", 1, 21, 6, 7, handOver, 21},
  };
  const std::string folder = HostPath("data/save/pbemsave");
  for (bool folderTaken : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (folderTaken ? ", no folder" : ", disk full"));
      if (c.phase < 0) {
        StartFormation(2);
      } else {
        StartBattle(2, 14, false, 8, 6, 3, c.phase);
        op->battleFinished = c.phase == op->phaseLimit ? 1 : 0;
      }
      PlayerMng::GetInstance()->side = c.side;
      OpponentPlayer::GetInstance()->side = 1 - c.side;
      settings->currentStep = settings->requestedStep = c.before;
      settings->nextStep = c.writing;
      // A file where the turn folder should be, or a disk that takes 10 bytes.
      ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
      if (folderTaken) {
        vhtest::WriteHostBytes(folder, {1});
      } else {
        writeLimitAt = 10;
        platform::detail::SetWriteLimit(&LimitWrites);
      }
      FormationMng* army = FormationMng::GetInstance();
      const size_t formations = army->formations.size();
      c.command();
      RunRequestedStep(settings);
      vhtest::DrainLoader();
      platform::detail::SetWriteLimit(nullptr);
      EXPECT_FALSE(SaveMng::GetInstance()->lastWriteOk);
      EXPECT_EQ(army->formations.size(), formations) << "the army left the screen";
      EXPECT_EQ(settings->currentStep, c.before);
      EXPECT_EQ(settings->requestedStep, c.before);
      EXPECT_EQ(settings->nextStep, c.writing);
      EXPECT_EQ(scenes->nextScene, scenes->currentScene.Get()) << "the closing messages came";
      EXPECT_EQ(c.phase < 0 ? -1 : op->phase, c.phaseAfter);
      EXPECT_EQ(FilesIn(folder), 0);

      // The folder is mended: the same command writes the file and goes on.
      std::remove(folder.c_str());
      c.command();
      RunRequestedStep(settings);
      vhtest::DrainLoader();
      EXPECT_TRUE(SaveMng::GetInstance()->lastWriteOk) << SaveMng::GetInstance()->lastError;
      EXPECT_EQ(FilesIn(folder), 1);
      if (c.phase < 0) {
        ASSERT_GT(formations, 0u);
        EXPECT_EQ(ScenarioSelection::GetInstance()->armyList.size(), formations) << "army sent";
      }
      EXPECT_EQ(settings->nextStep, kTitleStep);
      EXPECT_NE(dynamic_cast<EventSceneClass*>(scenes->nextScene), nullptr);
      EXPECT_EQ(c.phase < 0 ? -1 : op->phase, c.phaseAfter) << "the phase ended twice";
      scenes->CancelRequest();
    }
  }
}

TEST_F(SaveWrites, TurnFilesTakeTheNextFreeName) {
  SaveMng* saves = SaveMng::GetInstance();
  const std::string folder = base + "/data/save/pbemsave";
  // No folder yet: the first turn file makes it.
  StartFormation(2);
  ASSERT_FALSE(Write(save_kind::FormationTurn).empty());
  EXPECT_EQ(saves->lastPath, "data\\save\\pbemsave\\save1.sav");
  for (const char* name : {"save2.sav", "save3.sav"})
    vhtest::WriteHostBytes(folder + "/" + name, {1});
  EXPECT_EQ(saves->NextTurnFileName(), "save4");
  // A file taken out: the count falls behind the highest number, which is
  // not overwritten.
  std::remove((folder + "/save2.sav").c_str());
  EXPECT_EQ(saves->NextTurnFileName(), "save4");
  std::remove((folder + "/save3.sav").c_str());
  vhtest::WriteHostBytes(folder + "/save2.sav", {2});
  EXPECT_EQ(saves->NextTurnFileName(), "save3");
  vhtest::WriteHostBytes(folder + "/save3.sav", {3});
  const Bytes before = vhtest::ReadHostBytes(folder + "/save3.sav");
  ASSERT_FALSE(Write(save_kind::FormationTurn).empty());
  EXPECT_EQ(saves->lastPath, "data\\save\\pbemsave\\save4.sav");
  EXPECT_EQ(vhtest::ReadHostBytes(folder + "/save3.sav"), before);
}

}  // namespace
