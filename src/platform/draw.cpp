// Drawing onto the current target: shapes, pixel blending and the image
// blitters (plain, stretched, rotated). Every pixel goes through the blend
// helpers here, so headless and windowed frames are identical. Targets stay
// opaque: what we write always has alpha 255.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/internal.h"

namespace platform {
namespace {

int target = kBackBuffer;
Blend blend = Blend::None;
int blendParam = 255;
Sampling sampling = Sampling::Nearest;

// x * y / 255, rounded, exact for 0..255 operands.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
  uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// Source over destination with coverage a (0-255); red/blue in one step.
inline uint32_t Lerp(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t na = 255 - a;
  uint32_t rb = (s & 0xFF00FF) * a + (d & 0xFF00FF) * na + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  uint32_t g = ((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * na + 128;
  g = (g + (g >> 8)) >> 8;
  return 0xFF000000u | rb | (g << 8);
}

inline uint32_t AddSat(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t r = std::min<uint32_t>(255, ((d >> 16) & 0xFF) + Mul255((s >> 16) & 0xFF, a));
  uint32_t g = std::min<uint32_t>(255, ((d >> 8) & 0xFF) + Mul255((s >> 8) & 0xFF, a));
  uint32_t b = std::min<uint32_t>(255, (d & 0xFF) + Mul255(s & 0xFF, a));
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The blend of the frame: how much of the source a pixel of alpha `a` gives.
struct Mode {
  Blend blend;
  uint32_t param;  // 0-255
  bool transparent;
  uint32_t Coverage(uint32_t srcAlpha) const {
    uint32_t a = transparent ? srcAlpha : 255;
    return param == 255 ? a : Mul255(a, param);
  }
  void Put(uint32_t* d, uint32_t s) const {
    uint32_t a = Coverage(s >> 24);
    if (a == 0) return;
    if (blend == Blend::Add) {
      *d = AddSat(s, *d, a);
    } else {
      *d = a == 255 ? (s | 0xFF000000u) : Lerp(s, *d, a);
    }
  }
};

Mode CurrentMode(bool transparent) {
  uint32_t param =
      blend == Blend::None ? 255 : static_cast<uint32_t>(std::clamp(blendParam, 0, 255));
  return Mode{blend, param, transparent};
}

inline uint32_t* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}

// The target for a drawing within `area` (target pixels), the area noted as changed.
SDL_Surface* WriteTarget(int x1, int y1, int x2, int y2) {
  detail::CarryOutHeldClear();
  SDL_Surface* dst = detail::TargetSurfaceAsIs();
  if (dst && dst == detail::BackBufferAsIs()) {
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, dst->w), y2 = std::min(y2, dst->h);
    if (x1 < x2 && y1 < y2) detail::NoteBackBufferWrite(SDL_Rect{x1, y1, x2 - x1, y2 - y1});
  }
  return dst;
}

void FillSpan(SDL_Surface* dst, int y, int x1, int x2, Color color) {
  if (y < 0 || y >= dst->h) return;
  x1 = std::max(x1, 0), x2 = std::min(x2, dst->w);
  if (x1 >= x2) return;
  uint32_t* d = Row(dst, y);
  Mode mode = CurrentMode(false);
  uint32_t s = color | 0xFF000000u;
  if (mode.blend == Blend::None || (mode.blend == Blend::Alpha && mode.param == 255)) {
    std::fill(d + x1, d + x2, s);
    return;
  }
  for (int x = x1; x < x2; ++x) mode.Put(d + x, s);
}

void FillRect(int x1, int y1, int x2, int y2, Color color) {
  SDL_Surface* dst = WriteTarget(x1, y1, x2, y2);
  if (!dst) return;
  y1 = std::max(y1, 0), y2 = std::min(y2, dst->h);
  for (int y = y1; y < y2; ++y) FillSpan(dst, y, x1, x2, color);
}

// Fills the pixels whose centres lie inside the convex polygon (half-open).
void FillConvex(const double* xs, const double* ys, int n, Color color) {
  if (n <= 0) return;
  const double top = *std::min_element(ys, ys + n), bottom = *std::max_element(ys, ys + n);
  const double left = *std::min_element(xs, xs + n), right = *std::max_element(xs, xs + n);
  if (!(left > -1e9 && right < 1e9 && top > -1e9 && bottom < 1e9)) return;
  SDL_Surface* dst =
      WriteTarget(static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1,
                  static_cast<int>(std::ceil(right)) + 1, static_cast<int>(std::ceil(bottom)) + 1);
  if (!dst) return;
  int y1 = std::max(0, static_cast<int>(std::ceil(top - 0.5)));
  int y2 = std::min(dst->h, static_cast<int>(std::ceil(bottom - 0.5)));
  for (int y = y1; y < y2; ++y) {
    double yc = y + 0.5, left = 1e30, right = -1e30;
    for (int i = 0; i < n; ++i) {
      double ax = xs[i], ay = ys[i], bx = xs[(i + 1) % n], by = ys[(i + 1) % n];
      if (ay == by || yc < std::min(ay, by) || yc > std::max(ay, by)) continue;
      double x = ax + (yc - ay) * (bx - ax) / (by - ay);
      left = std::min(left, x), right = std::max(right, x);
    }
    if (left > right) continue;
    FillSpan(dst, y, static_cast<int>(std::ceil(left - 0.5)),
             static_cast<int>(std::ceil(right - 0.5)), color);
  }
}

// Reads source pixel (u, v), clamped to the edge.
inline uint32_t Texel(SDL_Surface* src, int u, int v) {
  u = std::clamp(u, 0, src->w - 1), v = std::clamp(v, 0, src->h - 1);
  return Row(src, v)[u];
}

inline uint32_t Bilinear(SDL_Surface* src, double u, double v) {
  u -= 0.5, v -= 0.5;
  int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
  uint32_t fu = static_cast<uint32_t>((u - u0) * 256), fv = static_cast<uint32_t>((v - v0) * 256);
  uint32_t p[4] = {Texel(src, u0, v0), Texel(src, u0 + 1, v0), Texel(src, u0, v0 + 1),
                   Texel(src, u0 + 1, v0 + 1)};
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = (p[i] >> shift) & 0xFF;
    uint32_t top = c[0] * (256 - fu) + c[1] * fu, bottom = c[2] * (256 - fu) + c[3] * fu;
    out |= (((top * (256 - fv) + bottom * fv) + 32768) >> 16) << shift;
  }
  return out;
}

// Maps every target pixel of the box through `map` (target centre -> source
// coordinates) and blends the sample; pixels mapping outside are left.
// `span(py, &x1, &x2)` may narrow a row to the pixels that can map inside;
// each pixel is still tested, so narrowing never changes what is drawn.
template <typename Map, typename Span>
void MapDraw(SDL_Surface* src, int bx1, int by1, int bx2, int by2, bool transparent, Map map,
             Span span) {
  SDL_Surface* dst = WriteTarget(bx1, by1, bx2, by2);
  if (!dst || !src) return;
  bx1 = std::max(bx1, 0), by1 = std::max(by1, 0);
  bx2 = std::min(bx2, dst->w), by2 = std::min(by2, dst->h);
  Mode mode = CurrentMode(transparent);
  bool bilinear = sampling == Sampling::Bilinear;
  for (int y = by1; y < by2; ++y) {
    uint32_t* d = Row(dst, y);
    int x1 = bx1, x2 = bx2;
    span(y + 0.5, &x1, &x2);
    for (int x = x1; x < x2; ++x) {
      double u, v;
      map(x + 0.5, y + 0.5, &u, &v);
      if (u < 0 || v < 0 || u >= src->w || v >= src->h) continue;
      uint32_t s =
          bilinear ? Bilinear(src, u, v) : Row(src, static_cast<int>(v))[static_cast<int>(u)];
      mode.Put(d + x, s);
    }
  }
}

// Narrows [*lo, *hi) to the px where a + b * (px + 0.5) lies in [0, limit),
// with a pixel to spare on each side. The per-pixel mapping rounds a little
// differently: the bounds are widened by far more than that, so a source
// edge that falls on a pixel centre (a half turn, an odd size) is left to
// the per-pixel test.
void ClipLinear(double a, double b, double limit, int* lo, int* hi) {
  constexpr double kSlack = 1e-6;
  if (b == 0) {
    if (!(a >= -kSlack && a < limit + kSlack)) *hi = *lo;
    return;
  }
  double p1 = (-kSlack - a) / b - 0.5, p2 = (limit + kSlack - a) / b - 0.5;
  if (p1 > p2) std::swap(p1, p2);
  if (!(p1 < 1e9) || !(p2 > -1e9)) {
    *hi = *lo;
    return;
  }
  *lo = std::max(*lo, static_cast<int>(std::floor(std::max(p1, -1e9))) - 1);
  *hi = std::min(*hi, static_cast<int>(std::ceil(std::min(p2, 1e9))) + 2);
}

template <typename Map>
void MapDraw(SDL_Surface* src, int bx1, int by1, int bx2, int by2, bool transparent, Map map) {
  MapDraw(src, bx1, by1, bx2, by2, transparent, map, [](double, int*, int*) {});
}

bool SharesPixels(const SDL_Surface* a, const SDL_Surface* b) {
  auto begin = [](const SDL_Surface* s) { return static_cast<const uint8_t*>(s->pixels); };
  auto end = [&](const SDL_Surface* s) { return begin(s) + (s->h - 1) * s->pitch + s->w * 4; };
  return begin(a) < end(b) && begin(b) < end(a);
}

// The picture of `image` to draw: a copy when it shares pixels with the target
// (the target itself or a sub-image of it), so no pixel is read after it was
// written. nullptr for an invalid handle.
class Source {
 public:
  explicit Source(int image) : surface_(detail::ImageSurface(image)) {
    // No image shares the back buffer's pixels: a held clear cannot change the source.
    SDL_Surface* dst = detail::TargetSurfaceAsIs();
    if (surface_ != nullptr && dst != nullptr && SharesPixels(surface_, dst)) {
      copy_ = SDL_DuplicateSurface(surface_);
      surface_ = copy_;
    }
  }
  ~Source() {
    if (copy_ != nullptr) SDL_FreeSurface(copy_);
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  SDL_Surface* get() const { return surface_; }

 private:
  SDL_Surface* surface_;
  SDL_Surface* copy_ = nullptr;
};

}  // namespace

Color GetColor(int red, int green, int blue) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return (c(red) << 16) | (c(green) << 8) | c(blue);
}

void SetDrawTarget(int screen) {
  if (screen == kBackBuffer || detail::IsScreen(screen)) target = screen;
}
int GetDrawTarget() {
  return target;
}

void SetBlendMode(Blend mode, int param) {
  blend = mode;
  blendParam = std::clamp(param, 0, 255);
}
void SetSampling(Sampling mode) {
  sampling = mode;
}

void DrawBox(int x1, int y1, int x2, int y2, Color color, bool filled) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (filled || x2 - x1 <= 2 || y2 - y1 <= 2) {
    FillRect(x1, y1, x2, y2, color);
    return;
  }
  FillRect(x1, y1, x2, y1 + 1, color);
  FillRect(x1, y2 - 1, x2, y2, color);
  FillRect(x1, y1 + 1, x1 + 1, y2 - 1, color);
  FillRect(x2 - 1, y1 + 1, x2, y2 - 1, color);
}

