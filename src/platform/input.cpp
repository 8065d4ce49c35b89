// Keyboard and mouse state in the game's terms: 256 keys in the game's key
// numbering, mouse buttons as bits, client coordinates, wheel notches. Fed by
// SDL events when windowed and by the script when headless.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/internal.h"

namespace platform {
namespace {

// Turns key, button, wheel and text events into state that the game polls. SDL events arriving
// through HandleInputEvent and scripted ones arriving through the Inject functions end in the same
// helpers, so both follow the same press and release rules. The state sits in file-level variables
// with no lock, so the calls belong on one thread. BeginInputFrame has to run before a frame's
// events are delivered, because it carries out the releases held over from the frame before. A key
// hook sees a press first and can hide it from the game.
struct KeyName {
  SDL_Scancode scancode;
  // Indexes the 256-entry arrays below, so it must stay within 1 to 255; 0 means "no game key".
  int gameKey;
  // Must be upper case: GameKeyByName raises its input to upper case before comparing.
  const char* name;
};

// The game's key numbers: the classic PC keyboard scan codes.
constexpr KeyName kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1, "ESC"},
    {SDL_SCANCODE_1, 2, "1"},
    {SDL_SCANCODE_2, 3, "2"},
    {SDL_SCANCODE_3, 4, "3"},
    {SDL_SCANCODE_4, 5, "4"},
    {SDL_SCANCODE_5, 6, "5"},
    {SDL_SCANCODE_6, 7, "6"},
    {SDL_SCANCODE_7, 8, "7"},
    {SDL_SCANCODE_8, 9, "8"},
    {SDL_SCANCODE_9, 10, "9"},
    {SDL_SCANCODE_0, 11, "0"},
    {SDL_SCANCODE_MINUS, 12, "MINUS"},
    {SDL_SCANCODE_EQUALS, 13, "EQUALS"},
    {SDL_SCANCODE_BACKSPACE, 14, "BACKSPACE"},
    {SDL_SCANCODE_TAB, 15, "TAB"},
    {SDL_SCANCODE_Q, 16, "Q"},
    {SDL_SCANCODE_W, 17, "W"},
    {SDL_SCANCODE_E, 18, "E"},
    {SDL_SCANCODE_R, 19, "R"},
    {SDL_SCANCODE_T, 20, "T"},
    {SDL_SCANCODE_Y, 21, "Y"},
    {SDL_SCANCODE_U, 22, "U"},
    {SDL_SCANCODE_I, 23, "I"},
    {SDL_SCANCODE_O, 24, "O"},
    {SDL_SCANCODE_P, 25, "P"},
    {SDL_SCANCODE_LEFTBRACKET, 26, "LBRACKET"},
    {SDL_SCANCODE_RIGHTBRACKET, 27, "RBRACKET"},
    {SDL_SCANCODE_RETURN, 28, "ENTER"},
    {SDL_SCANCODE_LCTRL, 29, "LCTRL"},
    {SDL_SCANCODE_A, 30, "A"},
    {SDL_SCANCODE_S, 31, "S"},
    {SDL_SCANCODE_D, 32, "D"},
    {SDL_SCANCODE_F, 33, "F"},
    {SDL_SCANCODE_G, 34, "G"},
    {SDL_SCANCODE_H, 35, "H"},
    {SDL_SCANCODE_J, 36, "J"},
    {SDL_SCANCODE_K, 37, "K"},
    {SDL_SCANCODE_L, 38, "L"},
    {SDL_SCANCODE_SEMICOLON, 39, "SEMICOLON"},
    {SDL_SCANCODE_APOSTROPHE, 40, "APOSTROPHE"},
    {SDL_SCANCODE_GRAVE, 41, "GRAVE"},
    {SDL_SCANCODE_LSHIFT, 42, "LSHIFT"},
    {SDL_SCANCODE_BACKSLASH, 43, "BACKSLASH"},
    {SDL_SCANCODE_Z, 44, "Z"},
    {SDL_SCANCODE_X, 45, "X"},
    {SDL_SCANCODE_C, 46, "C"},
    {SDL_SCANCODE_V, 47, "V"},
    {SDL_SCANCODE_B, 48, "B"},
    {SDL_SCANCODE_N, 49, "N"},
    {SDL_SCANCODE_M, 50, "M"},
    {SDL_SCANCODE_COMMA, 51, "COMMA"},
    {SDL_SCANCODE_PERIOD, 52, "PERIOD"},
    {SDL_SCANCODE_SLASH, 53, "SLASH"},
    {SDL_SCANCODE_RSHIFT, 54, "RSHIFT"},
    {SDL_SCANCODE_KP_MULTIPLY, 55, "MULTIPLY"},
    {SDL_SCANCODE_LALT, 56, "LALT"},
    {SDL_SCANCODE_SPACE, 57, "SPACE"},
    {SDL_SCANCODE_CAPSLOCK, 58, "CAPSLOCK"},
    {SDL_SCANCODE_F1, 59, "F1"},
    {SDL_SCANCODE_F2, 60, "F2"},
    {SDL_SCANCODE_F3, 61, "F3"},
    {SDL_SCANCODE_F4, 62, "F4"},
    {SDL_SCANCODE_F5, 63, "F5"},
    {SDL_SCANCODE_F6, 64, "F6"},
    {SDL_SCANCODE_F7, 65, "F7"},
    {SDL_SCANCODE_F8, 66, "F8"},
    {SDL_SCANCODE_F9, 67, "F9"},
    {SDL_SCANCODE_F10, 68, "F10"},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, "NUMLOCK"},
    {SDL_SCANCODE_SCROLLLOCK, 70, "SCROLLLOCK"},
    {SDL_SCANCODE_KP_7, 71, "NUMPAD7"},
    {SDL_SCANCODE_KP_8, 72, "NUMPAD8"},
    {SDL_SCANCODE_KP_9, 73, "NUMPAD9"},
    {SDL_SCANCODE_KP_MINUS, 74, "SUBTRACT"},
    {SDL_SCANCODE_KP_4, 75, "NUMPAD4"},
    {SDL_SCANCODE_KP_5, 76, "NUMPAD5"},
    {SDL_SCANCODE_KP_6, 77, "NUMPAD6"},
    {SDL_SCANCODE_KP_PLUS, 78, "ADD"},
    {SDL_SCANCODE_KP_1, 79, "NUMPAD1"},
    {SDL_SCANCODE_KP_2, 80, "NUMPAD2"},
    {SDL_SCANCODE_KP_3, 81, "NUMPAD3"},
    {SDL_SCANCODE_KP_0, 82, "NUMPAD0"},
    {SDL_SCANCODE_KP_PERIOD, 83, "DECIMAL"},
    {SDL_SCANCODE_F11, 87, "F11"},
    {SDL_SCANCODE_F12, 88, "F12"},
    {SDL_SCANCODE_KP_ENTER, 156, "NUMPADENTER"},
    {SDL_SCANCODE_RCTRL, 157, "RCTRL"},
    {SDL_SCANCODE_KP_DIVIDE, 181, "DIVIDE"},
    {SDL_SCANCODE_RALT, 184, "RALT"},
    {SDL_SCANCODE_PAUSE, 197, "PAUSE"},
    {SDL_SCANCODE_HOME, 199, "HOME"},
    {SDL_SCANCODE_UP, 200, "UP"},
    {SDL_SCANCODE_PAGEUP, 201, "PGUP"},
    {SDL_SCANCODE_LEFT, 203, "LEFT"},
    {SDL_SCANCODE_RIGHT, 205, "RIGHT"},
    {SDL_SCANCODE_END, 207, "END"},
    {SDL_SCANCODE_DOWN, 208, "DOWN"},
    {SDL_SCANCODE_PAGEDOWN, 209, "PGDN"},
    {SDL_SCANCODE_INSERT, 210, "INSERT"},
    {SDL_SCANCODE_DELETE, 211, "DELETE"},
};

