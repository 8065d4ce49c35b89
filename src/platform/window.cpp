// Start-up, the window, the message pump and the flip. The game draws into a
// desktop-sized back buffer (an SDL surface); the window shows its top-left
// part unscaled. Headless runs draw the same way with no window at all.
#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace platform {
namespace {

struct Setup {
  bool windowed = true;
  int backWidth = 0, backHeight = 0;
  int clientWidth = 800, clientHeight = 600;
  int windowX = 0, windowY = 0;
  bool resizable = false;
  std::string titleSjis = "Vornhale";
};

Setup setup;
Options options;
bool started = false;
bool quitRequested = false;
SDL_Window* window = nullptr;
SDL_Surface* backBuffer = nullptr;
int clientWidth = 800, clientHeight = 600;
int64_t frames = 0;
int64_t nextFlipUs = 0;
SDL_AudioDeviceID audioDevice = 0;
bool clearHeld = false;
// What the window surface shows: stale after an expose, a resize or a new surface.
bool wholeWindowStale = true;
const SDL_Surface* shownSurface = nullptr;
int shownWidth = 0, shownHeight = 0;
SDL_Rect heldClear{};
detail::MixHook mixHook = nullptr;

// SIGINT and SIGTERM end the run as closing the window does: the handler only
// marks it, and the frame loop ends at its next ProcessMessages. A second one
// ends a program that no longer asks (a test, a stuck loop) at once.
volatile std::sig_atomic_t signalled = 0;

void OnSignal(int number) {
  if (signalled) {
    std::signal(number, SIG_DFL);
    std::raise(number);
    return;
  }
  signalled = 1;
}

void CatchSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void AudioCallback(void*, Uint8* stream, int len) {
  int frameCount = len / 4;
  if (mixHook) {
    mixHook(reinterpret_cast<int16_t*>(stream), frameCount);
  } else {
    SDL_memset(stream, 0, len);
  }
}

// With no sound device the sounds still run their course in step with the clock, so whether
// a sound is still playing answers as it would with one.
int64_t silentMixMicros = -1;

void AdvanceSilentMixer() {
  if (audioDevice != 0 || mixHook == nullptr) return;
  const int64_t now = GetMicroseconds();
  if (silentMixMicros < 0 || now < silentMixMicros) silentMixMicros = now;
  int64_t samples = (now - silentMixMicros) * 44100 / 1000000;
  if (samples <= 0) return;
  silentMixMicros += samples * 1000000 / 44100;
  if (samples > 44100) samples = 44100;  // after a long stall, skip ahead at most a second
  static int16_t scratch[2 * 1024];
  while (samples > 0) {
    const int chunk = static_cast<int>(samples < 1024 ? samples : 1024);
    mixHook(scratch, chunk);
    samples -= chunk;
  }
}

// Without a device the game plays on silently; the player is told once, in our words.
void SayNoSound() {
  static bool told = false;
  if (told) return;
  told = true;
  std::fprintf(stderr, "no sound device (%s); the game runs without sound\n", SDL_GetError());
}

void OpenAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SayNoSound();
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = AudioCallback;
  audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audioDevice != 0) {
    SDL_PauseAudioDevice(audioDevice, 0);
  } else {
    SayNoSound();
  }
}

std::string TitleUtf8() {
  std::string utf8 = SjisToUtf8(setup.titleSjis);
  return utf8.empty() ? setup.titleSjis : utf8;
}

bool OpenWindow() {
  Uint32 flags = setup.resizable ? SDL_WINDOW_RESIZABLE : 0;
  window = SDL_CreateWindow(TitleUtf8().c_str(), setup.windowX, setup.windowY, clientWidth,
                            clientHeight, flags);
  return window != nullptr;
}

// SDL falls back to its offscreen or dummy driver when there is no display:
// a window nobody sees, unless that driver was asked for by name.
bool NoDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0))
    return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !asked || strcasecmp(asked, driver) != 0;
}

// The drivers whose window surface is plain memory of their own (X11: shared
// memory); the others (Wayland, KMS) need SDL's texture behind it.
bool HasOwnWindowSurface() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  for (const char* own : {"x11", "offscreen", "dummy"})
    if (SDL_strcmp(driver, own) == 0) return true;
  return false;
}

