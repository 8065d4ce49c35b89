// What changed on the back buffer. A still screen redraws the same frame
// every flip: its full-screen picture, then text and marks over it. When the
// picture copied this frame is the one copied last frame (same surface, same
// place, no image made, deleted or drawn into since), only the areas drawn
// over it since need the picture again, and only those areas can differ from
// what the window shows. Every write to the back buffer reports its area
// here; one of unknown extent makes the next copy and present whole.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/internal.h"

namespace platform::detail {
namespace {

// More areas than this in a frame (a long line drawn pixel by pixel) count as the whole.
constexpr size_t kMaxAreas = 512;

struct Cover {
  bool valid = false;
  const SDL_Surface* source = nullptr;
  SDL_Rect sourceArea{};
  int x = 0, y = 0;
  uint64_t epoch = 0;
};

uint64_t imageEpoch = 1;
Cover cover;
std::vector<SDL_Rect> sinceCover;  // drawn over the cover picture
bool sinceCoverWhole = true;
std::vector<SDL_Rect> sincePresent;  // may differ from what the window shows
bool sincePresentWhole = true;

void Add(std::vector<SDL_Rect>* areas, bool* whole, const SDL_Rect& area) {
  if (*whole) return;
  if (areas->size() >= kMaxAreas) {
    *whole = true;
    areas->clear();
    return;
  }
  areas->push_back(area);
}

}  // namespace

void NoteImagesChanged() {
  ++imageEpoch;
}

void NoteBackBufferWrite(const SDL_Rect& area) {
  if (area.w <= 0 || area.h <= 0) return;
  Add(&sinceCover, &sinceCoverWhole, area);
  Add(&sincePresent, &sincePresentWhole, area);
}

void NoteBackBufferUnknownWrite() {
  sinceCoverWhole = sincePresentWhole = true;
  sinceCover.clear();
  sincePresent.clear();
}

bool ReuseCover(const SDL_Surface* source, const SDL_Rect& sourceArea, int x, int y,
                std::vector<SDL_Rect>* redo) {
  // Areas drawn over may overlap: past half the picture, one whole copy is cheaper.
  int64_t redone = 0;
  for (const SDL_Rect& area : sinceCover) redone += int64_t{area.w} * area.h;
  const bool same = cover.valid && !sinceCoverWhole && cover.source == source &&
                    cover.epoch == imageEpoch && cover.x == x && cover.y == y &&
                    SDL_memcmp(&cover.sourceArea, &sourceArea, sizeof sourceArea) == 0 &&
                    2 * redone <= int64_t{sourceArea.w} * sourceArea.h;
  if (same) {
    *redo = sinceCover;
    for (const SDL_Rect& area : sinceCover) Add(&sincePresent, &sincePresentWhole, area);
  } else {
    NoteBackBufferUnknownWrite();
  }
  cover = Cover{true, source, sourceArea, x, y, imageEpoch};
  sinceCover.clear();
  sinceCoverWhole = false;
  return same;
}

bool TakePresentDamage(std::vector<SDL_Rect>* areas) {
  const bool known = !sincePresentWhole;
  areas->swap(sincePresent);
  sincePresent.clear();
  sincePresentWhole = false;
  return known;
}

void ResetDamage() {
  cover = Cover{};
  NoteBackBufferUnknownWrite();
  ++imageEpoch;
}

}  // namespace platform::detail
