// An effect tail as it could stand in a received save file: a count, then
// records of any type id, read past the way a load does.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "battlefield/hex_geometry.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "platform/platform.h"

namespace {

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::Options options;
  options.headless = true;
  platform::Init(options);
  platform::SetQuietMessageBoxes(true);  // refused records are the common case
  MapChipMng* chips = MapChipMng::GetInstance();
  chips->columns = 4;
  chips->rows = 3;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) {
      auto* chip = new MapChip;
      chip->column = c;
      chip->row = r;
      chips->grid[HexIndex(c, r)].Reset(chip);
    }
  }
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