// The back buffer is copied, not blended, into the window's own surface.
// On X11 that surface is shared memory; SDL would otherwise back it with an
// OpenGL texture, which without a GPU is Mesa's software renderer and costs
// more than the whole frame.
// Copies the parts of the back buffer that differ from what the window shows,
// looking only where something was drawn since the last present when that is
// known (`areas`), else everywhere; the rows they span, or nothing at all for
// an unchanged frame, are sent to the display. A still screen so costs a
// comparison of what it redrew, not a copy and a send of the whole.
// Returns false when nothing changed.
bool CopyChangedRows(SDL_Surface* surface, int w, int h, const std::vector<SDL_Rect>* areas,
                     SDL_Rect* band) {
  int first = h, last = -1;
  auto copy = [&](const SDL_Rect& area) {
    const int x1 = std::max(area.x, 0), x2 = std::min(area.x + area.w, w);
    const int y1 = std::max(area.y, 0), y2 = std::min(area.y + area.h, h);
    if (x1 >= x2) return;
    const size_t bytes = static_cast<size_t>(x2 - x1) * 4;
    for (int y = y1; y < y2; ++y) {
      Uint8* shown = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x1 * 4;
      const Uint8* drawn =
          static_cast<const Uint8*>(backBuffer->pixels) + y * backBuffer->pitch + x1 * 4;
      if (!wholeWindowStale && SDL_memcmp(shown, drawn, bytes) == 0) continue;
      SDL_memcpy(shown, drawn, bytes);
      first = std::min(first, y), last = std::max(last, y);
    }
  };
  if (areas == nullptr) {
    copy(SDL_Rect{0, 0, w, h});
  } else {
    for (const SDL_Rect& area : *areas) copy(area);
  }
  if (last < 0) return false;
  *band = SDL_Rect{0, first, surface->w, last - first + 1};
  return true;
}

void PresentToWindow() {
  detail::CarryOutHeldClear();
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  // A new or resized surface holds nothing of ours yet.
  if (surface != shownSurface || surface->w != shownWidth || surface->h != shownHeight) {
    shownSurface = surface, shownWidth = surface->w, shownHeight = surface->h;
    wholeWindowStale = true;
  }
  SDL_Rect area{0, 0, std::min(clientWidth, backBuffer->w), std::min(clientHeight, backBuffer->h)};
  if (wholeWindowStale && (surface->w > area.w || surface->h > area.h)) {
    SDL_FillRect(surface, nullptr, 0);
  }
  const Uint32 format = surface->format->format;
  if ((format == SDL_PIXELFORMAT_RGB888 || format == detail::kPixelFormat) &&
      SDL_LockSurface(surface) == 0) {
    // The same bytes per pixel (the alpha byte is unused there): rows are copied as they are.
    const int w = std::min(area.w, surface->w), h = std::min(area.h, surface->h);
    SDL_Rect band{};
    std::vector<SDL_Rect> areas;
    const bool known = detail::TakePresentDamage(&areas) && !wholeWindowStale;
    const bool changed = CopyChangedRows(surface, w, h, known ? &areas : nullptr, &band);
    SDL_UnlockSurface(surface);
    if (wholeWindowStale) {
      SDL_UpdateWindowSurface(window);
    } else if (changed) {
      SDL_UpdateWindowSurfaceRects(window, &band, 1);
    }
  } else {
    std::vector<SDL_Rect> unused;
    detail::TakePresentDamage(&unused);
    SDL_BlitSurface(backBuffer, &area, surface, nullptr);
    SDL_UpdateWindowSurface(window);
  }
  wholeWindowStale = false;
}

void Pace() {
  // 60 Hz from a steady deadline; a late frame restarts the schedule.
  constexpr int64_t kStep = 16667;
  int64_t now = static_cast<int64_t>(SDL_GetPerformanceCounter() * 1000000.0 /
                                     static_cast<double>(SDL_GetPerformanceFrequency()));
  if (nextFlipUs == 0 || now > nextFlipUs + kStep) nextFlipUs = now;
  if (nextFlipUs > now) SDL_Delay(static_cast<Uint32>((nextFlipUs - now) / 1000));
  nextFlipUs += kStep;
}

}  // namespace

void SetWindowed(bool windowed) {
  setup.windowed = windowed;
}

void GetDesktopMode(int* width, int* height, int* depth) {
  int w = options.desktopWidth, h = options.desktopHeight;
  if (w <= 0 || h <= 0) {
    if (options.headless) {
      w = 1920, h = 1080;
    } else {
      SDL_DisplayMode mode{};
      bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0;
      w = ok ? mode.w : 1920, h = ok ? mode.h : 1080;
    }
  }
  if (width) *width = w;
  if (height) *height = h;
  if (depth) *depth = 32;
}

void SetBackBufferSize(int width, int height) {
  setup.backWidth = width, setup.backHeight = height;
}
void SetClientSize(int width, int height) {
  setup.clientWidth = width, setup.clientHeight = height;
  if (started) RequestClientSize(width, height);
}
void SetWindowPosition(int x, int y) {
  setup.windowX = x, setup.windowY = y;
}
void SetUserResizable(bool resizable) {
  setup.resizable = resizable;
}

void SetWindowTitle(const char* title) {
  setup.titleSjis = title ? title : "";
  if (window) SDL_SetWindowTitle(window, TitleUtf8().c_str());
}

