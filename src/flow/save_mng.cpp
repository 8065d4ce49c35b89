/*
 * Composes each save in memory and replaces the file on disk only once it is complete. Begin opens
 * the memory stream and WriteSections fills in the leading sections. Progress and formation saves
 * then go straight to Commit, while battle saves hand the stream to the unit manager's chain and
 * are committed when FinishFile gets it back. An open `file` marks a save in progress and makes
 * Begin refuse another. `lastError` carries the reason for a failure to Commit, which then leaves
 * the target alone. FinishBeforeExit drives a running chain to its end when the program closes.
 */
#include "flow/save_mng.h"

#include <cstdio>
#include <cstdlib>

#include "battlefield/record_io.h"
#include "battlefield/unit_mng.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/game_mode.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/scenario_selection.h"
#include "flow/scene_mng.h"
#include "platform/platform.h"
#include "ui/window_mng.h"

SaveMng* SaveMng::GetInstance() {
  static SaveMng instance;
  return &instance;
}

SaveMng::~SaveMng() = default;

namespace {

// Far more than the slices of the largest battle.
constexpr int kMaxExitSlices = 1000000;

bool IsTurnKind(int32_t kind) {
  return kind == save_kind::FormationTurn || kind == save_kind::BattleTurn;
}

// Gives -1 when no game mode is set, which matches no branch in SaveGame, so nothing is written
// then.
int ModeKind() {
  sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode();
  return mode ? mode->GetKind() : -1;
}

}  // namespace

void SaveMng::SaveGame() {
  ChangeToBaseDirectory();
  SetUpSaveDialog();
  const bool chosen = ::RunSaveDialog();
  // Relative paths count from the base directory, so it is restored in case the dialog left
  // another folder current.
  ChangeToBaseDirectory();
  if (!chosen || savePath.empty()) return;
  const int mode = ModeKind();
  const bool inBattle = WindowMng::GetInstance()->hexWindow != nullptr || IsTacticsScene();
  if (mode == 0 || mode == 3) {
    inBattle ? WriteBattleSave(savePath) : WriteProgressSave(savePath);
  } else if (mode == 2) {
    inBattle ? WritePBEMBattleSave(savePath) : WritePBEMProgressSave(savePath);
  }
}

// True means only that the battle chain has started; the outcome is known once FinishFile has
// committed. If a section fails, Commit is still called, to close the stream, free the buffer and
// report.
bool SaveMng::WriteBattleSave(const std::string& path) {
  if (!Begin(path, save_kind::Battle)) return false;
  if (!WriteSections(save_kind::Battle)) return Commit();
  StartChain();
  return true;
}

bool SaveMng::WritePBEMBattleSave(const std::string& path) {
  if (!Begin(path, save_kind::PBEMBattle)) return false;
  if (!WriteSections(save_kind::PBEMBattle)) return Commit();
  StartChain();
  return true;
}

bool SaveMng::WriteProgressSave(const std::string& path) {
  if (!Begin(path, save_kind::Progress)) return false;
  // The result can be ignored here: a failure remains in `lastError` or in the stream's error
  // flag, and Commit checks both.
  WriteSections(save_kind::Progress);
  return Commit();
}

bool SaveMng::WritePBEMProgressSave(const std::string& path) {
  if (!Begin(path, save_kind::PBEMProgress)) return false;
  WriteSections(save_kind::PBEMProgress);
  return Commit();
}

bool SaveMng::WritePBEMFormationTurn() {
  if (!Begin(std::string(kTurnFolder) + "\\" + NextTurnFileName() + ".sav",
             save_kind::FormationTurn)) {
    return false;
  }
  WriteSections(save_kind::FormationTurn);
  return Commit();
}

// `done` gets false at once when the save cannot start. Otherwise it waits in `turnDone` for
// FinishFile, and is set before the chain starts so that it is there whenever the chain ends.
bool SaveMng::WritePBEMBattleTurn(WriteDone done) {
  const bool started =
      Begin(std::string(kTurnFolder) + "\\" + NextTurnFileName() + ".sav", save_kind::BattleTurn);
  if (started && WriteSections(save_kind::BattleTurn)) {
    turnDone = std::move(done);
    StartChain();
    return true;
  }
  if (started) Commit();
  if (done) done(false);
  return false;
}

void SaveMng::ListPBEMSaveFiles(std::list<std::string>& names) {
  ::ListPBEMSaveFiles(names);
}

std::string SaveMng::NextTurnFileName() {
  std::list<std::string> names;
  ListPBEMSaveFiles(names);
  ChangeToBaseDirectory();
  // After a file has been taken out of the folder the count falls behind
  // the highest number: the next number that is free is used.
  for (size_t number = names.size() + 1;; ++number) {
    // With save1 and save3 listed the count is 2, so save3 is tried first, found taken, and save4
    // is returned.
    const std::string name = "save" + std::to_string(number);
    const std::string path = std::string(kTurnFolder) + "\\" + name + ".sav";
    if (!platform::FileExists(path.c_str())) return name;
  }
}

