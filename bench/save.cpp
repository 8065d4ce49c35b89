// Saving and loading a whole battle: 100 x 100 hexes, 150 units a side,
// booked combats and 100 deferred results with their log lines. Each runs
// as the game runs it, in frame slices on the loader; `frames` counts them.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_battle.h"
#include "bench_field.h"
#include "combat/combat.h"
#include "combat/combat_mng.h"
#include "combat/log_mng.h"
#include "core/progress_mng.h"
#include "flow/formation_mng.h"
#include "flow/game_mode.h"
#include "flow/load_mng.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/save_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"

namespace {

constexpr int kSize = 100;
constexpr int kPerSide = 150;
const char* kPath = "data\\save\\bench.sav";

// The loader's frames until nothing pends; the longest of them in
// `longestFrame` (microseconds).
int64_t longestFrame = 0;
// Plays the part of the game's frame loop: calls Update until nothing pends and returns how many
// calls that took. It only ever raises `longestFrame`, so a benchmark zeroes that before its own
// loop.
int Drain() {
  LoadingMng* loader = LoadingMng::GetInstance();
  int frames = 0;
  // The cap ends the run even if something stays pending for good; clearing the jobs afterwards
  // keeps leftovers out of the next drain.
  for (; frames < 100000 && IsLoadPending(); ++frames) {
    const int64_t start = platform::GetMicroseconds();
    loader->Update();
    longestFrame = std::max(longestFrame, platform::GetMicroseconds() - start);
  }
  loader->jobs.clear();
  return frames;
}

// Builds the one battle that all the benchmarks here share; later calls return at once. The game
// must be started first, since the steps after it fill its managers.
void SetUpBattle() {
  static bool done = false;
  if (done) return;
  done = true;
  bench_battle::StartHeadlessGame();
  platform::SetQuietMessageBoxes(true);
  platform::UseSteadyClockHeadless(true);  // the loader's slices are real time here
  // Saves and setting.ini go to a folder of their own.
  char pattern[] = "/tmp/vh_bench_save_XXXXXX";
  // mkdtemp writes the final name over the X's, so the pattern has to be a writable array. The
  // folders below are made one level at a time because mkdir creates no parents.
  if (mkdtemp(pattern) == nullptr) std::abort();
  baseDirectory = pattern;
  mkdir((baseDirectory + "/data").c_str(), 0755);
  mkdir((baseDirectory + "/data/save").c_str(), 0755);
  GameSettingMng::GetInstance()->gameMode.Reset(new StoryMode);
  SceneMng* scenes = SceneMng::GetInstance();
  scenes->currentScene = sp<SceneClass>(new TacticsSceneClass);
  scenes->currentScene->sceneId = kTacticsSceneId;
  scenes->nextScene = scenes->currentScene.Get();
  OperationMng* operation = OperationMng::GetInstance();
  operation->operation = CreateOperationClass(5);
  bench_field::BuildField(kSize, [](const sp<MapChip>& hex, int x, int y) {
    // A fixed pattern of terrain codes 0 to 7, the same on every run: x = 2, y = 3 gives 21 % 8 =
    // 5.
    hex->terrain = (x * 3 + y * 5) % 8;
    bench_field::SeePatchyDisc(hex.Get(), kSize, 10, 5);
  });
  const int blue[] = {1010000, 1020000, 1030000, 1040000, 1050000};
  const int red[] = {2010000, 2020000, 2030000, 2040000, 2050000};
  for (int i = 0; i < kPerSide; ++i) {
    // Fifty units fill the even columns of one row, then the next rank begins: i = 49 stands in
    // column 98 of rank 0, i = 50 in column 0 of rank 1. Blue takes rows 46 down to 44 and red 49
    // up to 51, so no two units share a hex.
    const int column = (i * 2) % kSize;
    const int rank = i / 50;
    // Blue is numbered 1 to 150 and red 1000 to 1149, so the two ranges never meet.
    bench_battle::PlaceUnit(i + 1, blue[i % 5], 0, column, 46 - rank, 1.5708);
    bench_battle::PlaceUnit(1000 + i, red[i % 5], 1, column, 49 + rank, -1.5708);
  }
  operation->phaseLimit = 31;
  operation->phase = 7;
  operation->sideToMove = 0;
  operation->deploying = 0;
  PlayerMng::GetInstance()->nation = 0;
  FormationMng::GetInstance()->SetDefaultFormations();
  UnitMng* units = UnitMng::GetInstance();
  // Takes the first entry of the catalogue, which must not be empty here.
  Magic* weapon = MagicMng::GetInstance()->magics.begin()->second.Get();
  auto blueUnit = units->blueOnMap.begin();
  auto redUnit = units->redOnMap.begin();
  // Both iterators advance without an end check; the 150 units placed on each side cover the 100
  // steps.
  for (int i = 0; i < 100; ++i, ++blueUnit, ++redUnit) {
    sp<Combat> combat(CreateCombatOfKind(combat_kind::Active));
    combat->attacker = blueUnit->Get();
    combat->target = redUnit->Get();
    // Only the first 40 pairs become booked combats, while every one of the 100 pairs queues an
    // effect.
    if (i < 40) CombatMng::GetInstance()->bookedCombats.push_back(combat);
    // Walks through effect types 1 to 40 and starts over: i = 40 gives 1 again, and the last, i =
    // 99, gives 20.
    sp<Effect> effect = ProgressMng::GetInstance()->effectFactory->CreateEffect(1 + i % 40);
    effect->unit = redUnit->Get();
    effect->magic = weapon;
    AddAttackLogLine(blueUnit->Get(), redUnit->Get(), weapon, effect.Get(), 0.5);
    AddTargetDamageLogLine(effect.Get(), 0.25);
    ProgressMng::GetInstance()->deferredQueue.push_back(effect);
  }
}

// Reads back the file that kPath names, here by its host path under baseDirectory. A file that
// can't be opened gives an empty vector.
std::vector<uint8_t> ReadSave() {
  std::string host = baseDirectory + "/data/save/bench.sav";
  std::vector<uint8_t> bytes;
  FILE* in = std::fopen(host.c_str(), "rb");
  if (in == nullptr) return bytes;
  uint8_t chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(in);
  return bytes;
}

// The battle written once, as its bytes.
std::vector<uint8_t> SavedBattle() {
  SetUpBattle();
  SaveMng::GetInstance()->WriteBattleSave(kPath);
  // The write goes on in the loader's frames, so it has to be drained before the file is read
  // back.
  Drain();
  return ReadSave();
}

void BM_SaveBattle(benchmark::State& state) {
  SetUpBattle();
  int frames = 0;
  longestFrame = 0;
  for (auto _ : state) {
    // Success is tested twice: the return value when the save is requested, and lastWriteOk once
    // the frames have run.
    if (!SaveMng::GetInstance()->WriteBattleSave(kPath)) state.SkipWithError("not written");
    frames = Drain();
    if (!SaveMng::GetInstance()->lastWriteOk) state.SkipWithError("not written");
  }
  // `frames` is the count of the last iteration, whereas the longest frame is taken over all of
  // them and turned from microseconds into milliseconds: 2500 becomes 2.5.
  state.counters["frames"] = frames;
  state.counters["longest_frame_ms"] = static_cast<double>(longestFrame) / 1000.0;
  state.counters["bytes"] = static_cast<double>(ReadSave().size());
}
BENCHMARK(BM_SaveBattle)->Unit(benchmark::kMillisecond);

void BM_LoadBattle(benchmark::State& state) {
  const std::vector<uint8_t> file = SavedBattle();
  int frames = 0;
  int64_t check = 0;
  // Zeroed after SavedBattle, whose own drain has already raised it.
  longestFrame = 0;
  for (auto _ : state) {
    const int64_t start = platform::GetMicroseconds();
    if (!LoadMng::GetInstance()->LoadBytes(file)) state.SkipWithError("refused");
    // Keeps the slowest LoadBytes call by itself; the loader frames that follow are timed inside
    // Drain.
    check = std::max(check, platform::GetMicroseconds() - start);
    frames = Drain();
    // Keeps a scene request from one load from carrying over into the next iteration.
    SceneMng::GetInstance()->CancelRequest();
  }
  state.counters["frames"] = frames;
  state.counters["longest_frame_ms"] = static_cast<double>(longestFrame) / 1000.0;
  state.counters["check_and_sections_ms"] = static_cast<double>(check) / 1000.0;
  // Counts the units on the map after the last load; the saved battle has 150 a side, 300 in all.
  state.counters["units"] = static_cast<double>(UnitMng::GetInstance()->blueOnMap.size() +
                                                UnitMng::GetInstance()->redOnMap.size());
}
BENCHMARK(BM_LoadBattle)->Unit(benchmark::kMillisecond);

// The check alone: the part of a load that runs before anything changes.
void BM_CheckBattleFile(benchmark::State& state) {
  // The bytes are made once, outside the timed loop, and every iteration checks the same ones.
  const std::vector<uint8_t> file = SavedBattle();
  for (auto _ : state) {
    int32_t kind = 0;
    std::string error;
    if (!LoadMng::CheckFile(file.data(), file.size(), &kind, &error))
      state.SkipWithError("refused");
  }
}
BENCHMARK(BM_CheckBattleFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