// 1 while the game sees the key held, otherwise 0. Entry 0 stays unused because KeyDown and KeyUp
// reject that number.
char keys[256];
bool swallowed[256];  // consumed by a text field: hidden until released
int buttons = 0;
// A press and its release inside one frame would never be seen: what was
// pressed in this frame is released only at the start of the next.
bool keyPressedThisFrame[256];
// Set when KeyUp arrives in the same frame as the press. A further press cancels it, so down, up,
// down within one frame leaves the key held.
bool keyReleaseDue[256];
// The same two-step release as for keys, kept as masks of the kMouse bits.
int buttonsPressedThisFrame = 0;
int buttonReleasesDue = 0;
int mouseX = 0, mouseY = 0;
int wheel = 0;
// Null while nothing listens; key presses then go straight to the game.
detail::KeyDownHook keyDownHook = nullptr;
detail::TextHook textHook = nullptr;

// Notches pile up between frames and come from the outside: saturate
// instead of overflowing.
void AddNotches(int64_t notches) {
  // Added in 64 bits so the sum itself cannot overflow: 2147483647 plus 1 is clamped back to
  // 2147483647.
  const int64_t sum = int64_t{wheel} + notches;
  wheel = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Returns 0 for a key without a game number. KeyDown still offers such a key to the hook, but the
// game's state ignores it.
int GameKeyOf(SDL_Scancode scancode) {
  for (const KeyName& k : kKeys) {
    if (k.scancode == scancode) return k.gameKey;
  }
  return 0;
}

// The reverse lookup, for scripted keys. A number the table skips, such as 84, gives
// SDL_SCANCODE_UNKNOWN.
SDL_Scancode ScancodeOf(int gameKey) {
  for (const KeyName& k : kKeys) {
    if (k.gameKey == gameKey) return k.scancode;
  }
  return SDL_SCANCODE_UNKNOWN;
}

// Scripted presses carry no SDL modifier state, so it is rebuilt from the keys the game currently
// sees as held.
uint16_t HeldModifiers() {
  uint16_t mod = 0;
  if (keys[key::LShift]) mod |= KMOD_LSHIFT;
  if (keys[key::RShift]) mod |= KMOD_RSHIFT;
  if (keys[key::LControl]) mod |= KMOD_LCTRL;
  return mod;
}

void KeyDown(int gameKey, SDL_Keycode sym, uint16_t mod, bool repeat) {
  // The hook runs before the checks below, so a text field also gets auto-repeats and keys without
  // a game number.
  bool consumed = keyDownHook && keyDownHook(gameKey, sym, mod);
  // A repeat is not a new press: counting it would mark the key as pressed in this frame and delay
  // a release that follows.
  if (gameKey <= 0 || gameKey > 255 || repeat) return;
  if (consumed) {
    // Hides the key from the game until KeyUp, even if the hook declines a later press in between.
    swallowed[gameKey] = true;
  } else if (!swallowed[gameKey]) {
    keys[gameKey] = 1;
    keyPressedThisFrame[gameKey] = true;
    keyReleaseDue[gameKey] = false;
  }
}

void KeyUp(int gameKey) {
  if (gameKey <= 0 || gameKey > 255) return;
  // With down and up both in frame 5, the key reads as held throughout frame 5 and is cleared by
  // BeginInputFrame of frame 6.
  if (keyPressedThisFrame[gameKey]) {
    keyReleaseDue[gameKey] = true;
  } else {
    keys[gameKey] = 0;
  }
  // Done on both paths, so the next press can reach the game again.
  swallowed[gameKey] = false;
}

// A bit of 0, which ButtonBit gives for other buttons, changes nothing here or in ButtonUp.
void ButtonDown(int bit) {
  buttons |= bit;
  buttonsPressedThisFrame |= bit;
  buttonReleasesDue &= ~bit;
}

void ButtonUp(int bit) {
  if ((buttonsPressedThisFrame & bit) != 0) {
    buttonReleasesDue |= bit;
  } else {
    buttons &= ~bit;
  }
}

// Drops pending releases without carrying them out, so callers must clear the affected keys and
// buttons first or they would stay held.
void ForgetPressesAndReleases() {
  std::memset(keyPressedThisFrame, 0, sizeof keyPressedThisFrame);
  std::memset(keyReleaseDue, 0, sizeof keyReleaseDue);
  buttonsPressedThisFrame = 0, buttonReleasesDue = 0;
}

int ButtonBit(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
    default:
      return 0;
  }
}

