// Text through our layer headless: 30 lines of 12-pixel Japanese text as a
// battle screen shows them, once unchanged from frame to frame (the string
// cache's case) and once all new every frame (every string rendered afresh).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

int Font() {
  static int font = [] {
    platform::Options options;
    options.headless = true;
    options.desktopWidth = 800;
    options.desktopHeight = 600;
    platform::SetBackBufferSize(800, 600);
    platform::SetClientSize(800, 600);
    if (platform::Init(options) != 0) return -1;
    const char* local = "data/font/ipaexm.ttf";
    platform::InstallFont(
        access(local, R_OK) == 0 ? local : "/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf");
    return platform::CreateFont("IPAex明朝", 12, -1);
  }();
  return font;
}

std::vector<std::string> Lines(int frame) {
  std::vector<std::string> lines;
  char buf[128];
  for (int i = 0; i < 30; ++i) {
    snprintf(buf, sizeof buf, "第%d小隊 歩兵 兵力 %d 士気 %d 射程 %d", i, frame, 100 - i, 3);
    lines.push_back(buf);
  }
  return lines;
}

void Draw(const std::vector<std::string>& lines, int font) {
  for (int i = 0; i < 30; ++i) platform::DrawText(8, 8 + i * 16, lines[i].c_str(), 0xFAFAFA, font);
}

void UnchangedText(benchmark::State& state) {
  int font = Font();
  std::vector<std::string> lines = Lines(0);
  for (auto _ : state) Draw(lines, font);
}
BENCHMARK(UnchangedText)->Unit(benchmark::kMicrosecond);

void NewTextEveryFrame(benchmark::State& state) {
  int font = Font();
  int frame = 1;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> lines = Lines(frame++);
    state.ResumeTiming();
    Draw(lines, font);
  }
}
BENCHMARK(NewTextEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
