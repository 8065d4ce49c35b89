// A battle-like frame (three layers of 41 x 41 hex pictures with alpha over
// the client area, plus 30 lines of 12-pixel Japanese text) drawn through our
// layer headless, and the same frame drawn straight with SDL's software
// renderer, at 800 x 600 and 1920 x 1080.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sdl_reference.h"

namespace {

using namespace bench_reference;

// Turns one picture kind into a layer image by way of a PNG file in /tmp, so the pixels pass
// through platform::LoadImage. The caller owns the returned handle.
int HexImage(int kind) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < kHex; ++y) {
    for (int x = 0; x < kHex; ++x) {
      // HexPixel packs alpha in the top byte, while PNG_FORMAT_RGBA wants red first and alpha
      // last: 0xFF3C8A3C goes in as 3C 8A 3C FF.
      uint32_t p = HexPixel(kind, x, y);
      rgba.insert(rgba.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                               static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
    }
  }
  std::string path =
      "/tmp/vh_bench_hex" + std::to_string(kind) + "_" + std::to_string(getpid()) + ".png";
  png_image png;
  // libpng's simplified API needs the struct zeroed and its version set before the write.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = kHex, png.height = kHex, png.format = PNG_FORMAT_RGBA;
  png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), kHex * 4, nullptr);
  int image = platform::LoadImage(path.c_str());
  std::remove(path.c_str());
  return image;
}

void StartHeadless() {
  static bool started = false;
  // The benchmark library enters each function many times, and both benchmarks call this, so Init
  // must run only once.
  if (started) return;
  platform::Options options;
  options.headless = true;
  options.desktopWidth = 1920, options.desktopHeight = 1080;
  options.seedGiven = true, options.seed = 1;
  platform::SetClientSize(800, 600);
  if (platform::Init(options) != 0) std::abort();
  started = true;
}

void OurLayer(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  StartHeadless();
  platform::RequestClientSize(w, h);
  int hex[3] = {HexImage(0), HexImage(1), HexImage(2)};
  int font = -1;
  if (platform::InstallFont(FontPath()) > 0) font = platform::CreateFont("IPAex明朝", 12, -1);
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back(platform::Utf8ToSjis(TextLine(i)));
  // At 800 x 600 this gives 24 columns by 24 rows, 576 centres, so a frame draws 1728 pictures.
  std::vector<SDL_Point> centres = Centres(w, h);
  platform::Color white = platform::GetColor(250, 250, 250);
  for (auto _ : state) {
    platform::ClearScreen();
    // This layer passes the hex centre itself; the two below pass a corner, 20 pixels up and left
    // (half of 41, rounded down).
    for (SDL_Point c : centres) platform::DrawImageRotated(c.x, c.y, 1.0, 0.0, hex[0], true);
    platform::SetBlendMode(platform::Blend::Alpha, 200);
    for (SDL_Point c : centres) platform::DrawImage(c.x - 20, c.y - 20, hex[1], true);
    // Blending is set back so that the 200 applies to the fog layer alone, as the reference does
    // with its alpha mod on hex[1].
    platform::SetBlendMode(platform::Blend::None, 0);
    for (SDL_Point c : centres) platform::DrawImage(c.x - 20, c.y - 20, hex[2], true);
    for (int i = 0; i < 30; ++i) platform::DrawText(8, 8 + i * 16, lines[i].c_str(), white, font);
    platform::Flip();
  }
  state.counters["pictures"] = static_cast<double>(centres.size() * 3);
  state.counters["text"] = font > 0 ? 1 : 0;
  for (int image : hex) platform::DeleteImage(image);
  platform::DeleteFont(font);
}

BENCHMARK(OurLayer)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
void SdlSoftwareRenderer(benchmark::State& state) {
  StartHeadless();
  // The qualified name is needed: unqualified, it would find this wrapper first and recurse.
  bench_reference::SdlSoftwareRenderer(state);
}

BENCHMARK(SdlSoftwareRenderer)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
