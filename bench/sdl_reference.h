// The SDL software reference frame: three layers of 41 x 41 hex pictures
// with alpha over the client area, plus 30 lines of 12-pixel Japanese text,
// drawn straight with SDL's software renderer. The platform benchmark sets
// our layer against it, and the map view benchmark measures its frames in
// the same run as a share of it (the machine's speed drops out).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace bench_reference {

constexpr int kHex = 41, kStepX = 36, kStepY = 27;
// The set-up copies the font into data/font; before that, Debian's own copy.
inline const char* FontPath() {
  static const char* path = [] {
    const char* candidates[] = {"data/font/ipaexm.ttf",
                                "/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf"};
    for (const char* p : candidates) {
      if (access(p, R_OK) == 0) return p;
    }
    return candidates[0];
  }();
  return path;
}

// Picture kinds: 0 terrain (opaque hex, soft edge), 1 fog (half alpha),
// 2 unit (a small sprite in the middle).
inline uint32_t HexPixel(int kind, int x, int y) {
  double dx = std::abs(x - 20.0), dy = std::abs(y - 20.0);
  double inside = std::min(20.5 - dx, (20.5 * 2 - dx - 2 * dy) / 2.2);  // rough hexagon
  int alpha = std::clamp(static_cast<int>(inside * 255), 0, 255);
  uint32_t rgb = 0x3C8A3C + static_cast<uint32_t>((x * 3 + y) & 0x1F);
  if (kind == 1) alpha = alpha / 2, rgb = 0x202040;
  if (kind == 2) {
    alpha = (dx < 10 && dy < 12) ? 255 : (dx < 11 && dy < 13 ? 128 : 0);
    rgb = 0xC03020 + static_cast<uint32_t>(y << 8);
  }
  return (static_cast<uint32_t>(alpha) << 24) | (rgb & 0xFFFFFF);
}

inline SDL_Surface* HexSurface(int kind) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kHex, kHex, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < kHex; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kHex; ++x) row[x] = HexPixel(kind, x, y);
  }
  return s;
}

// Hex centres covering a w x h client area, odd rows shifted by half a step.
inline std::vector<SDL_Point> Centres(int w, int h) {
  std::vector<SDL_Point> out;
  for (int row = 0; row * kStepY < h + kStepY; ++row) {
    for (int col = 0; col * kStepX < w + kStepX; ++col) {
      out.push_back({col * kStepX + (row % 2) * kStepX / 2, row * kStepY});
    }
  }
  return out;
}

inline std::string TextLine(int i) {
  std::u8string line = u8"第3歩兵中隊、丘陵地帯へ前進。敵砲兵の射撃で損害2名、制圧値が上昇した。";
  return std::to_string(i + 1) + " " + std::string(line.begin(), line.end());
}

// Needs SDL started (the caller's headless layer does it).
inline void SdlSoftwareRenderer(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  SDL_Texture* hex[3];
  for (int k = 0; k < 3; ++k) {
    SDL_Surface* s = HexSurface(k);
    hex[k] = SDL_CreateTextureFromSurface(renderer, s);
    SDL_SetTextureBlendMode(hex[k], SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(s);
  }
  SDL_SetTextureAlphaMod(hex[1], 200);
  // Text pre-rendered once, as our layer caches it.
  std::vector<SDL_Texture*> text;
  if (TTF_WasInit() || TTF_Init() == 0) {
    if (TTF_Font* f = TTF_OpenFont(FontPath(), 12)) {
      for (int i = 0; i < 30; ++i) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, TextLine(i).c_str(), {250, 250, 250, 255});
        if (s) text.push_back(SDL_CreateTextureFromSurface(renderer, s)), SDL_FreeSurface(s);
      }
      TTF_CloseFont(f);
    }
  }
  std::vector<SDL_Point> centres = Centres(w, h);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int k = 0; k < 3; ++k) {
      for (SDL_Point c : centres) {
        SDL_Rect dst{c.x - 20, c.y - 20, kHex, kHex};
        SDL_RenderCopy(renderer, hex[k], nullptr, &dst);
      }
    }
    for (size_t i = 0; i < text.size(); ++i) {
      SDL_Rect dst{8, 8 + static_cast<int>(i) * 16, 0, 0};
      SDL_QueryTexture(text[i], nullptr, nullptr, &dst.w, &dst.h);
      SDL_RenderCopy(renderer, text[i], nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
  }
  state.counters["pictures"] = static_cast<double>(centres.size() * 3);
  state.counters["text"] = text.empty() ? 0 : 1;
  for (SDL_Texture* t : text) SDL_DestroyTexture(t);
  for (SDL_Texture* t : hex) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

}  // namespace bench_reference