void DrawPixel(int x, int y, Color color) {
  FillRect(x, y, x + 1, y + 1, color);
}

void DrawLine(int x1, int y1, int x2, int y2, Color color, int thickness) {
  if (x1 == x2 && y1 == y2) return;
  if (thickness <= 1) {
    SDL_Surface* dst = detail::TargetSurfaceAsIs();
    // A line wholly beside the target draws nothing, however long it is.
    if (!dst || std::max(x1, x2) < 0 || std::min(x1, x2) >= dst->w || std::max(y1, y2) < 0 ||
        std::min(y1, y2) >= dst->h) {
      return;
    }
    // Bresenham (64-bit: far end points do not overflow); the end point is not drawn.
    int64_t dx = std::abs(int64_t{x2} - x1), dy = -std::abs(int64_t{y2} - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    while (x1 != x2 || y1 != y2) {
      DrawPixel(x1, y1, color);
      int64_t e2 = 2 * err;
      if (e2 >= dy) err += dy, x1 += sx;
      if (e2 <= dx) err += dx, y1 += sy;
    }
    return;
  }
  // A thick line is the rectangle around the segment between pixel centres.
  double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
  double len = std::hypot(bx - ax, by - ay), half = thickness / 2.0;
  double nx = -(by - ay) / len * half, ny = (bx - ax) / len * half;
  double xs[4] = {ax + nx, bx + nx, bx - nx, ax - nx};
  double ys[4] = {ay + ny, by + ny, by - ny, ay - ny};
  FillConvex(xs, ys, 4, color);
}

void DrawImage(int x, int y, int image, bool transparent) {
  Source source(image);
  SDL_Surface* src = source.get();
  if (src) detail::BlitToTarget(src, nullptr, x, y, transparent);
}

void DrawImageStretched(int x1, int y1, int x2, int y2, int image, bool transparent) {
  Source source(image);
  SDL_Surface* src = source.get();
  if (!src || x1 == x2 || y1 == y2) return;
  if (x2 - x1 == src->w && y2 - y1 == src->h) {
    detail::BlitToTarget(src, nullptr, x1, y1, transparent);
    return;
  }
  // A reversed box mirrors the picture.
  double su = static_cast<double>(src->w) / (x2 - x1), sv = static_cast<double>(src->h) / (y2 - y1);
  MapDraw(src, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), transparent,
          [&](double px, double py, double* u, double* v) {
            *u = (px - x1) * su;
            *v = (py - y1) * sv;
          });
}

