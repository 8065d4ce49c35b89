/*
 * Polls the game's managers to tell a run when it may act, and logs progress; Stage prints the
 * frame that Settled last stored.
 */
#include "support/hand_screen.h"

#include <cstdio>

#include "core/loading_mng.h"
#include "flow/load_mng.h"
#include "flow/operation_mng.h"
#include "flow/save_mng.h"

namespace vhtest {

bool ScreenChanging() {
  SceneMng* scenes = SceneMng::GetInstance();
  return IsLoadPending() || LoadMng::GetInstance()->file != nullptr ||
         SaveMng::GetInstance()->saving != 0 || scenes->nextScene != scenes->currentScene.Get();
}

namespace {
constexpr int kFadeIn = 30;  // frames a new scene is left to come in
}  // namespace

bool ScreenWatch::Settled(int frame) {
  frame_ = frame;
  if (ScreenChanging()) return false;
  // Reached only once nothing is changing, so loading time does not count: a new scene first seen
  // here at frame 100 settles at 130.
  const int scene = SceneMng::GetInstance()->CurrentSceneId();
  if (scene != scene_) {
    scene_ = scene;
    sceneFrame_ = frame;
  }
  return frame >= sceneFrame_ + kFadeIn;
}

void ScreenWatch::NotePhase(int frame) {
  const OperationMng* operation = OperationMng::GetInstance();
  // phase_ starts at 0, so phase 0 prints only after another phase was seen.
  if (!operation->operation || operation->phase == phase_) return;
  phase_ = operation->phase;
  std::printf("frame %d: phase %d\n", frame, phase_);
}

void ScreenWatch::Stage(const std::string& what) {
  // Only the last stage is compared: A, B, A prints three lines.
  if (what == lastStage_) return;
  lastStage_ = what;
  std::printf("frame %d: %s\n", frame_, what.c_str());
}

}  // namespace vhtest
