// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <cstdint>

// One scene kind; the scene on screen is held by SceneMng.
class SceneClass {
 public:
  virtual ~SceneClass();
  virtual void Enter() = 0;

  int32_t sceneId = 0;
  int32_t music = 0;
  int32_t picture = 136;
};

constexpr int kTacticsSceneId = 2;
