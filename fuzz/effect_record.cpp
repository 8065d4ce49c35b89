// An effect tail as it could stand in a received save file: a count, then
// records of any type id, read past the way a load does.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "fuzz_field.h"

namespace {

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzzfield::StartQuietField(4, 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  ProgressMng* progress = ProgressMng::GetInstance();
  LoadingMng::GetInstance()->pendingCount = 1;
  progress->tailFile = file;
  progress->tailPending = 1;
  progress->LoadTail();  // closes the file
  progress->exitRequested = 0;
  // A load queues the army music on the main queue; nothing runs the frame
  // here, so the queues would only grow.
  progress->mainQueue.clear();
  progress->deferredQueue.clear();
  return 0;
}
