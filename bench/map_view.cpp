// A full frame of the battle map: a 100 x 100 field with 150 units a side,
// fog of the viewing side and mist, drawn at 800 x 600 and 1920 x 1080 on
// the headless path; the whole battle screen over it (side panel with a
// selected unit, the log holding 100 lines, the minimap); and the SDL
// software reference frame at both sizes in the same run, so that the
// frames are printed as shares of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "bench_battle.h"
#include "combat/log_mng.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "sdl_reference.h"
#include "ui/battle_windows.h"
#include "ui/hex_window.h"
#include "ui/window_mng.h"

namespace {

constexpr int kSize = 100;
constexpr int kPerSide = 150;
constexpr int kSight = 7;

void MakeField() {
  MapChipMng* map = MapChipMng::GetInstance();
  map->Reset();
  map->columns = kSize;
  map->rows = kSize;
  for (int x = 0; x < kSize; ++x) {
    for (int y = 0; y < kSize; ++y) {
      sp<MapChip> hex(new MapChip);
      hex->column = x;
      hex->row = y;
      hex->terrain = ((x / 5) * 7 + (y / 4) * 3 + x * y) % 8;
      if (y % 17 == 8) hex->roads = (1 << 2) | (1 << 3);
      if ((x + y) % 23 == 0) hex->extras = 1;
      if ((x * 7 + y * 3) % 19 == 0) hex->mist = 10 + (x + y) % 5 * 10;
      for (int tx = std::max(0, x - kSight); tx <= std::min(kSize - 1, x + kSight); ++tx) {
        for (int ty = std::max(0, y - kSight); ty <= std::min(kSize - 1, y + kSight); ++ty) {
          hex->visibility.Set(tx, ty, true);
        }
      }
      map->grid[HexIndex(x, y)] = hex;
    }
  }
  UnitMng::GetInstance()->Reset();
  const int blue[] = {1010000, 1020000, 1030000, 1040000, 1050000};
  const int red[] = {2010000, 2020000, 2030000, 2040000, 2050000};
  for (int i = 0; i < kPerSide; ++i) {
    bench_battle::PlaceUnit(i + 1, blue[i % 5], 0, (i * 7) % kSize, (i * 13) % 40, 0.5);
    bench_battle::PlaceUnit(1000 + i, red[i % 5], 1, (i * 11 + 3) % kSize, 30 + (i * 5) % 70, -2.5);
  }
}

// The battle screen of the given size over the full field, sight worked out.
void OpenBattleScreen(const benchmark::State& state) {
  bench_battle::StartHeadlessGame();
  OperationMng::GetInstance()->deploying = 0;
  PlayerMng::GetInstance()->side = 0;
  MakeField();
  bench_battle::OpenBattleWindows(static_cast<int>(state.range(0)),
                                  static_cast<int>(state.range(1)));
}

// Frames of the screen at a fixed scroll, then the screen closed.
void DrawStillFrames(benchmark::State& state) {
  ScreenMng* screen = ScreenMng::GetInstance();
  WindowMng* windows = WindowMng::GetInstance();
  screen->scrollX = 1200;
  screen->scrollY = 900;
  windows->hexWindow->OnScrolled();
  for (auto _ : state) {
    platform::ClearScreen();
    screen->Draw();
    benchmark::ClobberMemory();
  }
  windows->ClearWindows();
}

void BM_BattleFrame(benchmark::State& state) {
  OpenBattleScreen(state);
  DrawStillFrames(state);
}
BENCHMARK(BM_BattleFrame)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The same frame while the map scrolls a few pixels every frame, so the
// off-screen copies are redrawn each time.
void BM_ScrollingFrame(benchmark::State& state) {
  OpenBattleScreen(state);
  ScreenMng* screen = ScreenMng::GetInstance();
  WindowMng* windows = WindowMng::GetInstance();
  int step = 0;
  for (auto _ : state) {
    screen->scrollX = 1200 + (step % 50) * 4;
    screen->scrollY = 900;
    ++step;
    windows->hexWindow->OnScrolled();
    platform::ClearScreen();
    screen->Draw();
    benchmark::ClobberMemory();
  }
  windows->ClearWindows();
}
BENCHMARK(BM_ScrollingFrame)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The whole battle screen: the map, the side panel showing a selected unit
// with its icons, the log panel with 100 lines and the minimap.
void BM_WholeBattleScreen(benchmark::State& state) {
  OpenBattleScreen(state);
  WindowMng* windows = WindowMng::GetInstance();
  windows->ClearWindows();
  windows->CreateHexWindow();
  windows->CreateMenuWindow();
  windows->CreateLogWindow();
  windows->CreateMiniMapWindow();
  windows->minimapShown = 1;
  UnitMng* units = UnitMng::GetInstance();
  const auto& blue = units->OnMapList(0);
  const auto& red = units->OnMapList(1);
  auto blueAt = blue.begin();
  auto redAt = red.begin();
  for (int i = 0; i < 50; ++i, ++blueAt, ++redAt) {
    AddAttackLogLine(blueAt->Get(), redAt->Get(), (*blueAt)->type->weaponA, nullptr,
                     (i % 10) / 10.0);
    AddOtherDamageLogLine(redAt->Get(), nullptr, (i % 7) / 50.0);
  }
  windows->SelectUnit(blue.front().Get());
  ProgressMng::GetInstance()->mainQueue.clear();
  DrawStillFrames(state);
}
BENCHMARK(BM_WholeBattleScreen)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

void BM_SdlReferenceFrame(benchmark::State& state) {
  bench_battle::StartHeadlessGame();
  bench_reference::SdlSoftwareRenderer(state);
}
BENCHMARK(BM_SdlReferenceFrame)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// Passes everything on to the console and keeps each benchmark's time per
// frame: the median of the repetitions when there are several.
class ShareReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.function_name + "/" + run.run_name.args;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = run.GetAdjustedRealTime();
      } else {
        times_[name].push_back(run.GetAdjustedRealTime());
      }
    }
  }

  // The time per frame, or a negative number when it did not run.
  double Time(const std::string& name) {
    if (medians_.count(name) != 0) return medians_[name];
    std::vector<double>& t = times_[name];
    if (t.empty()) return -1;
    std::sort(t.begin(), t.end());
    return t.size() % 2 == 1 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> times_;
};

