/*
 * Keeps the scene on screen and at most one requested scene, and turns a request into a switch
 * inside the per-frame Update. A request fills pendingScene, the owner, and nextScene, the plain
 * pointer that Update compares with the current scene. fadeCounter carries the state between
 * frames: 0 is idle, positive values count the fade-out and negative values the fade-in. The
 * battle scene bypasses the count, and an ending image selects the longer one. Lookups from story
 * step to briefing table sit at the end.
 */
#include "flow/scene_mng.h"

#include "battlefield/record_io.h"
#include "core/game_setting_mng.h"
#include "flow/game_mode.h"
#include "flow/scene_class.h"
#include "media/screen_mng.h"
#include "platform/platform.h"

SceneMng* SceneMng::GetInstance() {
  static SceneMng instance;
  return &instance;
}

SceneMng::SceneMng() {
  // No scene is current yet, so CurrentSceneId stays -1 until Update has faded and entered the
  // title.
  RequestScene(new TitleSceneClass);
}

SceneMng::~SceneMng() = default;

void SceneMng::RequestScene(SceneClass* scene) {
  if (scene == nullptr) return;
  pendingScene.Reset(scene);
  nextScene = scene;
}

bool SceneMng::IsTacticsScene() const {
  return currentScene && currentScene->sceneId == kTacticsSceneId;
}

int SceneMng::CurrentSceneId() const {
  return currentScene ? currentScene->sceneId : -1;
}

void SceneMng::SwitchScene() {
  SetWindowSize(kScreenWidth, kScreenHeight);
  if (pendingScene.Get() == nextScene) {
    currentScene = pendingScene;
    // From here currentScene is the owner and equals nextScene, so Update sees nothing pending.
    pendingScene.Reset();
  }
  if (currentScene) currentScene->Enter();
}

void SceneMng::CancelRequest() {
  pendingScene.Reset();
  // Null before the first switch, which Update treats as no request.
  nextScene = currentScene.Get();
  fadeCounter = 0;
}

void SceneMng::StartFade() {
  if (fadeImage != 0) platform::DeleteImage(fadeImage);
  const GameSettingMng* settings = GameSettingMng::GetInstance();
  const int width = static_cast<int>(settings->windowWidth);
  const int height = static_cast<int>(settings->windowHeight);
  platform::SetAsyncLoad(false);
  fadeImage = platform::MakeImage(width, height);
  // Any value but 0 makes Update count; starting at 1, it reaches 30 on the 29th frame after this
  // one.
  fadeCounter = 1;
  if (dynamic_cast<EndingSceneClass*>(nextScene) != nullptr) {
    endingImage = platform::MakeScreen(width, height);
  }
  platform::SetAsyncLoad(true);
}

void SceneMng::Update() {
  // Compared by pointer, so a new object of the class already on screen still causes a switch.
  const bool switchPending = nextScene != nullptr && nextScene != currentScene.Get();
  if (dynamic_cast<TacticsSceneClass*>(nextScene) != nullptr) {
    // The battle is shown at once; its entry ends any fade.
    if (switchPending) SwitchScene();
    return;
  }
  if (fadeCounter != 0) ++fadeCounter;
  if (!switchPending) return;
  if (endingImage != -1) {
    if (fadeCounter == kEndingFadeOutFrames) {
      SwitchScene();
      fadeCounter = 0;
    }
    return;
  }
  if (fadeCounter == kSceneFadeOutFrames) {
    SwitchScene();
    // Climbs back to 0 in 30 frames; an ordinary scene requested meanwhile starts its fade-out on
    // the frame that reaches 0.
    fadeCounter = -kSceneFadeOutFrames;
    return;
  }
  if (fadeCounter == 0) StartFade();
}

bool SceneMng::Load(FILE* file) {
  int32_t id = 0;
  if (!record_io::ReadInt(file, &id)) return false;
  switch (id) {
    case kTitleSceneId:
      RequestScene(new TitleSceneClass);
      break;
    case kPreSettingSceneId:
      RequestScene(new PreSettingSceneClass);
      break;
    case kTacticsSceneId:
      RequestScene(new TacticsSceneClass);
      break;
    case kEventSceneId:
      RequestScene(new EventSceneClass);
      break;
    case kFormationSceneId:
      RequestScene(new FormationSceneClass);
      break;
    default:
      break;
  }
  return true;
}

void SetWindowSize(int width, int height) {
  ScreenMng* screen = ScreenMng::GetInstance();
  screen->screenWidth = width;
  screen->screenHeight = height;
  platform::RequestClientSize(width, height);
}

std::string GetBriefingFileForStep(int step) {
  static constexpr struct {
    int step;
    const char* file;
  } kBriefings[] = {
      {9, "operation02.csv"},  {13, "operation03.csv"}, {17, "operation04.csv"},
      {21, "operation05.csv"}, {25, "operation06.csv"}, {29, "operation07.csv"},
      {33, "operation08.csv"}, {37, "operation09.csv"}, {41, "operation10.csv"},
      {46, "operation11.csv"}, {51, "operation12.csv"}, {55, "operation13.csv"},
  };
  // Steps are matched exactly because their spacing varies: 37 to 41 is 4, but 41 to 46 is 5.
  for (const auto& briefing : kBriefings) {
    if (briefing.step == step) return briefing.file;
  }
  return "";
}

std::string GetFormationBriefingFile() {
  const GameSettingMng* settings = GameSettingMng::GetInstance();
  sp<GameMode> mode = settings->GetGameMode();
  if (!mode || mode->GetKind() != 0) return "";
  return GetBriefingFileForStep(settings->currentStep);
}
