#include "core/loading_mng.h"

#include "core/progress_mng.h"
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

void LoadingMng::Update() {}

void LoadingMng::DrawOverlay() {}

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
