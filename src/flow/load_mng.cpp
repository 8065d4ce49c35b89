/*
 * Loads save and turn files: the bytes are read into memory, checked as a whole, and only then
 * handed section by section to the managers that own the state. LoadGame asks for a path, LoadFile
 * reads it, LoadBytes checks it and opens a stream over it, and Apply distributes the sections. A
 * non-null file marks a load in progress, and bytes must stay untouched until FinishFile closes
 * that stream. The two functions at the end vet scenario file names.
 */
#include "flow/load_mng.h"

#include "battlefield/record_io.h"
#include "battlefield/unit_mng.h"
#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/save_mng.h"
#include "flow/scenario_selection.h"
#include "flow/scene_mng.h"
#include "platform/platform.h"

LoadMng* LoadMng::GetInstance() {
  static LoadMng instance;
  return &instance;
}

LoadMng::~LoadMng() = default;

void LoadMng::LoadGame() {
  ChangeToBaseDirectory();
  SetUpOpenDialog("*.sav", "data\\save");
  const bool chosen = ::RunOpenDialog();
  ChangeToBaseDirectory();
  if (!chosen || openPath.empty()) return;
  LoadFile(openPath);
}

bool LoadMng::LoadFile(const std::string& path) {
  lastError.clear();
  ChangeToBaseDirectory();
  std::string refusal;
  FILE* in = platform::OpenRegularFile(path.c_str(), &refusal);
  if (in == nullptr && !refusal.empty()) {  // a pipe named *.sav, say
    Refuse(path + ": " + refusal);
    return false;
  }
  if (in == nullptr) {  // as a cancelled dialog: nothing happens
    lastError = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> read;
  uint8_t chunk[1 << 16];
  size_t got = 0;
  // Stops at the first chunk past the limit, so at most 65536 bytes more than the limit are held;
  // the excess is kept, so the size handed on still shows that the file is too long.
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    read.insert(read.end(), chunk, chunk + got);
    if (read.size() > kMaxSaveFileBytes) break;
  }
  // fread gives 0 both at the end and on an error; only ferror tells them apart, and it must be
  // asked before fclose.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    Refuse("cannot read " + path);
    return false;
  }
  return LoadBytes(std::move(read));
}

bool LoadMng::LoadBytes(std::vector<uint8_t> read) {
  lastError.clear();
  // Refused before bytes is replaced, because the open stream still reads from that buffer.
  if (file != nullptr) {
    Refuse("another file is still being loaded");
    return false;
  }
  int32_t kind = 0;
  std::string reason;
  if (!CheckFile(read.data(), read.size(), &kind, &reason)) {
    // An unknown kind (a scenario map, say) ends the load without a word.
    if (read.size() >= sizeof(int32_t) && reason == "not a save or turn file") {
      lastError = reason;
      return false;
    }
    Refuse(reason);
    return false;
  }
  bytes = std::move(read);
  // The stream reads the vector's own storage without copying it.
  file = fmemopen(bytes.data(), bytes.size(), "r");
  if (file == nullptr) {
    Refuse("out of memory");
    return false;
  }
  loadKind = kind;
  return Apply(kind);
}

// The file has held in full: the sections' own readers take it in the
// file's order. They check again, so a failure here is a fault of this
// program, not of the file.
bool LoadMng::Apply(int32_t kind) {
  std::string error;
  PlayerMng* player = PlayerMng::GetInstance();
  OpponentPlayer* opponent = OpponentPlayer::GetInstance();
  // Reads the leading kind again to move the stream on to the first section. From here each "ok
  // &&" stops further reading after a failure, when the stream no longer stands at the start of a
  // section.
  bool ok = record_io::ReadInt(file, &kind);
  if (kind == save_kind::FormationTurn || kind == save_kind::BattleTurn) {
    // The sender's record comes first: here it is the other player's.
    ok = ok && opponent->Load(file, &error) && player->Load(file, &error);
  } else {
    ok = ok && player->Load(file, &error);
    // Depends on the numeric order of save_kind, as does the scenario selection below.
    if (kind >= save_kind::PBEMProgress) ok = ok && opponent->Load(file, &error);
  }
  ok = ok && GameSettingMng::GetInstance()->LoadGameMode(file) &&
       SceneMng::GetInstance()->Load(file);
  const bool battle =
      kind == save_kind::Battle || kind == save_kind::PBEMBattle || kind == save_kind::BattleTurn;
  if (battle) {
    OperationMng* operation = OperationMng::GetInstance();
    ok = ok && operation->Load(file);
    // With 1, the BattleTurn step goes to the title instead of writing another turn file; every
    // other battle load resets it to 0.
    operation->resultReceived =
        kind == save_kind::BattleTurn && operation->battleFinished != 0 ? 1 : 0;
  }
  FormationMng* army = FormationMng::GetInstance();
  // A formation turn stores one number per right: a stored 1 becomes both the right and its
  // minimum.
  ok = ok && (kind == save_kind::FormationTurn ? army->LoadMinimumRights(file, &error)
                                               : army->Load(file, &error));
  if (kind >= save_kind::PBEMProgress) {
    ok = ok && ScenarioSelection::GetInstance()->Load(file, &error);
  }
  if (!ok || !battle) {
    FinishFile(file);
    if (!ok) Refuse(error.empty() ? "a section could not be taken" : error);
    return ok;
  }
  // The units are still to be read, so the stream stays open and true does not yet mean a finished
  // load.
  UnitMng::GetInstance()->StartBattleChain(file, false);
  return true;
}

void LoadMng::FinishFile(FILE* finished) {
  if (finished == nullptr) return;
  std::fclose(finished);
  // A stream other than the current one is just closed, and the load in progress keeps its buffer.
  if (finished != file) return;
  file = nullptr;
  bytes.clear();
  bytes.shrink_to_fit();
}

void LoadMng::Refuse(const std::string& reason) {
  lastError = reason;
  const std::string text = "ファイルを読み込めません。\n" + reason;
  platform::ShowMessageBox(text.c_str(), "");
}

bool IsPlainScenarioFileName(const std::string& name, std::string* error) {
  auto fail = [&](const char* reason) {
    if (error != nullptr) *error = std::string("scenario name: ") + reason;
    return false;
  };
  const std::string ext = ".sce";
  // The shortest name that passes has five bytes, such as "a.sce".
  if (name.size() <= ext.size() || name.size() > 259) return fail("not a scenario file name");
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return fail("a NUL or control byte");
  }
  // Shift-JIS trail bytes may be '\\' (0x5c): the name is walked by
  // characters, so that only a real separator counts.
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // The bytes 0x83 0x5c are one character and are skipped together, while a 0x5c on its own is
    // refused. A lead byte at the very end has no partner and is tested as a plain byte.
    if (platform::IsSjisLead(c) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\' || c == ':') return fail("a folder or drive in the name");
  }
  if (name.find("..") != std::string::npos) return fail("\"..\" in the name");
  std::string tail = name.substr(name.size() - ext.size());
  // Case is ignored, so "MAP.SCE" passes; the unsigned cast is needed because tolower is undefined
  // for negative values.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (tail != ext) return fail("not a .sce file");
  return true;
}

bool IsPlainScenarioName(const std::string& name, const char* folder, std::string* error) {
  // The name is checked before it is joined, so the path tested lies directly in the folder.
  if (!IsPlainScenarioFileName(name, error)) return false;
  ChangeToBaseDirectory();
  const std::string path = std::string(folder) + "\\" + name;
  if (!platform::FileExists(path.c_str())) {
    if (error != nullptr) *error = "scenario name: no such file in the scenario folder";
    return false;
  }
  return true;
}
