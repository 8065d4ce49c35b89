#include "core/game_setting_mng.h"

GameSettingMng* GameSettingMng::GetInstance() {
  static GameSettingMng instance;
  return &instance;
}

GameSettingMng::GameSettingMng() {}

GameSettingMng::~GameSettingMng() = default;

void GameSettingMng::LoadSetting() {}
void GameSettingMng::SaveSetting() {}
void GameSettingMng::EncodeSetting(uint8_t out[kSettingFileBytes]) const {
  for (int i = 0; i < kSettingFileBytes; ++i) out[i] = 0;
}
void GameSettingMng::DecodeSetting(const uint8_t*, std::size_t) {}
void GameSettingMng::WriteHeader(FILE*, int, int, int) const {}
void GameSettingMng::WriteFormationTurnHeader(FILE*) {}
void GameSettingMng::WriteBattleTurnHeader(FILE*) {}
bool GameSettingMng::LoadGameMode(FILE*) {
  return false;
}
