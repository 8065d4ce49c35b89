// What the screen shows, for the runs played by HandPlayer: which scene is
// up, and whether the screen is still changing (a load, a save, a scene on
// its way), when a person waits.
#pragma once

#include <string>

#include "flow/scene_mng.h"
#include "support/hand_player.h"

namespace vhtest {

template <class Scene>
bool SceneShown() {
  return dynamic_cast<Scene*>(SceneMng::GetInstance()->currentScene.Get()) != nullptr;
}

bool ScreenChanging();

// A set-up screen: its scenario chooser first (the script's dialog answer
// chooses), then "決定" once the screen shows the chosen scenario. True when
// the run must end: the chooser was taken and chose nothing.
template <class Chooser>
bool SetUpScreen(HandPlayer* hand, bool chosen, bool* chooserClicked) {
  if (chosen) {
    hand->ClickText("決定");
    return false;
  }
  if (*chooserClicked) {
    hand->Fail("the scenario chooser chose nothing");
    return true;
  }
  *chooserClicked = hand->ClickKind<Chooser>("the scenario chooser");
  return false;
}

// A run's view of the screen from frame to frame: the stages it prints once
// each, and whether the screen has settled (nothing changing, a new scene up
// long enough to have come in).
class ScreenWatch {
 public:
  bool Settled(int frame);
  // Prints "frame N: what" unless it was the last stage printed.
  void Stage(const std::string& what);
  // Prints "frame N: phase P" when a battle's phase has changed.
  void NotePhase(int frame);
  int frame() const { return frame_; }

 private:
  int frame_ = 0;
  int scene_ = -1;
  int sceneFrame_ = 0;
  int phase_ = 0;
  std::string lastStage_;
};

}  // namespace vhtest
