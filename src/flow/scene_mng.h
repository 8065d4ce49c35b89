// The scene on screen and the one asked for next, and the switch between
// them once per frame: the battle at once, the ending after 120 frames to
// white, every other scene after 30 frames out and 30 frames in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/sp.h"

class SceneClass;

constexpr int kSceneFadeOutFrames = 30;
constexpr int kEndingFadeOutFrames = 120;

class SceneMng {
 public:
  static SceneMng* GetInstance();
  virtual ~SceneMng();

  // Asks for a scene (the manager takes it); the switch happens in Update.
  // A scene asked for and replaced before the switch is never entered.
  void RequestScene(SceneClass* scene);
  // Forgets a scene asked for and not yet entered; the scene on screen stays.
  void CancelRequest();
  // Once per frame, after the step machine.
  void Update();
  // The scene id of a save or turn file: ids 0 to 4 ask for that scene; any
  // other id leaves the scene as it is. False when the file ends early.
  bool Load(FILE* file);
  // The scene on screen is the battle scene.
  bool IsTacticsScene() const;
  int CurrentSceneId() const;

  SceneClass* nextScene = nullptr;  // stays equal to the current scene after a switch
  int32_t fadeCounter = 0;
  int fadeImage = 0;
  int endingImage = -1;
  sp<SceneClass> currentScene;

 private:
  SceneMng();
  void SwitchScene();
  void StartFade();

  sp<SceneClass> pendingScene;  // owns nextScene until it becomes current
};

// Sets the screen and the window's client area (a switch returns to 800 x 600).
void SetWindowSize(int width, int height);

// The briefing table of the coming story operation on the formation screen;
// "" in the other modes.
std::string GetFormationBriefingFile();
// "operation02.csv" .. "operation13.csv" at the formation steps; "" otherwise.
std::string GetBriefingFileForStep(int step);
