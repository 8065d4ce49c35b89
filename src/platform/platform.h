// The game's window onto the machine: window, drawing, images, fonts, text
// entry, sound, input, files, time, chance, dialogs. Game code never calls SDL
// or the OS itself, only these operations.
//
// Conventions:
// - Handles are ints; -1 means failure; 0 is never a valid handle; a call with
//   an invalid handle does nothing (queries answer 0 / false / -1).
// - Strings handed in and out are Shift-JIS (code page 932), the game's own
//   encoding; conversion happens inside this layer only.
// - Paths may use '\' or '/', and are relative to the layer's virtual current
//   folder (see SetCurrentDir); a name with no exact match on disk matches
//   case-insensitively.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------
// Start, loop, end

// What the command line asks: run, show the usage, or nothing (a fault).
enum class ArgsVerdict { Run, Help, Bad };

struct Options {
  ArgsVerdict verdict = ArgsVerdict::Run;
  std::string argsError;               // the fault when verdict is Bad
  bool headless = false;               // offscreen video, no audio device
  int desktopWidth = 0;                // 0: the real desktop (headless default 1920)
  int desktopHeight = 0;               // 0: the real desktop (headless default 1080)
  int64_t frameLimit = -1;             // quit after this many flips; -1 never
  std::string scriptPath;              // scripted input, see ParseArgs
  std::string capturePattern;          // PNG path; "%d" is replaced by the frame
  std::vector<int64_t> captureFrames;  // frames (counted by Flip) to capture
  bool captureEveryFrame = false;
  uint32_t seed = 0;  // chance seed; 0 = from the clock (headless: 1)
  bool seedGiven = false;
};

// Reads the layer's own flags out of argv (--headless, --frames N,
// --script FILE, --capture PATTERN, --capture-at N[,N...], --seed N,
// --desktop WxH, --help). Unknown flags are left for the caller in *rest;
// with rest nullptr they are faults. A missing or malformed value is a fault.
Options ParseArgs(int argc, char** argv, std::vector<std::string>* rest);
// The usage text: every flag of the layer and what it does.
std::string UsageText(const char* program);
// For a verdict other than Run: prints the usage (to stdout for --help, after
// the fault to stderr otherwise) and gives the exit code, 0 or 2.
int ReportArgs(const Options& options, const char* program);

// Window set-up, in the order the game calls them before Init.
void SetWindowed(bool windowed);
void GetDesktopMode(int* width, int* height, int* depth);
void SetBackBufferSize(int width, int height);  // the desktop's size
void SetClientSize(int width, int height);      // 800 x 600 at start
void SetWindowPosition(int x, int y);
void SetUserResizable(bool resizable);
void SetWindowTitle(const char* title);

int Init(const Options& options);  // 0 ok, -1 failure
void End();
bool IsHeadless();

// Pumps window events; false once the window was closed (or the headless
// frame limit was reached).
bool ProcessMessages();
void GetClientSize(int* width, int* height);    // the window's current client area
void RequestClientSize(int width, int height);  // undo or impose a resize

void ClearScreen();    // clears the current draw target to black
void Flip();           // shows the back buffer; paced at 60 Hz when windowed
int64_t FrameCount();  // number of Flip calls so far

// ---------------------------------------------------------------------------
// Drawing. Colours are 0xRRGGBB values from GetColor.

using Color = uint32_t;
Color GetColor(int red, int green, int blue);

constexpr int kBackBuffer = -2;
void SetDrawTarget(int screen);  // kBackBuffer or a handle from MakeScreen
int GetDrawTarget();

enum class Blend { None, Alpha, Add };
void SetBlendMode(Blend mode, int param);  // param 0-255
enum class Sampling { Nearest, Bilinear };
void SetSampling(Sampling mode);

void DrawBox(int x1, int y1, int x2, int y2, Color color, bool filled);  // x2, y2 exclusive
void DrawLine(int x1, int y1, int x2, int y2, Color color, int thickness = 1);
void DrawPixel(int x, int y, Color color);

// Images. `transparent` honours the image's alpha; without it the picture is
// drawn opaque.
int LoadImage(const char* path);        // PNG or JPEG
int MakeImage(int width, int height);   // black, not a draw target
int MakeScreen(int width, int height);  // off-screen draw target, also drawable as an image
int SubImage(int x, int y, int width, int height, int source);  // shares pixels
bool GetImageSize(int image, int* width, int* height);
void DeleteImage(int image);
void DeleteAllImages();