void DrawImageRotated(double cx, double cy, double scale, double angle, int image,
                      bool transparent) {
  Source source(image);
  SDL_Surface* src = source.get();
  if (!src || !(scale > 0) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(angle)) {
    return;
  }
  double hw = src->w / 2.0, hh = src->h / 2.0;
  if (angle == 0 && scale == 1 && sampling == Sampling::Nearest) {
    // The same pixels as the general mapping, drawn by the plain blitter.
    int x0 = -static_cast<int>(std::floor(0.5 - cx + hw));
    int y0 = -static_cast<int>(std::floor(0.5 - cy + hh));
    detail::BlitToTarget(src, nullptr, x0, y0, transparent);
    return;
  }
  double c = std::cos(angle), s = std::sin(angle);
  double ex = (std::abs(c) * hw + std::abs(s) * hh) * scale;
  double ey = (std::abs(s) * hw + std::abs(c) * hh) * scale;
  if (ex > 1e6 || ey > 1e6) return;
  const int bx1 = static_cast<int>(std::floor(cx - ex)),
            by1 = static_cast<int>(std::floor(cy - ey));
  const int bx2 = static_cast<int>(std::ceil(cx + ex)) + 1;
  const int by2 = static_cast<int>(std::ceil(cy + ey)) + 1;
  MapDraw(
      src, bx1, by1, bx2, by2, transparent,
      [&](double px, double py, double* u, double* v) {
        double dx = px - cx, dy = py - cy;
        *u = (dx * c + dy * s) / scale + hw;
        *v = (-dx * s + dy * c) / scale + hh;
      },
      [&](double py, int* x1, int* x2) {
        double dy = py - cy;
        ClipLinear((-cx * c + dy * s) / scale + hw, c / scale, src->w, x1, x2);
        ClipLinear((cx * s + dy * c) / scale + hh, -s / scale, src->h, x1, x2);
      });
}

