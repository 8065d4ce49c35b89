// A full frame of the battle map: a 100 x 100 field with 150 units a side,
// fog of the viewing side and mist, drawn at 800 x 600 and 1920 x 1080 on
// the headless path; and the whole battle screen over it: side panel with a
// selected unit, the log holding 100 lines, the minimap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "bench_start.h"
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
    bench_start::Place(i + 1, blue[i % 5], 0, (i * 7) % kSize, (i * 13) % 40, 0.5);
    bench_start::Place(1000 + i, red[i % 5], 1, (i * 11 + 3) % kSize, 30 + (i * 5) % 70, -2.5);
  }
}

// The battle screen of the given size over the full field, sight worked out.
void OpenBattleScreen(const benchmark::State& state) {
  bench_start::StartHeadless();
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  GameSettingMng::GetInstance()->windowWidth = width;
  GameSettingMng::GetInstance()->windowHeight = height;
  ScreenMng* screen = ScreenMng::GetInstance();
  screen->screenWidth = width;
  screen->screenHeight = height;
  OperationMng::GetInstance()->deploying = 0;
  PlayerMng::GetInstance()->side = 0;
  MakeField();
  WindowMng* windows = WindowMng::GetInstance();
  windows->ClearWindows();
  windows->CreateHexWindow();
  windows->CreateMiniMapWindow();
  windows->minimapShown = 1;
  LOSMng* sight = LOSMng::GetInstance();
  sight->RecomputeSight();
  sight->BuildHiddenList();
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

}  // namespace

BENCHMARK_MAIN();
