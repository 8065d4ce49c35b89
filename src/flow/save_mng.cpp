#include "flow/save_mng.h"

#include <cstdio>

#include "platform/platform.h"

SaveMng* SaveMng::GetInstance() {
  static SaveMng instance;
  return &instance;
}

SaveMng::~SaveMng() = default;

namespace {

bool ReportTurnFileMissing(const char* what) {
  std::fprintf(stderr, "vornhale: the %s turn file cannot be written yet\n", what);
  platform::ShowMessageBox("ターンファイルはまだ書き出せません。", "");
  return false;
}

}  // namespace

bool SaveMng::WritePBEMFormationTurn() {
  return ReportTurnFileMissing("army");
}

bool SaveMng::WritePBEMBattleTurn() {
  return ReportTurnFileMissing("phase");
}

void SaveMng::SaveGame() {
  std::fprintf(stderr, "vornhale: games cannot be saved yet\n");
  platform::ShowMessageBox("セーブはまだできません。", "");
}
