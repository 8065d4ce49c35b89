#include "combat/log_mng.h"

LogMng* LogMng::GetInstance() {
  static LogMng instance;
  return &instance;
}

LogMng::~LogMng() = default;

void LogMng::Update() {}

// Minimal: the battle log proper replaces them.
void AddAttackLogLine(Unit*, Unit*, Magic*, Effect*, double) {}
void AddHexAttackLogLine(Unit*, MapChip*, Magic*) {}
void AddMineLogLine(Unit*, MapChip*) {}
void AddTargetDamageLogLine(Effect*, double) {}
void AddOtherDamageLogLine(Unit*, Effect*, double) {}
void AddTargetHitLogLine(int, Effect*, int, double) {}
void AddOtherHitLogLine(Unit*, Effect*, int, double) {}
void AddAnnihilatedLogLine(Unit*, Effect*) {}
void AddDestroyedLogLine(Unit*, Effect*) {}
