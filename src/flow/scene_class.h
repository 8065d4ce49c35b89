// The scenes that fill the screen between two step changes; the scene on
// screen is held by SceneMng.
#pragma once

#include <cstdint>
#include <string>

class SceneClass {
 public:
  virtual ~SceneClass();
  // Builds the scene's screen and starts its music.
  virtual void Enter() = 0;

  int32_t sceneId = 0;
  int32_t music = 0;      // music handle, 0 for none
  int32_t picture = 136;  // message window background, 136 for none
};

constexpr int kTitleSceneId = 0;
constexpr int kPreSettingSceneId = 1;
constexpr int kTacticsSceneId = 2;
constexpr int kEventSceneId = 3;
constexpr int kFormationSceneId = 4;
constexpr int kEndingSceneId = 5;
constexpr int kPBEMSettingSceneId = 6;
constexpr int kSingleSettingSceneId = 7;

// The name of the mark that the ending leaves in the base folder.
constexpr const char* kEndingMarkFile = "congratulation.txt";

class TitleSceneClass : public SceneClass {
 public:
  void Enter() override;
};

// The start settings of a new story game.
class PreSettingSceneClass : public SceneClass {
 public:
  void Enter() override;
};

// The battle. Shown at once; its screen is built when the map has been read.
class TacticsSceneClass : public SceneClass {
 public:
  TacticsSceneClass();
  void Enter() override;
};

// A message sequence over a background picture.
class EventSceneClass : public SceneClass {
 public:
  EventSceneClass() = default;
  EventSceneClass(int picture, int music);
  void Enter() override;
};

class FormationSceneClass : public SceneClass {
 public:
  void Enter() override;
};

// The credits; entering leaves the ending mark.
class EndingSceneClass : public SceneClass {
 public:
  void Enter() override;
};

class PBEMSettingSceneClass : public SceneClass {
 public:
  explicit PBEMSettingSceneClass(int music = 0);
  void Enter() override;
};

class SingleSettingSceneClass : public SceneClass {
 public:
  explicit SingleSettingSceneClass(int music = 0);
  void Enter() override;
};

// Writes the empty ending mark at `path` through a temporary file; false (and the
// reason in *error) when it cannot be written.
bool WriteEndingMark(const std::string& path, std::string* error);