void DrawImage(int x, int y, int image, bool transparent);
void DrawImageStretched(int x1, int y1, int x2, int y2, int image, bool transparent);
// Centred at (cx, cy), scaled, rotated by `angle` radians clockwise.
void DrawImageRotated(double cx, double cy, double scale, double angle, int image,
                      bool transparent);
// The picture as DrawImageRotated draws it about a whole-pixel centre with
// nearest sampling, made once: drawn with DrawImage at (centre x + *offsetX,
// centre y + *offsetY) it gives the same pixels. -1 when it cannot be made.
int MakeRotatedImage(int image, double scale, double angle, int* offsetX, int* offsetY);

// Reads back the current draw target (tests, capture).
Color ReadPixel(int x, int y);
bool SavePng(const char* path);  // the back buffer's client area

// ---------------------------------------------------------------------------
// Fonts and text

// Installs a font file for this run; returns >0 on success, 0 on failure.
int InstallFont(const char* path);
bool RemoveFont(const char* path);
void SetDefaultFontFace(const char* family);  // "" or unknown: the built-in default
// Family names of the installed fonts, Japanese names included (Shift-JIS).
std::vector<std::string> InstalledFamilies();

// Anti-aliased font of `size` pixels; thickness -1 = default. -1 on failure.
int CreateFont(const char* family, int size, int thickness);
void DeleteFont(int font);

