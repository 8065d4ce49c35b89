/*
 * Runs one frame in a fixed order: input is sampled before it is dispatched, and the screen is
 * drawn before progress applies queued effects.
 */
#include "core/game_frame.h"

#include "core/input.h"
#include "core/progress_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"

void RunGameFrame(ProgressMng* progress, ScreenMng* screen) {
  progress->BeginFrame();
  platform::ClearScreen();
  UpdateInput();
  screen->WatchWindowSize();
  progress->DispatchInput();
  progress->UpdateAI();
  progress->UpdateReplay();
  progress->UpdateMovement();
  screen->Draw();
  progress->Update();
  platform::Flip();
}