int MakeRotatedImage(int image, double scale, double angle, int* offsetX, int* offsetY) {
  SDL_Surface* src = detail::ImageSurface(image);
  if (!src || !(scale > 0) || !std::isfinite(angle)) return -1;
  const double hw = src->w / 2.0, hh = src->h / 2.0;
  const double c = std::cos(angle), s = std::sin(angle);
  const double ex = (std::abs(c) * hw + std::abs(s) * hh) * scale;
  const double ey = (std::abs(s) * hw + std::abs(c) * hh) * scale;
  if (ex > 4096 || ey > 4096) return -1;
  // The box DrawImageRotated walks about centre (0, 0).
  const int bx1 = static_cast<int>(std::floor(-ex)), by1 = static_cast<int>(std::floor(-ey));
  const int bx2 = static_cast<int>(std::ceil(ex)) + 1, by2 = static_cast<int>(std::ceil(ey)) + 1;
  const int handle = MakeImage(bx2 - bx1, by2 - by1);
  SDL_Surface* out = handle > 0 ? detail::ImageSurface(handle) : nullptr;
  if (!out) return -1;
  const bool nearestOne = angle == 0 && scale == 1;
  for (int y = by1; y < by2; ++y) {
    uint32_t* d = Row(out, y - by1);
    const double dy = y + 0.5;
    for (int x = bx1; x < bx2; ++x) {
      uint32_t texel = 0;  // outside the picture: fully transparent
      if (nearestOne) {
        // The plain blitter's placement (DrawImageRotated's fast path).
        const int u = x - -static_cast<int>(std::floor(0.5 + hw)),
                  v = y - -static_cast<int>(std::floor(0.5 + hh));
        if (u >= 0 && v >= 0 && u < src->w && v < src->h) texel = Row(src, v)[u];
      } else {
        const double dx = x + 0.5;
        const double u = (dx * c + dy * s) / scale + hw;
        const double v = (-dx * s + dy * c) / scale + hh;
        if (u >= 0 && v >= 0 && u < src->w && v < src->h) {
          texel = Row(src, static_cast<int>(v))[static_cast<int>(u)];
        }
      }
      d[x - bx1] = texel;
    }
  }
  *offsetX = bx1;
  *offsetY = by1;
  return handle;
}