int Init(const Options& given) {
  if (started) return 0;
  options = given;
  // Headless still starts SDL video (no window) for the keyboard tables.
  if (options.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!ok && options.headless) ok = SDL_Init(SDL_INIT_EVENTS) == 0;
  if (!ok || (!options.headless && NoDisplay())) {
    if (options.headless) {
      std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    } else {
      std::fprintf(stderr,
                   "no display to open the window on (%s); run with --headless to go without\n",
                   ok ? "is DISPLAY set?" : SDL_GetError());
    }
    if (ok) SDL_Quit();
    return -1;
  }
  if (HasOwnWindowSurface()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  CatchSignals();
  signalled = 0;
  int bw = setup.backWidth, bh = setup.backHeight;
  if (bw <= 0 || bh <= 0) GetDesktopMode(&bw, &bh, nullptr);
  clientWidth = std::max(1, setup.clientWidth), clientHeight = std::max(1, setup.clientHeight);
  backBuffer = detail::NewSurface(bw, bh);
  if (!backBuffer || (!options.headless && !OpenWindow())) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    End();
    return -1;
  }
  SDL_SetSurfaceBlendMode(backBuffer, SDL_BLENDMODE_NONE);  // shown by a plain copy
  if (!options.scriptPath.empty()) {
    std::string error;
    if (!detail::LoadScriptFile(options.scriptPath, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      End();
      return -1;
    }
  }
  SDL_FillRect(backBuffer, nullptr, 0xFF000000u);
  detail::ResetDamage();
  // SDL starts with text input (and so the IME) on; only a typing field wants it.
  if (!options.headless) SDL_StopTextInput();
  if (!options.headless) OpenAudio();
  detail::SeedRandOnce(options.headless, options.seed, options.seedGiven);
  detail::ResetInput();
  SetDrawTarget(kBackBuffer);
  started = true;
  quitRequested = false;
  frames = 0;
  return 0;
}

void End() {
  DeleteAllImages();
  if (audioDevice) SDL_CloseAudioDevice(audioDevice);
  audioDevice = 0;
  silentMixMicros = -1;
  if (backBuffer) SDL_FreeSurface(backBuffer);
  backBuffer = nullptr;
  clearHeld = false;
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  wholeWindowStale = true;
  shownSurface = nullptr;
  detail::ResetDamage();
  started = false;
  SDL_Quit();
}

bool IsHeadless() {
  return options.headless;
}

bool ProcessMessages() {
  if (!started) return false;
  detail::BeginInputFrame();
  if (options.headless) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    detail::ApplyScript(frames);
  } else {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) quitRequested = true;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        clientWidth = event.window.data1, clientHeight = event.window.data2;
      }
      if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        wholeWindowStale = true;
      }
      detail::HandleInputEvent(event);
    }
  }
  if (signalled) quitRequested = true;
  if (options.frameLimit >= 0 && frames >= options.frameLimit) return false;
  return !quitRequested;
}

void GetClientSize(int* width, int* height) {
  if (width) *width = clientWidth;
  if (height) *height = clientHeight;
}

void RequestClientSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  clientWidth = width, clientHeight = height;
  if (window) SDL_SetWindowSize(window, width, height);
}

void ClearScreen() {
  detail::CarryOutHeldClear();
  SDL_Surface* target = detail::TargetSurfaceAsIs();
  if (!target) return;
  if (target != backBuffer) {
    SDL_FillRect(target, nullptr, 0xFF000000u);
    return;
  }
  // Of the back buffer only the shown part: the rest is never seen, and a
  // desktop-sized clear would cost more than the frame's drawing.
  clearHeld = true;
  heldClear =
      SDL_Rect{0, 0, std::min(clientWidth, backBuffer->w), std::min(clientHeight, backBuffer->h)};
}

void Flip() {
  if (!started) return;
  detail::CaptureIfDue(frames);
  if (options.headless) {
    detail::StepVirtualClock();
  } else {
    PresentToWindow();
    Pace();
  }
  detail::FillSoundStreams();
  AdvanceSilentMixer();
  ++frames;
}

int64_t FrameCount() {
  return frames;
}

namespace detail {

const Options& CurrentOptions() {
  return options;
}
void SetPendingOptions(const Options& given) {
  if (!started) options = given;
}
SDL_Window* MainWindow() {
  return window;
}
SDL_Surface* BackBufferSurface() {
  CarryOutHeldClear();
  NoteBackBufferUnknownWrite();  // the caller may write anywhere
  return backBuffer;
}

SDL_Surface* BackBufferAsIs() {
  return backBuffer;
}

void CarryOutHeldClear() {
  if (!clearHeld) return;
  clearHeld = false;
  if (backBuffer) SDL_FillRect(backBuffer, &heldClear, 0xFF000000u);
  NoteBackBufferUnknownWrite();
}

bool DropClearCoveredBy(const SDL_Surface* target, const SDL_Rect& area) {
  if (!clearHeld || target != backBuffer) return false;
  if (area.x <= heldClear.x && area.y <= heldClear.y &&
      area.x + area.w >= heldClear.x + heldClear.w &&
      area.y + area.h >= heldClear.y + heldClear.h) {
    clearHeld = false;
    return true;
  }
  return false;
}
void SetHeadlessClientSize(int width, int height) {
  RequestClientSize(width, height);
}

void SetMixHook(MixHook hook) {
  LockAudio();
  mixHook = hook;
  UnlockAudio();
}
bool AudioDeviceOpen() {
  return audioDevice != 0;
}
void LockAudio() {
  if (audioDevice) SDL_LockAudioDevice(audioDevice);
}
void UnlockAudio() {
  if (audioDevice) SDL_UnlockAudioDevice(audioDevice);
}

}  // namespace detail
}  // namespace platform
