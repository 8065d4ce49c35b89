#include "flow/game_mode.h"

#include "core/game_setting_mng.h"

GameMode::~GameMode() = default;
void GameMode::Progress() {}
bool GameMode::HasComputerOpponent() {
  return false;
}
bool GameMode::IsDeploymentValid(int) {
  return false;
}
void GameMode::FinishDeployment(int) {}

StoryMode::StoryMode() {
  kind = 0;
  GameSettingMng::GetInstance()->nextStep = 1;
}

PBEMMode::PBEMMode() {
  kind = 2;
  GameSettingMng::GetInstance()->nextStep = 1;
}

SingleMode::SingleMode() {
  kind = 3;
  GameSettingMng::GetInstance()->nextStep = 1;
}