void Text(const std::string& utf8) {
  if (!textHook || utf8.empty()) return;
  std::string sjis = Utf8ToSjis(utf8);
  // Text that converts to nothing is not passed on, so the hook never gets an empty string.
  if (!sjis.empty()) textHook(sjis);
}

}  // namespace

// The caller's buffer must hold 256 bytes; null is ignored.
void GetKeyState(char out[256]) {
  if (out) std::memcpy(out, keys, sizeof keys);
}

int GetMouseButtons() {
  return buttons;
}

void GetMousePosition(int* x, int* y) {
  int mx = mouseX, my = mouseY;
  SDL_Window* window = IsHeadless() ? nullptr : detail::MainWindow();
  if (window) {
    // Outside the window SDL's events stop; the global position keeps going.
    int gx, gy, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window, &wx, &wy);
    // Made relative to the window: global x 500 with the window at 100 gives 400. The result may
    // be negative or beyond the client size.
    mx = gx - wx, my = gy - wy;
  }
  if (x) *x = mx;
  if (y) *y = my;
}

// Reading empties the count, so a second call before more wheel input returns 0.
int TakeWheel() {
  int notches = wheel;
  wheel = 0;
  return notches;
}

void ShowSystemCursor(bool shown) {
  if (!IsHeadless()) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void SetMousePosition(int x, int y) {
  // Stored before the headless check, so a headless GetMousePosition returns the new position at
  // once.
  mouseX = x, mouseY = y;
  if (IsHeadless()) return;
  if (SDL_Window* window = detail::MainWindow()) SDL_WarpMouseInWindow(window, x, y);
}

namespace detail {

void SetKeyDownHook(KeyDownHook hook) {
  keyDownHook = hook;
}
void SetTextHook(TextHook hook) {
  textHook = hook;
}

void EnableTextInput(bool on) {
  // Scripted text arrives through InjectText and needs no SDL text input.
  if (IsHeadless()) return;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void HandleInputEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      // The game key follows the physical key position, while sym follows the user's keyboard
      // layout.
      KeyDown(GameKeyOf(event.key.keysym.scancode), event.key.keysym.sym, event.key.keysym.mod,
              event.key.repeat != 0);
      break;
    case SDL_KEYUP:
      KeyUp(GameKeyOf(event.key.keysym.scancode));
      break;
    case SDL_TEXTINPUT:
      Text(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      mouseX = event.motion.x, mouseY = event.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
      ButtonDown(ButtonBit(event.button.button));
      break;
    case SDL_MOUSEBUTTONUP:
      ButtonUp(ButtonBit(event.button.button));
      break;
    case SDL_MOUSEWHEEL:
      // A flipped wheel reports the opposite sign, so -1 counts as +1. Widening before the
      // negation keeps INT32_MIN from overflowing.
      AddNotches(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -int64_t{event.wheel.y}
                                                                 : event.wheel.y);
      break;
    case SDL_WINDOWEVENT:
      // Keys released while another window had the focus never arrive.
      // (A field's hidden keys too, or their next press would stay hidden.)
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        std::memset(keys, 0, sizeof keys);
        std::memset(swallowed, 0, sizeof swallowed);
        buttons = 0;
        // Otherwise a press marked before the focus was lost could delay a release that comes
        // after it.
        ForgetPressesAndReleases();
      }
      break;
    default:
      break;
  }
}

void InjectMouseMove(int x, int y) {
  mouseX = x, mouseY = y;
}

// Takes a kMouse bit, not an SDL button number.
void InjectMouseButton(int button, bool down) {
  if (down) {
    ButtonDown(button);
  } else {
    ButtonUp(button);
  }
}

void InjectWheel(int notches) {
  AddNotches(notches);
}

void InjectKey(int gameKey, bool down) {
  if (down) {
    // Passed as a non-repeat, so a scripted down counts as a fresh press even if the key is
    // already held.
    KeyDown(gameKey, SDL_GetKeyFromScancode(ScancodeOf(gameKey)), HeldModifiers(), false);
  } else {
    KeyUp(gameKey);
  }
}

void InjectText(const std::string& utf8) {
  Text(utf8);
}

void BeginInputFrame() {
  for (int k = 0; k < 256; ++k) {
    // Must come before ForgetPressesAndReleases, which wipes the flags read here.
    if (keyReleaseDue[k]) keys[k] = 0;
  }
  buttons &= ~buttonReleasesDue;
  ForgetPressesAndReleases();
}

// Goes further than a focus loss: the wheel and mouse position return to 0 too. The hooks stay
// installed.
void ResetInput() {
  std::memset(keys, 0, sizeof keys);
  std::memset(swallowed, 0, sizeof swallowed);
  buttons = 0, wheel = 0, mouseX = 0, mouseY = 0;
  ForgetPressesAndReleases();
}

int GameKeyByName(const std::string& name) {
  std::string upper = name;
  // The cast matters because toupper is undefined for negative char values, which non-ASCII bytes
  // can produce.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const KeyName& k : kKeys) {
    if (upper == k.name) return k.gameKey;
  }
  // Aliases for keys that the table lists as ENTER and ESC.
  if (upper == "RETURN") return key::Enter;
  if (upper == "ESCAPE") return key::Escape;
  return -1;
}

}  // namespace detail
}  // namespace platform
