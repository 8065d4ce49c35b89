// A replay section as it could stand in a received turn file: the check and
// the load must agree, a refused one changes nothing, and a loaded one
// plays to its end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "battlefield/magic.h"
#include "battlefield/magic_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/progress_mng.h"
#include "flow/replay_mng.h"
#include "flow/replay_move.h"
#include "fuzz_field.h"
#include "ui/object.h"

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 3;

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzzfield::StartQuietField(kColumns, kRows);
  for (int id = 1; id <= 3; ++id) {
    sp<Unit> unit(new Unit);
    unit->id = id;
    unit->side = id == 3 ? 1 : 0;
    UnitMng::GetInstance()->OnMapList(unit->side).push_back(unit);
  }
  auto* weapon = new Magic;
  weapon->id = 1075;
  weapon->coefficient = 1.0;
  MagicMng::GetInstance()->magics[weapon->id].Reset(weapon);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  ReplayMng* replay = ReplayMng::GetInstance();
  replay->Reset();
  const std::set<int32_t> ids = {1, 2, 3};
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  std::string error;
  const bool checked = ReplayMng::CheckSection(file, ids, kColumns, kRows, &error);
  std::fclose(file);
  file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  const bool loaded = replay->Load(file, &error);
  std::fclose(file);
  if (checked != loaded) std::abort();
  if (!loaded && (!replay->units.empty() || !replay->playEvents.empty())) std::abort();
  if (loaded) {
    // The sender's phase, played to its end within a bounded number of frames.
    replay->playEvents = replay->recordEvents;
    replay->StartReplay();
    ProgressMng* progress = ProgressMng::GetInstance();
    for (int frame = 0; frame < 20000 && replay->active != 0; ++frame) {
      replay->frameCounter = 1000;
      replay->Step();
      ReplayMove::GetInstance()->Step();
      std::list<sp<Object>> objects = replay->combat->objects;
      for (const sp<Object>& object : objects) object->Update();
      ProgressMng::ApplyQueue(progress->mainQueue);
    }
    if (replay->active != 0) std::abort();  // a hostile section stalled the replay
  }
  ProgressMng::GetInstance()->exitRequested = 0;
  ProgressMng::GetInstance()->mainQueue.clear();
  return 0;
}
