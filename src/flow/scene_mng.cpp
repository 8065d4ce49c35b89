#include "flow/scene_mng.h"

#include "flow/scene_class.h"

SceneMng* SceneMng::GetInstance() {
  static SceneMng instance;
  return &instance;
}

SceneMng::~SceneMng() = default;

void SceneMng::Update() {}

bool SceneMng::IsTacticsScene() const {
  return currentScene && currentScene->sceneId == kTacticsSceneId;
}
