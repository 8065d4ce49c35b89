// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <cstdint>

#include "core/sp.h"

class SceneClass;

class SceneMng {
 public:
  static SceneMng* GetInstance();
  virtual ~SceneMng();

  void Update();
  // The scene on screen is the battle scene.
  bool IsTacticsScene() const;

  SceneClass* nextScene = nullptr;
  int32_t fadeCounter = 0;
  int fadeImage = 0;
  int endingImage = -1;
  sp<SceneClass> currentScene;

 private:
  SceneMng() = default;
};