// After true, `file` is open and must reach Commit or FinishBeforeExit to be closed. After false
// the failure has already been reported, so callers just return.
bool SaveMng::Begin(const std::string& path, int32_t kind) {
  lastPath = path;
  lastError.clear();
  lastWriteOk = true;
  if (file != nullptr) {  // a battle is still being written
    lastError = "another save is still being written";
    ReportFailure();
    return false;
  }
  ChangeToBaseDirectory();
  // The dialog's folder, missing in a new copy of the game.
  platform::MakeDir("data");
  platform::MakeDir("data\\save");
  if (IsTurnKind(kind)) {
    if (!platform::MakeDir(kTurnFolder)) {
      lastError = std::string("cannot create the folder ") + kTurnFolder;
      ReportFailure();
      return false;
    }
  }
  buffer = nullptr;
  bufferSize = 0;
  // The stream keeps `buffer` and `bufferSize` up to date only at a flush or close, so neither may
  // be used before that.
  file = open_memstream(&buffer, &bufferSize);
  if (file == nullptr) {
    lastError = "out of memory";
    ReportFailure();
    return false;
  }
  target = path;
  return true;
}

// The order of the sections is the file format. After a failure the later `ok &&` sections are
// skipped; the header writers give no result used here, so the stream's error flag is checked at
// the end.
bool SaveMng::WriteSections(int32_t kind) {
  using namespace record_io;
  GameSettingMng* settings = GameSettingMng::GetInstance();
  bool ok = WriteInt(file, kind) && PlayerMng::GetInstance()->Save(file);
  // Relies on the numeric order of the save_kind values: the kinds from PBEMProgress up carry the
  // opponent and the scenario selection.
  if (kind >= save_kind::PBEMProgress) ok = ok && OpponentPlayer::GetInstance()->Save(file);
  if (kind == save_kind::FormationTurn) {
    settings->WriteFormationTurnHeader(file);
  } else if (kind == save_kind::BattleTurn) {
    settings->WriteBattleTurnHeader(file);
  } else {
    settings->SaveSetting();
    settings->WriteHeader(file, settings->currentStep, settings->requestedStep, settings->nextStep);
  }
  ok = ok && WriteInt(file, SceneMng::GetInstance()->CurrentSceneId());
  if (kind == save_kind::Battle || kind == save_kind::PBEMBattle || kind == save_kind::BattleTurn) {
    ok = ok && OperationMng::GetInstance()->Save(file);
  }
  FormationMng* army = FormationMng::GetInstance();
  ok = ok && (kind == save_kind::FormationTurn ? army->SaveMinimumRights(file) : army->Save(file));
  if (kind >= save_kind::PBEMProgress) ok = ok && ScenarioSelection::GetInstance()->Save(file);
  if (!ok) lastError = "a section could not be written";
  return ok && std::ferror(file) == 0;
}

void SaveMng::StartChain() {
  saving = 1;
  UnitMng::GetInstance()->StartBattleChain(file, true);
}

// A stream other than the one being saved is simply closed; only this object's own is committed.
void SaveMng::FinishFile(FILE* finished) {
  if (finished == nullptr) return;
  if (finished != file) {
    std::fclose(finished);
    return;
  }
  saving = 0;
  const bool written = Commit();
  // The callback is taken out of the member before it runs, and Commit has already cleared `file`,
  // so it may begin another save itself.
  if (WriteDone done = std::move(turnDone)) {
    turnDone = nullptr;
    done(written);
  }
}

bool SaveMng::FinishBeforeExit() {
  if (file == nullptr) return true;
  exiting = true;
  // The chain's slices run now, one after another, as the loading frames
  // would have run them.
  LoadingMng* loader = LoadingMng::GetInstance();
  // Ends when FinishFile has cleared `file`, when nothing is left to load, or at the slice limit,
  // so that a stuck chain cannot hold up the exit for ever.
  for (int slice = 0; slice < kMaxExitSlices && file != nullptr && IsLoadPending(); ++slice) {
    loader->Update();
  }
  // Still open means incomplete: the composed part is thrown away, the target keeps its old
  // content and the waiting callback is dropped uncalled.
  if (file != nullptr) {
    std::fclose(file);
    file = nullptr;
    std::free(buffer);
    buffer = nullptr;
    bufferSize = 0;
    saving = 0;
    turnDone = nullptr;
    lastError = "the program ended before the file was complete";
    ReportFailure();
  }
  exiting = false;
  return lastWriteOk;
}

bool SaveMng::Commit() {
  bool ok = std::fflush(file) == 0 && std::ferror(file) == 0 && lastError.empty();
  // Closing comes before `buffer` is used, as it settles the final address and size; the memory
  // then belongs to this object and has to be freed here.
  if (std::fclose(file) != 0) ok = false;
  file = nullptr;
  std::string reason;
  if (ok) {
    ok = platform::ReplaceFile(target.c_str(), buffer, bufferSize, &reason);
  } else if (lastError.empty()) {
    reason = "the file could not be composed";
  }
  std::free(buffer);
  buffer = nullptr;
  bufferSize = 0;
  if (!ok) {
    // An earlier reason in `lastError` is kept; it is replaced only when this function found one
    // of its own.
    if (!reason.empty()) lastError = reason;
    ReportFailure();
  }
  return ok;
}

void SaveMng::ReportFailure() {
  lastWriteOk = false;
  // During exit the message goes to stderr, so that no message box waits for an answer while the
  // program closes.
  if (exiting) {
    std::fprintf(stderr, "vornhale: %s not saved: %s\n", platform::SjisToUtf8(lastPath).c_str(),
                 platform::SjisToUtf8(lastError).c_str());
    return;
  }
  const std::string text = "ファイルを保存できませんでした。\n" + lastPath + "\n" + lastError;
  platform::ShowMessageBox(text.c_str(), "");
}
