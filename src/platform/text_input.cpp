// Text-entry fields: our own one-line editor over the keys and typed text
// that input.cpp hands on. Lengths count Shift-JIS bytes, so a full-width
// character takes two of a field's places and a half-width one takes one.
#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr int kMaxFieldLength = 4096;
constexpr int kColorSlots = 17;

struct Field {
  int maxLength = 0;
  bool cancelable = false;
  bool halfWidthOnly = false;
  bool digitsOnly = false;
  bool masked = false;
  std::string text;   // Shift-JIS
  size_t cursor = 0;  // byte offset, always on a character boundary
  int state = 0;      // 0 typing, 1 Enter, 2 ESC
};

struct Registry {
  std::map<int, Field> fields;
  int next = 1;
  int active = 0;
  bool hooked = false;
  // 0 text, 1 cursor; the rest are kept for callers that set the full palette.
  Color colors[kColorSlots] = {0xFFFFFF, 0xFFFFFF};
};

Registry& Reg() {
  static Registry reg;
  return reg;
}

Field* Find(int field) {
  auto it = Reg().fields.find(field);
  return it == Reg().fields.end() ? nullptr : &it->second;
}

Field* Typing() {
  Field* f = Find(Reg().active);
  return f != nullptr && f->state == 0 ? f : nullptr;
}

size_t CharLength(const std::string& s, size_t at) {
  return IsSjisLead(static_cast<unsigned char>(s[at])) && at + 1 < s.size() ? 2 : 1;
}

// The start of the character that ends at `at`.
size_t PreviousBoundary(const std::string& s, size_t at) {
  size_t prev = 0;
  for (size_t i = 0; i < at; i += CharLength(s, i)) prev = i;
  return prev;
}

void Finish(Field& f, int state) {
  f.state = state;
  detail::EnableTextInput(false);
}

void Edit(Field& f, SDL_Keycode sym) {
  switch (sym) {
    case SDLK_BACKSPACE:
      if (f.cursor > 0) {
        size_t start = PreviousBoundary(f.text, f.cursor);
        f.text.erase(start, f.cursor - start);
        f.cursor = start;
      }
      break;
    case SDLK_DELETE:
      if (f.cursor < f.text.size()) f.text.erase(f.cursor, CharLength(f.text, f.cursor));
      break;
    case SDLK_LEFT:
      if (f.cursor > 0) f.cursor = PreviousBoundary(f.text, f.cursor);
      break;
    case SDLK_RIGHT:
      if (f.cursor < f.text.size()) f.cursor += CharLength(f.text, f.cursor);
      break;
    case SDLK_HOME:
      f.cursor = 0;
      break;
    case SDLK_END:
      f.cursor = f.text.size();
      break;
    default:
      break;
  }
}

// Every key pressed while a field is typing belongs to it: the game sees
// none of them until they are released.
bool OnKeyDown(int /*gameKey*/, SDL_Keycode sym, uint16_t /*mod*/) {
  Field* f = Typing();
  if (f == nullptr) return false;
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
    Finish(*f, 1);
  } else if (sym == SDLK_ESCAPE) {
    if (f->cancelable) Finish(*f, 2);
  } else {
    Edit(*f, sym);
  }
  return true;
}

bool Accepts(const Field& f, const std::string& ch) {
  unsigned char c = static_cast<unsigned char>(ch[0]);
  if (ch.size() == 1 && (c < 0x20 || c == 0x7F)) return false;
  if (f.digitsOnly) return ch.size() == 1 && c >= '0' && c <= '9';
  if (f.halfWidthOnly) return ch.size() == 1;
  return true;
}

void OnText(const std::string& sjis) {
  Field* f = Typing();
  if (f == nullptr) return;
  for (size_t i = 0; i < sjis.size();) {
    std::string ch = sjis.substr(i, CharLength(sjis, i));
    i += ch.size();
    if (!Accepts(*f, ch)) continue;
    if (f->text.size() + ch.size() > static_cast<size_t>(f->maxLength)) continue;
    f->text.insert(f->cursor, ch);
    f->cursor += ch.size();
  }
}

void EnsureHooked() {
  if (Reg().hooked) return;
  Reg().hooked = true;
  detail::SetKeyDownHook(&OnKeyDown);
  detail::SetTextHook(&OnText);
}

