/*
 * Paints the credits and, once the last line arrives, requests the next step and frees the
 * ending's image.
 */
#include "ui/scene_windows.h"

#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/scene_mng.h"
#include "platform/platform.h"
#include "ui/object.h"

void EndingWindow::Draw(double scrollX, double scrollY) {
  platform::DrawBox(0, 0, 800, 600, colorWhite, true);
  for (const sp<Object>& child : children) {
    if (child) child->Draw(scrollX, scrollY, x, y);
  }
  ++frames;
  if (children.empty() || !children.back()) return;
  // The fraction is cut off before comparing, so -24.6 also matches.
  if (static_cast<int>(children.back()->y) != kEndingHandOverY) return;
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->requestedStep = settings->nextStep;
  SceneMng* scenes = SceneMng::GetInstance();
  if (scenes->endingImage != -1) platform::DeleteImage(scenes->endingImage);
  // Marks the image as gone, so it is not deleted twice.
  scenes->endingImage = -1;
}
