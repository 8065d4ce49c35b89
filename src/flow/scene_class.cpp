/*
 * Puts each scene on screen when its Enter is called: it sets the scene id, and all but the battle
 * clear the windows and build their own. Music is stopped by a direct call but started through an
 * effect queued on ProgressMng. Constructors only store what Enter will need, except the battle's,
 * which already resets the operation phase. Enter also prepares shared state, such as the player's
 * start values or the ending mark.
 */
#include "flow/scene_class.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/game_mode.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "flow/scene_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/window_mng.h"

namespace {

constexpr int kPlayByMailKind = 2;

// The new effect is handed over to ProgressMng and is not deleted here.
void QueueMusic(int handle) {
  auto* effect = new PlayBGMEffect;
  effect->param = handle;
  ProgressMng::GetInstance()->AddEffect(effect);
}

void QueueMusicNamed(const char* file) {
  QueueMusic(SoundMng::GetInstance()->FindSound(file));
}

void StopMusic() {
  SoundMng::GetInstance()->StopBGM();
}

}  // namespace

SceneClass::~SceneClass() = default;

void TitleSceneClass::Enter() {
  sceneId = kTitleSceneId;
  WindowMng::GetInstance()->ClearWindows();
  WindowMng::GetInstance()->BuildTitleScreen();
  StopMusic();
  ReplayMng::GetInstance()->Reset();
  QueueMusicNamed("k_mainTheme.ogg");
}

void PreSettingSceneClass::Enter() {
  sceneId = kPreSettingSceneId;
  WindowMng::GetInstance()->ClearWindows();
  WindowMng::GetInstance()->BuildPreSettingScreen();
  PlayerMng* player = PlayerMng::GetInstance();
  // Comes before the skills and points below, which are set on top of the reset state.
  player->Reset();
  // A new story starts with the first level of two command skills and of
  // beast research.
  for (int skill : {0, 1, 7}) player->SpendSkillPoint(skill);
  // Set after the skills are spent, so the story starts with 0 free points whatever the loop left.
  player->skillPoints = 0;
  player->formationPoints = 1800;
  player->researchPoints = 0;
}

// Runs when the scene is made, not when it is entered, so even a request that is later replaced
// has set the phase to 0.
TacticsSceneClass::TacticsSceneClass() {
  OperationMng::GetInstance()->phase = 0;
}

void TacticsSceneClass::Enter() {
  sceneId = kTacticsSceneId;
  const GameSettingMng* settings = GameSettingMng::GetInstance();
  // Needed on each entry, because a scene switch returns the window to 800 x 600.
  SetWindowSize(static_cast<int>(settings->windowWidth), static_cast<int>(settings->windowHeight));
  StopMusic();
  OperationMng::GetInstance()->SwitchArmyBGM();
  SceneMng::GetInstance()->fadeCounter = 0;
}

EventSceneClass::EventSceneClass(int newPicture, int newMusic) {
  picture = newPicture;
  music = newMusic;
}

void EventSceneClass::Enter() {
  sceneId = kEventSceneId;
  WindowMng::GetInstance()->ClearWindows();
  WindowMng::GetInstance()->CreateMessageWindow(picture);
  // With handle 0 nothing is queued, and nothing here stops music that is already playing.
  if (music != 0) QueueMusic(music);
}

void FormationSceneClass::Enter() {
  sceneId = kFormationSceneId;
  WindowMng* windows = WindowMng::GetInstance();
  windows->ClearWindows();
  windows->BuildFormationScreen(GetFormationBriefingFile());
  sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode();
  // The mode may be null, so it is tested first. The password window is made only for side 0 of a
  // play-by-e-mail game, and after ClearWindows, which would remove it.
  if (mode && mode->GetKind() == kPlayByMailKind && PlayerMng::GetInstance()->side == 0) {
    windows->CreateInputPasswordWindow();
  }
  StopMusic();
  QueueMusicNamed("k_hensei_+1217627.ogg");
}

void EndingSceneClass::Enter() {
  sceneId = kEndingSceneId;
  WindowMng::GetInstance()->ClearWindows();
  WindowMng::GetInstance()->BuildEndingScreen();
  // The mark has a bare file name, so the current folder decides where it lands.
  ChangeToBaseDirectory();
  std::string error;
  // `endingSeen` is set only once the mark is in place, so the setting does not run ahead of the
  // disk.
  if (WriteEndingMark(kEndingMarkFile, &error)) {
    GameSettingMng::GetInstance()->endingSeen = 1;
  } else {
    // The nations stay hidden next time: say so rather than fail quietly.
    std::fprintf(stderr, "vornhale: %s: %s\n", kEndingMarkFile, error.c_str());
    platform::ShowMessageBox("クリアの記録を書き込めませんでした。", "");
  }
  StopMusic();
  QueueMusicNamed("k_staffRoll_+1411200.ogg");
}

PBEMSettingSceneClass::PBEMSettingSceneClass(int newMusic) {
  music = newMusic;
}

void PBEMSettingSceneClass::Enter() {
  sceneId = kPBEMSettingSceneId;
  WindowMng::GetInstance()->ClearWindows();
  WindowMng::GetInstance()->BuildPBEMSettingScreen();
  PlayerMng::GetInstance()->Reset();
  // Play-by-e-mail resets the opponent as well; the single game's settings reset only the local
  // player.
  OpponentPlayer::GetInstance()->Reset();
  if (music != 0) QueueMusic(music);
}

SingleSettingSceneClass::SingleSettingSceneClass(int newMusic) {
  music = newMusic;
}

void SingleSettingSceneClass::Enter() {
  sceneId = kSingleSettingSceneId;
  WindowMng::GetInstance()->ClearWindows();
  WindowMng::GetInstance()->BuildSingleSettingScreen();
  PlayerMng::GetInstance()->Reset();
  if (music != 0) QueueMusic(music);
}

// For "congratulation.txt" the empty file is first made as "congratulation.txt.tmp" and then
// renamed, so the final name appears only after a successful close.
bool WriteEndingMark(const std::string& path, std::string* error) {
  const std::string temporary = path + ".tmp";
  FILE* file = platform::OpenFile(temporary.c_str(), "wb");
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  // A failed close counts as a failed write. The reason is taken from errno before the temporary
  // file is removed, since std::remove may change errno; the rename below keeps the same order.
  if (std::fclose(file) != 0) {
    *error = std::strerror(errno);
    std::remove(platform::ResolvePath(temporary.c_str()).c_str());
    return false;
  }
  if (std::rename(platform::ResolvePath(temporary.c_str()).c_str(),
                  platform::ResolvePath(path.c_str()).c_str()) != 0) {
    *error = std::strerror(errno);
    std::remove(platform::ResolvePath(temporary.c_str()).c_str());
    return false;
  }
  return true;
}