// Overwrites every byte the text's buffer holds, also those that editing
// left behind its end, so a typed password does not stay in memory.
void Wipe(std::string& text) {
  text.resize(text.capacity());
  explicit_bzero(text.data(), text.size());
  text.clear();
}

// The text as drawn: one '*' per character when masked.
std::string Shown(const Field& f, size_t upTo) {
  if (!f.masked) return f.text.substr(0, upTo);
  std::string out;
  for (size_t i = 0; i < upTo; i += CharLength(f.text, i)) out += '*';
  return out;
}

}  // namespace

int MakeTextInput(int maxLength, bool cancelable, bool halfWidthOnly, bool digitsOnly) {
  if (maxLength <= 0 || maxLength > kMaxFieldLength) return -1;
  EnsureHooked();
  Registry& reg = Reg();
  int handle = reg.next++;
  if (reg.next <= 0) reg.next = 1;
  Field& f = reg.fields[handle];
  f.maxLength = maxLength;
  f.cancelable = cancelable;
  f.halfWidthOnly = halfWidthOnly;
  f.digitsOnly = digitsOnly;
  return handle;
}

void ActivateTextInput(int field) {
  Field* f = Find(field);
  if (f == nullptr) return;  // an invalid handle leaves the focus where it is
  Reg().active = field;
  detail::EnableTextInput(f->state == 0);
}

int CheckTextInput(int field) {
  Field* f = Find(field);
  return f == nullptr ? -1 : f->state;
}

std::string GetTextInputString(int field) {
  Field* f = Find(field);
  return f == nullptr ? std::string() : f->text;
}

int GetTextInputNumber(int field) {
  Field* f = Find(field);
  if (f == nullptr) return -1;
  const std::string& t = f->text;
  size_t i = 0;
  bool negative = i < t.size() && t[i] == '-';
  if (negative) ++i;
  if (i >= t.size() || t[i] < '0' || t[i] > '9') return -1;  // no digits
  long long value = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
    value = std::min<long long>(value * 10 + (t[i] - '0'), INT_MAX);
  return static_cast<int>(negative ? -value : value);
}

void SetTextInputString(int field, const char* text) {
  Field* f = Find(field);
  if (f == nullptr) return;
  std::string in = text != nullptr ? text : "";
  f->text.clear();
  for (size_t i = 0; i < in.size();) {
    size_t n = CharLength(in, i);
    if (f->text.size() + n > static_cast<size_t>(f->maxLength)) break;
    f->text += in.substr(i, n);
    i += n;
  }
  f->cursor = f->text.size();
}

// A masked field keeps its whole text in one buffer from the start, so no
// growing copy is left behind for the wipe to miss.
void SetTextInputMasked(int field, bool masked) {
  Field* f = Find(field);
  if (f == nullptr) return;
  f->masked = masked;
  if (masked) f->text.reserve(static_cast<size_t>(f->maxLength) + 1);
}

void SetTextInputColors(const std::vector<int64_t>& colors) {
  for (size_t i = 0; i < colors.size() && i < kColorSlots; ++i)
    if (colors[i] >= 0) Reg().colors[i] = static_cast<Color>(colors[i] & 0xFFFFFF);
}

void DrawTextInput(int x, int y, int field, int font) {
  Field* f = Find(field);
  if (f == nullptr) return;
  DrawText(x, y, Shown(*f, f->text.size()).c_str(), Reg().colors[0], font);
  if (field != Reg().active || f->state != 0) return;
  int height = detail::FontLineHeight(font);
  if (height <= 0) return;
  int cx = x + TextWidth(Shown(*f, f->cursor).c_str(), font);
  DrawBox(cx, y, cx + 1, y + height, Reg().colors[1], true);
}

void DeleteTextInput(int field) {
  Registry& reg = Reg();
  Field* f = Find(field);
  if (f == nullptr) return;
  Wipe(f->text);
  reg.fields.erase(field);
  if (reg.active == field) {
    reg.active = 0;
    detail::EnableTextInput(false);
  }
}

int TextInputCount() {
  return static_cast<int>(Reg().fields.size());
}

namespace detail {

void RestoreTextInputHooks() {
  Reg().hooked = false;
  EnsureHooked();
}

}  // namespace detail
}  // namespace platform
