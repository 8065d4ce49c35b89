/*
 * Spreads loading and saving over many frames: each Update walks the job list until the time slice
 * is used up. The shared pendingCount tells when the work is over: loaders raise it, finished jobs
 * lower it, and IsPending adds the platform's own running loads.
 */
#include "core/loading_mng.h"

#include <string>

#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/save_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"

LoadingMng* LoadingMng::GetInstance() {
  static LoadingMng instance;
  return &instance;
}

LoadingMng::~LoadingMng() = default;

void LoadingMng::AddDelegate(DelegateBase* job) {
  jobs.push_back(sp<DelegateBase>(job));
}

void LoadingMng::AddDelegate(sp<DelegateBase> job) {
  jobs.push_back(std::move(job));
}

void LoadingMng::Update() {
  // No job is invoked while the platform still has loads of its own running.
  if (platform::AsyncLoadCount() > 0) return;
  sliceStart = platform::GetMicroseconds();
  // A job appended during the walk is visited in the same walk; the first job
  // always runs, even when the slice is already used up.
  for (auto it = jobs.begin(); it != jobs.end(); ++it) {
    // This holder keeps the job alive through its own call, even if the list changes meanwhile.
    sp<DelegateBase> job = *it;
    if (job) job->Invoke();
    if (IsSliceUsedUp()) break;
  }
  // Jobs leave the list together, once nothing pends. Until then a finished job may be invoked
  // again, so it has to return at once when its work is done.
  if (!IsPending()) jobs.clear();
}

int OverlayDots(int overlayFrame) {
  // One cycle lasts 120 frames: frame 39 shows one dot, 40 two, 80 three and 120 one again.
  const int phase = overlayFrame % 120;
  return phase < 40 ? 1 : (phase < 80 ? 2 : 3);
}

std::string OverlayText(bool saving, int overlayFrame) {
  std::string text = saving ? "Now Saving" : "Now Loading";
  text.append(static_cast<std::size_t>(OverlayDots(overlayFrame)), '.');
  return text;
}

void LoadingMng::DrawOverlay() {
  ScreenMng* screen = ScreenMng::GetInstance();
  const int centreX = screen->screenWidth / 2;
  const int centreY = screen->screenHeight / 2;
  const int picture = GraphMng::GetInstance()->GetPicture(picture::Loading);
  platform::DrawImageRotated(centreX, centreY, 1.0, 0.0, picture, true);
  const std::string text = OverlayText(SaveMng::GetInstance()->saving != 0, overlayFrame);
  platform::DrawText(centreX - 100, centreY - 12, text.c_str(), colorWhite, fontHandle24);
  ++overlayFrame;
}

void LoadingMng::ReportUnderflow() {
  platform::ShowMessageBox("非同期読み込みのプロセス数がマイナスになりました。", "");
  ProgressMng::GetInstance()->RequestExit();
}

void LoadingMng::LowerPending() {
  --pendingCount;
  if (pendingCount < 0) ReportUnderflow();
}

bool LoadingMng::IsPending() const {
  return platform::AsyncLoadCount() + pendingCount > 0;
}

bool LoadingMng::IsSliceUsedUp() const {
  return platform::GetMicroseconds() - sliceStart > kLoadSliceMicroseconds;
}

bool IsLoadPending() {
  return LoadingMng::GetInstance()->IsPending();
}
