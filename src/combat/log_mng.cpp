#include "combat/log_mng.h"

LogMng* LogMng::GetInstance() {
  static LogMng instance;
  return &instance;
}

LogMng::~LogMng() = default;

void LogMng::Update() {}

// Minimal: the battle log proper replaces it.
void AddMineLogLine(Unit*, MapChip*) {}