Color ReadPixel(int x, int y) {
  SDL_Surface* dst = detail::TargetSurface();
  if (!dst || x < 0 || y < 0 || x >= dst->w || y >= dst->h) return 0;
  return Row(dst, y)[x] & 0xFFFFFF;
}

namespace detail {

SDL_Surface* TargetSurface() {
  CarryOutHeldClear();
  SDL_Surface* dst = TargetSurfaceAsIs();
  if (dst && dst == BackBufferAsIs()) NoteBackBufferUnknownWrite();
  return dst;
}

SDL_Surface* TargetSurfaceAsIs() {
  if (target != kBackBuffer) {
    SDL_Surface* screen = IsScreen(target) ? ImageSurface(target) : nullptr;
    if (screen) {
      NoteImagesChanged();  // asked for to draw into, mostly
      return screen;
    }
    target = kBackBuffer;
  }
  return BackBufferAsIs();
}

Blend CurrentBlend() {
  return blend;
}
int CurrentBlendParam() {
  return blendParam;
}
Sampling CurrentSampling() {
  return sampling;
}

namespace {

// Copies again the part `area` (back buffer pixels) of the copy of `r` of src placed at (dx, dy).
void CopyPart(SDL_Surface* src, const SDL_Rect& r, int dx, int dy, const SDL_Rect& area) {
  SDL_Surface* dst = BackBufferAsIs();
  const int x1 = std::max(area.x, dx), y1 = std::max(area.y, dy);
  const int x2 = std::min(area.x + area.w, dx + r.w), y2 = std::min(area.y + area.h, dy + r.h);
  for (int y = y1; y < y2; ++y) {
    const uint32_t* s = Row(src, r.y + y - dy) + r.x - dx;
    uint32_t* d = Row(dst, y);
    for (int x = x1; x < x2; ++x) d[x] = s[x] | 0xFF000000u;
  }
}

}  // namespace

void BlitToTarget(SDL_Surface* src, const SDL_Rect* srcRect, int dx, int dy, bool transparent) {
  SDL_Surface* dst = TargetSurfaceAsIs();
  if (!dst || !src) return;
  SDL_Rect r = srcRect ? *srcRect : SDL_Rect{0, 0, src->w, src->h};
  // Clip the source rectangle to the source, then to the target.
  if (r.x < 0) dx -= r.x, r.w += r.x, r.x = 0;
  if (r.y < 0) dy -= r.y, r.h += r.y, r.y = 0;
  r.w = std::min(r.w, src->w - r.x), r.h = std::min(r.h, src->h - r.y);
  if (dx < 0) r.x -= dx, r.w += dx, dx = 0;
  if (dy < 0) r.y -= dy, r.h += dy, dy = 0;
  r.w = std::min(r.w, dst->w - dx), r.h = std::min(r.h, dst->h - dy);
  if (r.w <= 0 || r.h <= 0) return;
  Mode mode = CurrentMode(transparent);
  bool copy = mode.param == 255 && !transparent && mode.blend != Blend::Add;
  // A copy sets every pixel it covers whatever was there: a clear under it is not needed,
  // and where the back buffer still holds this very copy, only what was drawn over it is
  // copied again.
  if (copy && DropClearCoveredBy(dst, SDL_Rect{dx, dy, r.w, r.h})) {
    std::vector<SDL_Rect> redo;
    if (ReuseCover(src, r, dx, dy, &redo)) {
      for (const SDL_Rect& area : redo) CopyPart(src, r, dx, dy, area);
      return;
    }
  } else {
    CarryOutHeldClear();
    if (dst == BackBufferAsIs()) NoteBackBufferWrite(SDL_Rect{dx, dy, r.w, r.h});
  }
  // The bounds as plain locals: `r` has been handed out by reference, so the
  // compiler would read it again after every pixel written and not vectorise.
  const int width = r.w, height = r.h, sx = r.x, sy = r.y;
  for (int y = 0; y < height; ++y) {
    const uint32_t* s = Row(src, sy + y) + sx;
    uint32_t* d = Row(dst, dy + y) + dx;
    if (copy) {
      for (int x = 0; x < width; ++x) d[x] = s[x] | 0xFF000000u;
    } else if (mode.blend != Blend::Add && mode.param == 255) {
      for (int x = 0; x < width; ++x) {
        uint32_t p = s[x], a = p >> 24;
        if (a == 255) {
          d[x] = p;
        } else if (a != 0) {
          d[x] = Lerp(p, d[x], a);
        }
      }
    } else {
      for (int x = 0; x < width; ++x) mode.Put(d + x, s[x]);
    }
  }
}

void BlitCoverage(const uint8_t* mask, int pitch, int width, int height, int dx, int dy,
                  Color color) {
  SDL_Surface* dst = WriteTarget(dx, dy, dx + width, dy + height);
  if (!dst || !mask) return;
  int x1 = std::max(0, -dx), y1 = std::max(0, -dy);
  int x2 = std::min(width, dst->w - dx), y2 = std::min(height, dst->h - dy);
  Mode mode = CurrentMode(true);
  uint32_t s = color & 0xFFFFFF;
  for (int y = y1; y < y2; ++y) {
    const uint8_t* m = mask + y * pitch;
    uint32_t* d = Row(dst, dy + y) + dx;
    for (int x = x1; x < x2; ++x) {
      if (m[x]) mode.Put(d + x, s | (static_cast<uint32_t>(m[x]) << 24));
    }
  }
}

}  // namespace detail
}  // namespace platform
