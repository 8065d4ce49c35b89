// Whole save and turn files from arbitrary bytes, through the loader the
// game uses: the check of the whole file, and for a file that holds, the
// sections and the sliced chain of the battle state. A refused file must
// leave nothing pending; every file must leave the loader idle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../bench/bench_battle.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/load_mng.h"
#include "flow/operation_mng.h"
#include "flow/scene_mng.h"
#include "media/graph_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/window_mng.h"

namespace {

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  // The benchmarks' headless game: the game's own tables, from the
  // repository the run starts in.
  bench_battle::StartHeadlessGame();
  std::atexit(platform::End);  // the pictures go with the platform
  platform::SetQuietMessageBoxes(true);
  LoadingMng::GetInstance()->jobs.clear();
}

void Drain() {
  LoadingMng* loader = LoadingMng::GetInstance();
  for (int i = 0; i < 100000 && IsLoadPending(); ++i) loader->Update();
  if (IsLoadPending()) std::abort();  // a chain that never ends
  loader->jobs.clear();
}

// The battle a taken file left, gone before the next input.
void ClearBattle() {
  SceneMng::GetInstance()->CancelRequest();
  WindowMng::GetInstance()->ClearWindows();
  ProgressMng* progress = ProgressMng::GetInstance();
  progress->mainQueue.clear();
  progress->deferredQueue.clear();
  CombatMng* combats = CombatMng::GetInstance();
  combats->bookedCombats.clear();
  combats->attackingUnits.clear();
  UnitMng::GetInstance()->Reset();
  LOSMng::GetInstance()->Clear();
  MapChipMng* map = MapChipMng::GetInstance();
  map->Reset();
  for (auto& slot : map->grid) slot.Reset();
  OperationMng::GetInstance()->Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  LoadMng* loads = LoadMng::GetInstance();
  const bool taken = loads->LoadBytes(std::vector<uint8_t>(data, data + size));
  if (!taken && (IsLoadPending() || loads->file != nullptr)) std::abort();
  Drain();
  if (loads->file != nullptr) std::abort();  // the chain's tail closes the file
  ClearBattle();
  return 0;
}
