// The battle log's drawing with 100 lines of names, weapons and damage,
// their widths kept from the last measure: the log panel as a frame draws
// it (its box and the eight lines in view of the 100 kept), and every one
// of the 100 lines drawn on its own.
#include <benchmark/benchmark.h>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "bench_battle.h"
#include "combat/log_mng.h"
#include "combat/log_object.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/battle_windows.h"
#include "ui/window_mng.h"

namespace {

constexpr int kLines = 100;
constexpr int kUnits = 10;

// A small field, a few units a side and the log panel holding 100 lines:
// attacks naming both units and the weapon, and damage lines.
LogWindow* OpenLog() {
  bench_battle::StartHeadlessGame();
  static bool fonts = false;
  if (!fonts) {
    InitColors();
    LoadFont();
    fonts = true;
  }
  PlayerMng::GetInstance()->side = 0;
  MapChipMng* map = MapChipMng::GetInstance();
  map->Reset();
  map->columns = 10;
  map->rows = 10;
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      sp<MapChip> hex(new MapChip);
      hex->column = x;
      hex->row = y;
      map->grid[HexIndex(x, y)] = hex;
    }
  }
  UnitMng::GetInstance()->Reset();
  Unit* blue[kUnits] = {};
  Unit* red[kUnits] = {};
  const int blueTypes[] = {1010000, 1020000, 1030000, 1040000, 1050000};
  const int redTypes[] = {2010000, 2020000, 2030000, 2040000, 2050000};
  for (int i = 0; i < kUnits; ++i) {
    blue[i] = bench_battle::PlaceUnit(i + 1, blueTypes[i % 5], 0, i, 1, 0.0);
    red[i] = bench_battle::PlaceUnit(1000 + i, redTypes[i % 5], 1, i, 8, 0.0);
    red[i]->searchPoint = i % 4;
  }
  WindowMng* windows = WindowMng::GetInstance();
  windows->ClearWindows();
  windows->CreateLogWindow();
  for (int i = 0; i < kLines / 2; ++i) {
    Unit* attacker = i % 2 == 0 ? blue[i % kUnits] : red[i % kUnits];
    Unit* target = i % 2 == 0 ? red[(i + 3) % kUnits] : blue[(i + 3) % kUnits];
    AddAttackLogLine(attacker, target, attacker->type->weaponA, nullptr, (i % 10) / 10.0);
    AddOtherDamageLogLine(target, nullptr, (i % 7) / 50.0);
  }
  return GetLogWindow();
}

void Close() {
  WindowMng::GetInstance()->ClearWindows();
  UnitMng::GetInstance()->Reset();
}

// Every one of the 100 lines drawn in the panel's rows, names refreshed.
void BM_EveryLogLine(benchmark::State& state) {
  LogWindow* log = OpenLog();
  int row = 0;
  for (const sp<Object>& line : log->lines) line->SetY(5 + 17 * (row++ % 8));
  platform::ClearScreen();
  for (auto _ : state) {
    for (const sp<Object>& line : log->lines) line->Draw(0, 0, log->x, log->y);
    benchmark::ClobberMemory();
  }
  Close();
}
BENCHMARK(BM_EveryLogLine)->Unit(benchmark::kMicrosecond);

// The panel holding 100 lines as a frame draws it: its box and the eight
// lines in view.
void BM_LogPanel(benchmark::State& state) {
  LogWindow* log = OpenLog();
  log->OnRightClick(nullptr);
  platform::ClearScreen();
  for (auto _ : state) {
    log->Draw(0, 0);
    benchmark::ClobberMemory();
  }
  Close();
}
BENCHMARK(BM_LogPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
