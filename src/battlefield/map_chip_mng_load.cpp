// The scenario openers and the time-sliced load and save of the hex section.
#include <string>

#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/scenario_check.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "core/delegate.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "flow/load_mng.h"
#include "flow/operation_mng.h"
#include "platform/platform.h"

namespace {

constexpr int kScenarioLoadKind = 1;

// Callers ask only after a whole column, so a slice can overrun by the time one column takes.
bool SliceUsedUp() {
  return platform::GetMicroseconds() - LoadingMng::GetInstance()->sliceStart >
         kLoadSliceMicroseconds;
}

void ReportRefusal(const std::string& reason) {
  const std::string text = std::string("シナリオファイルを読み込めません。\n") + reason;
  platform::ShowMessageBox(text.c_str(), "");
}

}  // namespace

void MapChipMng::OpenStoryScenario(const char* name) {
  OpenScenario("data\\scenario", name);
}
void MapChipMng::OpenPBEMScenario(const char* name) {
  OpenScenario("data\\pbemscenario", name);
}
void MapChipMng::OpenSingleScenario(const char* name) {
  OpenScenario("data\\singlescenario", name);
}

// Each refusal returns before the other managers are touched, so the battle in progress stays as
// it was. Success only starts the chain: the unit manager's job reads first, and the hex section
// follows in LoadStep.
void MapChipMng::OpenScenario(const char* folder, const char* name) {
  lastError.clear();
  if (name == nullptr) return;
  // A scenario is chosen by its file name inside the folder: a name that
  // could reach outside it is refused.
  const std::string fileName(name);
  // The colon is refused too, since a drive prefix such as "c:" would leave the folder without any
  // slash.
  if (fileName.empty() || fileName.find_first_of("/\\:") != std::string::npos || fileName == "." ||
      fileName == "..") {
    lastError = "scenario name is not a plain file name";
    return;
  }
  platform::SetCurrentDir(baseDirectory.c_str());
  const std::string path = std::string(folder) + "\\" + fileName;
  std::string refusal;
  FILE* opened = platform::OpenRegularFile(path.c_str(), &refusal);
  if (opened == nullptr && !refusal.empty()) {  // a pipe would hold the open
    lastError = fileName + ": " + refusal;
    ReportRefusal(lastError);
    return;
  }
  // A file that merely cannot be opened shows no message box; the caller learns of it from
  // GetLastError.
  if (opened == nullptr) {
    lastError = "cannot open " + path;
    return;
  }
  std::string reason;
  // The check has read through the hex section, so the file must be rewound before the header is
  // read below. A failed seek leaves the reason empty, hence "cannot read".
  if (!CheckScenarioFile(opened, &reason) || std::fseek(opened, 0, SEEK_SET) != 0) {
    std::fclose(opened);
    lastError = fileName + ": " + (reason.empty() ? "cannot read" : reason);
    ReportRefusal(lastError);
    return;
  }
  // The objective list is replaced whole when the hex section is in.
  openPath.clear();
  openFileTitle.clear();
  int32_t header[4];
  for (int32_t& field : header) record_io::ReadInt(opened, &field);
  LoadMng::GetInstance()->loadKind = header[0];
  OperationMng* operation = OperationMng::GetInstance();
  operation->visibility = header[1];
  // The limit is odd: a header value of 10 gives 21.
  operation->phaseLimit = header[2] * 2 + 1;
  UnitMng* units = UnitMng::GetInstance();
  units->nextId = header[3];
  units->loadKind = header[0];
  pending = 0;
  LoadingMng* loader = LoadingMng::GetInstance();
  // Raised once for the whole chain of jobs; AbandonLoad gives it back when the hex section is
  // refused.
  loader->RaisePending();
  loader->AddDelegate(Delegate<UnitMng>::Create(units, &UnitMng::LoadScenarioStep));
  // The open file passes to the unit manager here and must not be closed by this function.
  units->file = opened;
  units->savePending = 1;
}

