// Shared internals of the platform layer (never included by game code).
//
// Pixels: every surface of the layer (back buffer, images, screens) is
// SDL_PIXELFORMAT_ARGB8888. Targets are treated as opaque; images keep alpha.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::detail {

// ---------------------------------------------------------------------------
// Surfaces and drawing state (window.cpp / draw.cpp / image.cpp)

constexpr uint32_t kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

// A new ARGB8888 surface, cleared to transparent black; nullptr on failure.
SDL_Surface* NewSurface(int width, int height);

SDL_Surface* BackBufferSurface();  // nullptr before Init
SDL_Surface* TargetSurface();      // the current draw target (back buffer or a screen)

// ClearScreen on the back buffer is held back until something touches its
// pixels, so a frame whose first drawing is an opaque copy over the whole
// shown area (a full-screen picture) does not clear first. Both accessors
// above carry out a held clear; these are for the copy that may replace it.
SDL_Surface* TargetSurfaceAsIs();  // the target, a held clear left held
SDL_Surface* BackBufferAsIs();
bool DropClearCoveredBy(const SDL_Surface* target, const SDL_Rect& area);
void CarryOutHeldClear();

// What changed on the back buffer (frame_damage.cpp). Writes report their
// area; a copy that replaced the held clear asks ReuseCover whether the back
// buffer still holds that very copy, and if so gets the areas drawn over it
// since, the only ones to copy again. The present takes the areas that may
// differ from what the window shows (false: all of it may).
void NoteImagesChanged();  // an image made, deleted or drawn into
void NoteBackBufferWrite(const SDL_Rect& area);
void NoteBackBufferUnknownWrite();
bool ReuseCover(const SDL_Surface* source, const SDL_Rect& sourceArea, int x, int y,
                std::vector<SDL_Rect>* redo);
bool TakePresentDamage(std::vector<SDL_Rect>* areas);
void ResetDamage();
Blend CurrentBlend();
int CurrentBlendParam();  // 0-255
Sampling CurrentSampling();

// The surface of an image handle (a sub-image's view shares its parent's
// pixels); nullptr for an invalid handle.
SDL_Surface* ImageSurface(int image);

// Blits src (ARGB8888, straight alpha) with its top-left at (dx, dy) onto the
// current target, clipped, honouring the blend mode; `transparent` false
// draws it opaque. srcRect nullptr = the whole surface.
void BlitToTarget(SDL_Surface* src, const SDL_Rect* srcRect, int dx, int dy, bool transparent);

// Draws `color` through an 8-bit coverage mask (a glyph: 0 none, 255 full) at
// (dx, dy) onto the current target, clipped, honouring the blend mode.
void BlitCoverage(const uint8_t* mask, int pitch, int width, int height, int dx, int dy,
                  Color color);

// ---------------------------------------------------------------------------
// Input hooks for the text-entry fields (input.cpp calls them).

// A key went down: `gameKey` in the game's numbering (0 if it has none),
// `sym`/`mod` the SDL key for editing keys (arrows, Home, End, Backspace...).
// Return true when the active field consumed it: the game then does not see
// the key until it is released.
using KeyDownHook = bool (*)(int gameKey, SDL_Keycode sym, uint16_t mod);
// Text was typed (already Shift-JIS), from SDL text input or the script.
using TextHook = void (*)(const std::string& sjis);
void SetKeyDownHook(KeyDownHook hook);
void SetTextHook(TextHook hook);
// Starts/stops SDL text input (the IME) while a field has the focus.
void EnableTextInput(bool on);

// ---------------------------------------------------------------------------
// Headless script answers (headless.cpp)

// The next scripted dialog answer that is due (its frame reached): returns
// true and sets *ok (false = cancel) and *path. False when none is due: a
// headless dialog then cancels.
bool TakeDialogAnswer(bool* ok, std::string* path);

// ---------------------------------------------------------------------------
// Sound device (window.cpp opens it at Init when not headless)

// Called on the audio thread: fill `frames` stereo S16 frames at 44.1 kHz.
using MixHook = void (*)(int16_t* out, int frames);
void SetMixHook(MixHook hook);  // nullptr = silence
bool AudioDeviceOpen();
void LockAudio();  // around changes the mixer reads (no-op without a device)
void UnlockAudio();
// sound.cpp: decodes the playing streams ahead into their rings, on the main
// thread at every flip, so the mixer under the lock only copies.
void FillSoundStreams();
// For tests: the mixer alone, as the device's callback runs it; and how many
// times a stream has been decoded ahead so far.
void MixOnlyForTest(int16_t* out, int frames);
int64_t StreamDecodeCount();

}  // namespace platform::detail

// ---------------------------------------------------------------------------
// Between the window, input, headless and clock files (not for text/sound).

namespace platform::detail {

const Options& CurrentOptions();  // the options given to Init (or ParseArgs before it)
void SetPendingOptions(const Options& options);  // ParseArgs, before Init
SDL_Window* MainWindow();                        // nullptr when headless
bool IsScreen(int image);                        // made by MakeScreen: a valid draw target

// input.cpp: one SDL event of the pump; and the script's synthesized input.
void HandleInputEvent(const SDL_Event& event);
void InjectMouseMove(int x, int y);
void InjectMouseButton(int button, bool down);  // kMouseLeft / kMouseRight / kMouseMiddle
void InjectWheel(int notches);
void InjectKey(int gameKey, bool down);
void InjectText(const std::string& utf8);
// Releases the keys and buttons let go in the frame before, which saw them
// pressed.
void BeginInputFrame();
void ResetInput();
// Game key number for a name ("ESC", "SPACE", "Z", "F1", "UP"...); -1 unknown.
int GameKeyByName(const std::string& name);

// headless.cpp
bool LoadScriptText(const std::string& text, std::string* error);  // replaces the script
bool LoadScriptFile(const std::string& path, std::string* error);
void ApplyScript(int64_t frame);  // delivers the events due at `frame`
void CaptureIfDue(int64_t frame);
void SetHeadlessClientSize(int width, int height);  // window.cpp
// image.cpp: SavePng to a host path (UTF-8, no folder lookup).
bool SavePngHost(const std::string& hostPath);
// image.cpp, for tests: the bytes all pictures loaded from files may hold,
// and the bytes they hold now.
void SetPictureBudget(uint64_t bytes);
uint64_t PicturesHeld();

// chance_time.cpp
void StepVirtualClock();  // one frame of the headless clock
void SeedRandOnce(bool headless, uint32_t seed, bool seedGiven);

}  // namespace platform::detail

// ---------------------------------------------------------------------------
// Fonts, text entry (font.cpp, text_input.cpp)

namespace platform::detail {

// The system faces tried when no font file is installed, in order; tests set
// an empty list to check the no-font path.
void SetFallbackFonts(const std::vector<std::string>& hostPaths);
// The line height in pixels of a font handle; 0 for none or no face.
int FontLineHeight(int font);
// Gives the key and text hooks back to the text-entry fields (after a dialog
// has held them).
void RestoreTextInputHooks();

// file_replace.cpp, for tests: how many of `wanted` bytes at `offset` the
// disk takes next in ReplaceFile; 0 fails the write as a full disk does.
// Null: all of them.
using WriteLimit = size_t (*)(size_t offset, size_t wanted);
void SetWriteLimit(WriteLimit limit);

// files.cpp: the game path (Shift-JIS) of a host folder or file; one that
// Shift-JIS cannot spell comes back lossy but still resolves to it.
std::string GamePathOfHost(const std::string& hostPath);

}  // namespace platform::detail
