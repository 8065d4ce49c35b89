// Start-up, the window, the message pump and the flip. The game draws into a
// desktop-sized back buffer (an SDL surface); the window shows its top-left
// part unscaled. Headless runs draw the same way with no window at all.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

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
SDL_Renderer* renderer = nullptr;  // the GPU's, when the machine has one
SDL_Texture* shown = nullptr;      // the back buffer's copy on the GPU
SDL_Surface* backBuffer = nullptr;
int clientWidth = 800, clientHeight = 600;
int64_t frames = 0;
int64_t nextFlipUs = 0;
SDL_AudioDeviceID audioDevice = 0;
detail::MixHook mixHook = nullptr;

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

void OpenAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = AudioCallback;
  audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audioDevice != 0) SDL_PauseAudioDevice(audioDevice, 0);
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

// OpenGL done on the CPU (Mesa's llvmpipe and the like) is no GPU.
bool SoftwareGl() {
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  std::string s(reinterpret_cast<const char*>(name));
  return s.find("llvmpipe") != s.npos || s.find("softpipe") != s.npos ||
         s.find("Software") != s.npos;
}

// A GPU's renderer only: without one the window surface is the cheaper way.
// The copy is 1:1, so the pixels stay ours.
void OpenRenderer() {
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer && SoftwareGl()) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (!renderer) return;
  shown = SDL_CreateTexture(renderer, detail::kPixelFormat, SDL_TEXTUREACCESS_STREAMING,
                            backBuffer->w, backBuffer->h);
  if (!shown) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    return;
  }
  SDL_SetTextureBlendMode(shown, SDL_BLENDMODE_NONE);
}

void PresentToWindow() {
  SDL_Rect area{0, 0, std::min(clientWidth, backBuffer->w), std::min(clientHeight, backBuffer->h)};
  if (renderer) {
    SDL_UpdateTexture(shown, &area, backBuffer->pixels, backBuffer->pitch);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, shown, &area, &area);
    SDL_RenderPresent(renderer);
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  SDL_FillRect(surface, nullptr, 0);
  SDL_BlitSurface(backBuffer, &area, surface, nullptr);
  SDL_UpdateWindowSurface(window);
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
  bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!ok && options.headless) ok = SDL_Init(SDL_INIT_EVENTS) == 0;
  if (!ok) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return -1;
  }
  int bw = setup.backWidth, bh = setup.backHeight;
  if (bw <= 0 || bh <= 0) GetDesktopMode(&bw, &bh, nullptr);
  clientWidth = std::max(1, setup.clientWidth), clientHeight = std::max(1, setup.clientHeight);
  backBuffer = detail::NewSurface(bw, bh);
  if (!backBuffer || (!options.headless && !OpenWindow())) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    End();
    return -1;
  }
  if (!options.scriptPath.empty()) {
    std::string error;
    if (!detail::LoadScriptFile(options.scriptPath, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      End();
      return -1;
    }
  }
  SDL_FillRect(backBuffer, nullptr, 0xFF000000u);
  if (!options.headless) OpenRenderer();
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
  if (shown) SDL_DestroyTexture(shown);
  shown = nullptr;
  if (renderer) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  started = false;
  SDL_Quit();
}

bool IsHeadless() {
  return options.headless;
}

bool ProcessMessages() {
  if (!started) return false;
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
      detail::HandleInputEvent(event);
    }
  }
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
  SDL_Surface* target = detail::TargetSurface();
  if (!target) return;
  // Of the back buffer only the shown part: the rest is never seen, and a
  // desktop-sized clear would cost more than the frame's drawing.
  SDL_Rect shown{0, 0, clientWidth, clientHeight};
  SDL_FillRect(target, target == backBuffer ? &shown : nullptr, 0xFF000000u);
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
  return backBuffer;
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