// Runs once per slice and resumes at columnCounter. Zero there also means that the section size is
// still to be read, so each way out of a load has to reset it.
void MapChipMng::LoadStep() {
  if (!pending) return;
  std::string reason;
  if (columnCounter == 0) {
    lastError.clear();  // a refusal of an earlier file is not this load's
    staged.clear();
    stagedObjectives.clear();
    if (!ReadHexSectionSize(file, stagedSize, &reason)) {
      AbandonLoad(reason);
      return;
    }
    staged.resize(static_cast<size_t>(stagedSize[0]) * static_cast<size_t>(stagedSize[1]));
  }
  const int columnCount = static_cast<int>(stagedSize[0]);
  const int rowCount = static_cast<int>(stagedSize[1]);
  while (columnCounter < columnCount) {
    for (int r = 0; r < rowCount; ++r) {
      sp<MapChip> hex(new MapChip);
      if (!ReadHexRecord(file, columnCounter, r, hex.Get(), &reason)) {
        AbandonLoad(reason);
        return;
      }
      if (hex->objective) stagedObjectives.push_back(hex);
      staged[columnCounter * rowCount + r] = hex;
    }
    ++columnCounter;
    // The counter has already moved on, so the next call starts on a fresh column. If time runs
    // out after the last one, that call skips the loop and goes straight to FinishLoad.
    if (SliceUsedUp()) return;
  }
  FinishLoad();
}

// The whole section was good: it takes the place of the old map.
void MapChipMng::FinishLoad() {
  const int columnCount = static_cast<int>(stagedSize[0]);
  const int rowCount = static_cast<int>(stagedSize[1]);
  columns = stagedSize[0];
  rows = stagedSize[1];
  extent1 = stagedSize[2];
  extent2 = stagedSize[3];
  for (int c = 0; c < columnCount; ++c) {
    // Staged slots are packed by the file's own row count, while the grid has a fixed stride of
    // 100: with 20 rows, hex (3, 5) moves from slot 65 to slot 305.
    for (int r = 0; r < rowCount; ++r) grid[HexIndex(c, r)] = staged[c * rowCount + r];
  }
  objectives.swap(stagedObjectives);
  staged.clear();
  stagedObjectives.clear();
  pending = 0;
  UnitMng* units = UnitMng::GetInstance();
  // Only a scenario load closes the file here; for other kinds it stays open.
  if (LoadMng::GetInstance()->loadKind == kScenarioLoadKind) {
    // The unit manager read the same file: it must not keep it once closed.
    if (units->file == file) units->file = nullptr;
    std::fclose(file);
    file = nullptr;
  }
  columnCounter = 0;
  LoadingMng::GetInstance()->AddDelegate(
      Delegate<UnitMng>::Create(units, &UnitMng::FinishLoadStep));
  units->postLoadPending = 1;
}

// A section that breaks a rule: nothing of it is kept and the chain ends.
void MapChipMng::AbandonLoad(const std::string& reason) {
  lastError = reason;
  staged.clear();
  stagedObjectives.clear();
  pending = 0;
  columnCounter = 0;
  if (file != nullptr) {
    // Other managers may hold this same handle. Their copies are cleared before the close, so that
    // they are not left with a dangling pointer.
    UnitMng* units = UnitMng::GetInstance();
    if (units->file == file) units->file = nullptr;
    if (LoadMng::GetInstance()->file == file) LoadMng::GetInstance()->file = nullptr;
    std::fclose(file);
    file = nullptr;
  }
  ReportRefusal(reason);
  LoadingMng::GetInstance()->LowerPending();
}

// Writes the layout LoadStep reads: four doubles, then the hexes column by column.
void MapChipMng::SaveStep() {
  if (!pending) return;
  using namespace record_io;
  if (columnCounter == 0) {
    WriteDouble(file, columns);
    WriteDouble(file, rows);
    WriteDouble(file, extent1);
    WriteDouble(file, extent2);
  }
  LoadingMng* loader = LoadingMng::GetInstance();
  // Restarts the clock, so this step gets a full slice however much of the current one is gone.
  loader->sliceStart = platform::GetMicroseconds();
  const int columnCount = ColumnCount();
  const int rowCount = RowCount();
  while (columnCounter < columnCount) {
    for (int r = 0; r < rowCount; ++r) {
      if (const MapChip* hex = grid[HexIndex(columnCounter, r)].Get()) {
        hex->Save(file);
      } else {  // a slot never loaded: an empty hex in its place
        // Records are read back by position, so a skipped slot would shift every hex after it.
        MapChip blank;
        blank.column = columnCounter;
        blank.row = r;
        blank.Save(file);
      }
    }
    ++columnCounter;
    if (SliceUsedUp()) return;
  }
  pending = 0;
  columnCounter = 0;
  CombatMng* combats = CombatMng::GetInstance();
  // The file stays open and passes to the combat manager, whose job is queued next.
  combats->file = file;
  combats->savePending = 1;
  loader->AddDelegate(Delegate<CombatMng>::Create(combats, &CombatMng::SaveStep));
}
