// Runs long work in slices of one frame. A job is a delegate invoked once per
// frame until its own busy flag says it is done.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "core/delegate.h"
#include "core/sp.h"

constexpr int64_t kLoadSliceMicroseconds = 16666;

class LoadingMng {
 public:
  static LoadingMng* GetInstance();
  virtual ~LoadingMng();

  // Appends a job; the list takes ownership.
  void AddDelegate(DelegateBase* job);
  void AddDelegate(sp<DelegateBase> job);

  // One frame of loading: the jobs of this slice.
  void Update();
  // The overlay drawn instead of the windows while loads pend.
  void DrawOverlay();
  // The fatal message for a negative pending count; sets the exit flag.
  void ReportUnderflow();

  // A loader starts a job (or a chain): pending count + 1.
  void RaisePending() { ++pendingCount; }
  // A job's work is done: pending count - 1; below 0 the underflow message.
  void LowerPending();
  // Kit loads plus unfinished jobs above 0.
  bool IsPending() const;
  // More than one slice has passed since `sliceStart`.
  bool IsSliceUsedUp() const;

  int pendingCount = 0;
  int64_t sliceStart = 0;
  int overlayFrame = 0;
  std::list<sp<DelegateBase>> jobs;

 private:
  LoadingMng() = default;
};

// The overlay's text: "Now Loading." or "Now Saving." with 1 to 3 dots, 40
// frames each.
int OverlayDots(int overlayFrame);
std::string OverlayText(bool saving, int overlayFrame);

// Kit loads plus the loader's unfinished jobs above 0.
bool IsLoadPending();