void DrawText(int x, int y, const char* text, Color color, int font);
int TextWidth(const char* text, int font);
// printf-style forms.
void DrawFormatText(int x, int y, Color color, int font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int FormatTextWidth(int font, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---------------------------------------------------------------------------
// Text-entry fields: one active at a time; typed text comes from SDL text input
// through our own line editor. Lengths count Shift-JIS bytes: a full-width
// character takes two places. Every key pressed while a field is typing is
// the field's: the game's key state does not show it until it is released.

// -1 when maxLength is not 1 to 4096.
int MakeTextInput(int maxLength, bool cancelable, bool halfWidthOnly, bool digitsOnly);
void ActivateTextInput(int field);  // gives it the keyboard focus
// 0 typing, 1 finished with Enter, 2 cancelled with ESC, -1 no such field.
int CheckTextInput(int field);
std::string GetTextInputString(int field);
int GetTextInputNumber(int field);  // the leading number; -1 when there are no digits
void SetTextInputString(int field, const char* text);
void SetTextInputMasked(int field, bool masked);  // passwords draw as '*'
// Colours of every field, 17 slots of which 0 (text) and 1 (cursor) are drawn
// (the others belong to conversion windows and selections, which this editor
// does not have); a slot given as -1 keeps its value.
void SetTextInputColors(const std::vector<int64_t>& colors);
void DrawTextInput(int x, int y, int field, int font);
void DeleteTextInput(int field);
int TextInputCount();  // live fields, for leak checks

// ---------------------------------------------------------------------------
// Sound

enum class SoundStorage { Memory = 0, Stream = 3 };
void SetSoundStorage(SoundStorage mode);  // for later LoadSound calls
int LoadSound(const char* path);          // Ogg Vorbis
void SetSoundLoopStart(int sound, int64_t sample);
void PlaySound(int sound, bool looped, bool fromStart = true);
void StopSound(int sound);
bool IsSoundPlaying(int sound);
void SetSoundVolume(int sound, int volume);  // 0-255, acts on a playing sound too
void DeleteSound(int sound);
// Mixes `frames` stereo frames of 44.1 kHz into out (tests; the device does
// this itself when there is one).
void MixForTest(int16_t* out, int frames);

// ---------------------------------------------------------------------------
// Input. Key numbers follow the game's table (ESC 1, SPACE 57, Z 44, ...).

namespace key {
constexpr int Escape = 1, Num1 = 2, Num0 = 11, Backspace = 14, Tab = 15, Q = 16, W = 17, E = 18,
              R = 19, Enter = 28, LControl = 29, A = 30, S = 31, D = 32, LShift = 42, Z = 44,
              X = 45, C = 46, V = 47, RShift = 54, Space = 57, F1 = 59, Up = 200, Left = 203,
              Right = 205, Down = 208, Delete = 211;
}
void GetKeyState(char keys[256]);  // 1 while held
constexpr int kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 4;
int GetMouseButtons();
void GetMousePosition(int* x, int* y);  // client coordinates, not clamped
int TakeWheel();                        // notches since the last call; positive away from the user
void ShowSystemCursor(bool shown);
void SetMousePosition(int x, int y);
// Tests that play through the screen queue scripted input while the run goes:
// one script line ("FRAME COMMAND ARGS", see headless.cpp); it arrives with the
// script's own events of its frame, after those already queued. An event for a
// frame already done arrives at the next pump. False with the reason on a bad line.
bool QueueScriptedInput(const std::string& line, std::string* error);

// ---------------------------------------------------------------------------
// Files and folders

bool SetCurrentDir(const char* path);  // relative to the current one, or absolute
std::string GetCurrentDir();
// The folder of the running program's file (a game path); "" when unknown.
std::string ProgramFolder();
// The host path for a game path (current folder, separators, case).
std::string ResolvePath(const char* path);
FILE* OpenFile(const char* path, const char* mode);  // binary files
// Opens a regular file for reading without blocking on what is not one (a
// pipe, a device, a folder): null then, with the reason in *refusal; null
// with *refusal empty when nothing can be opened there.
FILE* OpenRegularFile(const char* path, std::string* refusal);
bool FileExists(const char* path);
bool MakeDir(const char* path);
// Writes a whole file through a temporary file beside it, renamed over the
// target once every byte, the flush and the close have succeeded: a full
// disk or a kill during the write leaves the old file as it was. False with
// the reason in *error (when given) otherwise, naming the path as given. A
// link is followed; a device or pipe (/dev/stdout) is written in place, every
// write checked. The temporary file's name fits beside any name; those that
// killed writes left in the folder are removed once their process is gone.
bool ReplaceFile(const char* path, const void* data, size_t size, std::string* error);
// The same for a host path (UTF-8, no folder lookup), for the tools.
bool ReplaceHostFile(const std::string& hostPath, const void* data, size_t size,
                     std::string* error);
// Names (not paths) in the folder of `pattern` matching its "*.ext" part,
// sorted byte-wise.
std::vector<std::string> ListFiles(const char* pattern);
// The same one folder down: "folder/name" for each match in each folder
// inside the pattern's folder, sorted byte-wise (turn files lie below saves).
std::vector<std::string> ListFilesBelow(const char* pattern);

// The line reader of the tables.
int FileOpenForLines(const char* path);
// Reads one line without its end into buf (at most size-1 bytes, the rest of
// a longer line is dropped); returns the bytes read or -1 at the end.
int FileReadLine(char* buf, int size, int file);
bool FileAtEnd(int file);
void FileClose(int file);

// ---------------------------------------------------------------------------
// Time and chance

int64_t GetMicroseconds();  // headless: virtual, advances a fixed step per Flip
void AdvanceVirtualClock(int64_t microseconds);  // headless tests
// Headless runs that time real work (benchmarks) read the steady counter.
void UseSteadyClockHeadless(bool on);
int GetRand(int max);  // 0 to max inclusive
void SeedRand(uint32_t seed);
// Tests script the chance: queued values are returned first, in order.
void PushScriptedRand(int value);
void ClearScriptedRand();
// Tests that pin the order of draws: when set, every draw is answered by the
// hook with the draw's maximum (none restores the plain chance).
using RandHook = int (*)(int max);
void SetRandHook(RandHook hook);
// Bytes from the operating system's random source, for secrets only (password
// salts); never the game's chance. False when the source failed.
bool SecureRandomBytes(void* out, size_t size);

// Pending background loads. Loads are synchronous here, so this is always 0;
// the switch is kept because the game turns it on and off around some reads.
void SetAsyncLoad(bool on);
int AsyncLoadCount();

// ---------------------------------------------------------------------------
// Text encoding

std::string SjisToUtf8(const std::string& sjis);
std::string Utf8ToSjis(const std::string& utf8);
bool IsSjisLead(unsigned char c);

// ---------------------------------------------------------------------------
// Message box and file dialogs (modal; drawn by the layer itself)

void ShowMessageBox(const char* text, const char* caption);  // headless: stderr
// Headless message boxes say nothing (fuzz runs, where refusals are the rule).
void SetQuietMessageBoxes(bool quiet);

struct FileDialog {
  std::string filter;      // "*.sav"
  std::string initialDir;  // game path
  std::string title;
  std::string defaultExt;  // added when the typed name has none
  bool overwritePrompt = false;
  bool mustExist = false;
};
// Returns true and the chosen path (game path) on OK, false on cancel.
bool RunOpenDialog(const FileDialog& dialog, std::string* path);
bool RunSaveDialog(const FileDialog& dialog, std::string* path);

}  // namespace platform