// Limits at 1920 x 1080: the still frame at most 0.08 of the reference,
// scrolling 0.15.
void PrintShares(ShareReporter* reporter) {
  struct Share {
    const char* frame;
    double limit;
  };
  for (const char* size : {"1920/1080"}) {
    const double reference = reporter->Time(std::string("BM_SdlReferenceFrame/") + size);
    if (reference <= 0) continue;
    for (Share share : {Share{"BM_BattleFrame", 0.08}, Share{"BM_ScrollingFrame", 0.15}}) {
      const double t = reporter->Time(std::string(share.frame) + "/" + size);
      if (t < 0) continue;
      const double ratio = t / reference;
      std::printf("%-18s %-9s %8.3f of the SDL reference (%.3f ms / %.3f ms), limit %.2f%s\n",
                  share.frame + 3, size, ratio, t, reference, share.limit,
                  ratio <= share.limit ? "" : "  OVER");
    }
  }
}

}  // namespace

// The repetitions of the frames and the reference are interleaved unless
// asked otherwise, so a change in the machine's load falls on both.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool interleavingGiven = false;
  for (char* arg : args) {
    if (std::string(arg).rfind("--benchmark_enable_random_interleaving", 0) == 0) {
      interleavingGiven = true;
    }
  }
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (!interleavingGiven) args.push_back(interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  argc = count;
  argv = args.data();
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ShareReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintShares(&reporter);
  benchmark::Shutdown();
  return 0;
}
