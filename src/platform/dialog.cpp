// Message box and the open/save file dialogs. There is no system file dialog
// here, so the layer draws its own modal chooser over the back buffer and
// runs its own small loop; headless, the script gives the answers.
//
// A chosen name is a plain file name inside the dialog's folder; a file to
// open may also lie in a folder below it ("pbemsave/save1.sav": turn files
// lie one folder down from the saves). No "..", no absolute path, so a
// dialog never points outside its folder.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr size_t kMaxName = 200;
constexpr int kRows = 12, kRowHeight = 22, kPanelW = 520, kPanelH = 420;
constexpr Color kPanel = 0xE8F2C4, kFrame = 0xA62410, kInk = 0x000000, kPick = 0x54B5EF,
                kBack = 0x202020, kButton = 0xC4D8E8;

// Keys and text seen while a dialog runs: the dialog takes all of them.
struct DialogInput {
  std::deque<SDL_Keycode> keys;
  std::string typed;
};
DialogInput* dialogInput = nullptr;

bool DialogKey(int /*gameKey*/, SDL_Keycode sym, uint16_t /*mod*/) {
  if (dialogInput != nullptr) dialogInput->keys.push_back(sym);
  return true;
}

void DialogText(const std::string& sjis) {
  if (dialogInput != nullptr) dialogInput->typed += sjis;
}

// Positions of the characters' first bytes (Shift-JIS).
std::vector<size_t> CharStarts(const std::string& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size();) {
    starts.push_back(i);
    i += IsSjisLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  }
  return starts;
}

// The plain file name rule (see the top of the file); `name` is Shift-JIS.
bool SafeName(const std::string& name) {
  if (name.empty() || name.size() > kMaxName || name == "." || name == "..") return false;
  for (size_t i : CharStarts(name)) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

bool HasExtension(const std::string& name) {
  for (size_t i : CharStarts(name))
    if (name[i] == '.' && i > 0) return true;
  return false;
}

// "sav" from "sav", ".sav" or "*.sav"; "" for none or a wildcard.
std::string Extension(const std::string& ext) {
  std::string e = ext;
  if (e.rfind("*.", 0) == 0) e = e.substr(2);
  if (!e.empty() && e[0] == '.') e = e.substr(1);
  return e.find_first_of("*?/\\") == std::string::npos ? e : "";
}

// The dialog's folder as an absolute game path (Shift-JIS).
std::string FolderOf(const FileDialog& d) {
  return detail::GamePathOfHost(ResolvePath(d.initialDir.empty() ? "." : d.initialDir.c_str()));
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Plain names joined by '/' or '\\' (Shift-JIS aware); made '/'-separated.
bool SafeRelativePath(std::string* name) {
  constexpr int kMaxDepth = 4;
  std::string part, joined;
  int parts = 0;
  const std::string& s = *name;
  for (size_t i = 0; i <= s.size(); ++i) {
    const unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : '/';
    if (c == '/' || c == '\\') {
      if (!SafeName(part) || ++parts > kMaxDepth) return false;
      joined += (joined.empty() ? "" : "/") + part;
      part.clear();
      continue;
    }
    part += static_cast<char>(c);
    if (IsSjisLead(c) && i + 1 < s.size()) part += s[++i];
  }
  *name = joined;
  return true;
}

// A typed or chosen name as the dialog's path; false when it is refused.
bool Complete(const FileDialog& d, bool save, std::string name, std::string* path) {
  if (save ? !SafeName(name) : !SafeRelativePath(&name)) {
    fprintf(stderr, "file dialog: refused the name \"%s\"\n", SjisToUtf8(name).c_str());
    return false;
  }
  std::string ext = Extension(d.defaultExt);
  if (!HasExtension(name) && !ext.empty()) name += "." + ext;
  if (name.size() > kMaxName) return false;
  std::string full = Join(FolderOf(d), name);
  if (!save && d.mustExist && !FileExists(full.c_str())) return false;
  *path = full;
  return true;
}

// ---------------------------------------------------------------------------
// The drawn chooser

struct Rect {
  int x, y, w, h;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class Chooser {
 public:
  Chooser(const FileDialog& d, bool save) : dialog_(d), save_(save) {
    std::string folder = d.initialDir.empty() ? std::string(".") : d.initialDir;
    std::string filter = d.filter.empty() ? std::string("*") : d.filter;
    names_ = ListFiles((folder + "/" + filter).c_str());
    if (!save) {  // an open dialog reaches one folder down
      std::vector<std::string> below = ListFilesBelow((folder + "/" + filter).c_str());
      names_.insert(names_.end(), below.begin(), below.end());
    }
    font_ = CreateFont("", 16, -1);
  }
  ~Chooser() { DeleteFont(font_); }
  Chooser(const Chooser&) = delete;
  Chooser& operator=(const Chooser&) = delete;

  // Runs until OK (true, *name set) or cancel.
  bool Run(std::string* name) {
    DialogInput input;
    dialogInput = &input;
    bool result = false;
    for (;;) {
      if (!ProcessMessages()) break;
      int outcome = Step(input);
      if (outcome != 0) {
        result = outcome > 0;
        break;
      }
      Draw(dialog_.title, nullptr);
      Flip();
    }
    dialogInput = nullptr;
    *name = typed_;
    return result;
  }

  // A yes/no question over the chooser; Enter yes, ESC no.
  bool Confirm(const std::string& question) {
    DialogInput input;
    dialogInput = &input;
    int answer = 0;
    while (answer == 0) {
      if (!ProcessMessages()) break;
      for (SDL_Keycode k : input.keys) {
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_y) answer = 1;
        if (k == SDLK_ESCAPE || k == SDLK_n) answer = -1;
      }
      input.keys.clear();
      if (int click = Clicked()) answer = click == 1 ? 1 : click == 2 ? -1 : answer;
      Draw(dialog_.title, &question);
      Flip();
    }
    dialogInput = nullptr;
    return answer > 0;
  }

 private:
  Rect Panel() const {
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    return {std::max(0, (w - kPanelW) / 2), std::max(0, (h - kPanelH) / 2), kPanelW, kPanelH};
  }
  Rect Row(int i) const {
    Rect p = Panel();
    return {p.x + 16, p.y + 44 + i * kRowHeight, p.w - 32, kRowHeight};
  }
  Rect NameLine() const {
    Rect p = Panel();
    return {p.x + 16, p.y + 44 + kRows * kRowHeight + 12, p.w - 32, 26};
  }
  Rect OkButton() const {
    Rect p = Panel();
    return {p.x + p.w - 232, p.y + p.h - 44, 100, 30};
  }
  Rect CancelButton() const {
    Rect p = Panel();
    return {p.x + p.w - 116, p.y + p.h - 44, 100, 30};
  }

  void Select(int i) {
    if (names_.empty()) return;
    selected_ = std::clamp(i, 0, static_cast<int>(names_.size()) - 1);
    typed_ = names_[selected_];
    top_ = std::clamp(top_, selected_ - kRows + 1, selected_);
  }

  // 1 OK, 2 cancel, 3 a list row (selected_ set); 0 none. Acts on release.
  int Clicked() {
    int buttons = GetMouseButtons();
    bool released = (heldButtons_ & kMouseLeft) && !(buttons & kMouseLeft);
    heldButtons_ = buttons;
    if (!released) return 0;
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    if (OkButton().Contains(x, y)) return 1;
    if (CancelButton().Contains(x, y)) return 2;
    for (int i = 0; i < kRows && top_ + i < static_cast<int>(names_.size()); ++i) {
      if (Row(i).Contains(x, y)) {
        Select(top_ + i);
        return 3;
      }
    }
    return 0;
  }

  // One frame of input: 1 OK, -1 cancel, 0 go on.
  int Step(DialogInput& input) {
    for (SDL_Keycode k : input.keys) {
      switch (k) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          if (!typed_.empty()) return 1;
          break;
        case SDLK_ESCAPE:
          return -1;
        case SDLK_UP:
          Select(selected_ - 1);
          break;
        case SDLK_DOWN:
          Select(selected_ + 1);
          break;
        case SDLK_PAGEUP:
          Select(selected_ - kRows);
          break;
        case SDLK_PAGEDOWN:
          Select(selected_ + kRows);
          break;
        case SDLK_BACKSPACE:
          if (save_ && !typed_.empty()) typed_.erase(CharStarts(typed_).back());
          break;
        default:
          break;
      }
    }
    input.keys.clear();
    if (save_) {
      for (size_t i : CharStarts(input.typed)) {
        size_t n = IsSjisLead(static_cast<unsigned char>(input.typed[i])) ? 2 : 1;
        if (typed_.size() + n <= kMaxName) typed_ += input.typed.substr(i, n);
      }
    }
    input.typed.clear();
    int wheel = TakeWheel();
    int maxTop = std::max(0, static_cast<int>(names_.size()) - kRows);
    top_ = std::clamp(top_ - wheel, 0, maxTop);
    int click = Clicked();
    if (click == 1 && !typed_.empty()) return 1;
    if (click == 2) return -1;
    return 0;
  }

  void Frame(const Rect& r, Color fill) const {
    DrawBox(r.x, r.y, r.x + r.w, r.y + r.h, fill, true);
    DrawBox(r.x, r.y, r.x + r.w, r.y + r.h, kFrame, false);
  }

  void Draw(const std::string& title, const std::string* question) const {
    int previousTarget = GetDrawTarget();
    Blend blend = detail::CurrentBlend();
    int param = detail::CurrentBlendParam();
    SetDrawTarget(kBackBuffer);
    SetBlendMode(Blend::None, 0);
    ClearScreen();
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    DrawBox(0, 0, w, h, kBack, true);
    Rect p = Panel();
    Frame(p, kPanel);
    DrawText(p.x + 16, p.y + 12, title.c_str(), kInk, font_);
    for (int i = 0; i < kRows && top_ + i < static_cast<int>(names_.size()); ++i) {
      Rect r = Row(i);
      if (top_ + i == selected_) DrawBox(r.x, r.y, r.x + r.w, r.y + r.h, kPick, true);
      DrawText(r.x + 6, r.y + 3, names_[top_ + i].c_str(), kInk, font_);
    }
    Rect n = NameLine();
    Frame(n, 0xFFFFFF);
    DrawText(n.x + 6, n.y + 4, typed_.c_str(), kInk, font_);
    if (save_) {
      int cx = n.x + 6 + TextWidth(typed_.c_str(), font_);
      DrawBox(cx, n.y + 4, cx + 1, n.y + 22, kInk, true);
    }
    if (question != nullptr) {
      Rect q{p.x + 40, p.y + p.h / 2 - 40, p.w - 80, 60};
      Frame(q, 0xFFFFFF);
      DrawText(q.x + 12, q.y + 20, question->c_str(), kInk, font_);
    }
    Rect ok = OkButton(), cancel = CancelButton();
    Frame(ok, kButton);
    Frame(cancel, kButton);
    const char* yes = question != nullptr ? "はい" : "OK";
    const char* no = question != nullptr ? "いいえ" : "キャンセル";
    DrawText(ok.x + (ok.w - TextWidth(yes, font_)) / 2, ok.y + 6, yes, kInk, font_);
    DrawText(cancel.x + (cancel.w - TextWidth(no, font_)) / 2, cancel.y + 6, no, kInk, font_);
    SetBlendMode(blend, param);
    SetDrawTarget(previousTarget);
  }

  const FileDialog& dialog_;
  bool save_;
  std::vector<std::string> names_;
  int selected_ = -1, top_ = 0, heldButtons_ = 0;
  std::string typed_;
  int font_ = -1;
};

bool RunWindowed(const FileDialog& d, bool save, std::string* path) {
  detail::SetKeyDownHook(&DialogKey);
  detail::SetTextHook(&DialogText);
  detail::EnableTextInput(save);
  bool result = false;
  {
    Chooser chooser(d, save);
    std::string name;
    while (chooser.Run(&name)) {
      std::string full;
      if (!Complete(d, save, name, &full)) continue;
      if (save && d.overwritePrompt && FileExists(full.c_str())) {
        std::string question = name + " は既に存在します。上書きしますか？";
        if (!chooser.Confirm(question)) continue;
      }
      *path = full;
      result = true;
      break;
    }
  }
  detail::EnableTextInput(false);
  detail::RestoreTextInputHooks();
  return result;
}

// Headless: the script's answer, a file name in the dialog's folder (UTF-8,
// as the script is written); no answer due means cancel.
bool RunHeadless(const FileDialog& d, bool save, std::string* path) {
  bool ok = false;
  std::string answer;
  if (!detail::TakeDialogAnswer(&ok, &answer) || !ok) return false;
  return Complete(d, save, Utf8ToSjis(answer), path);
}

bool RunDialog(const FileDialog& d, bool save, std::string* path) {
  if (path == nullptr) return false;
  path->clear();
  if (IsHeadless() || detail::BackBufferSurface() == nullptr) return RunHeadless(d, save, path);
  return RunWindowed(d, save, path);
}

bool quietMessageBoxes = false;

}  // namespace

void SetQuietMessageBoxes(bool quiet) {
  quietMessageBoxes = quiet;
}

void ShowMessageBox(const char* text, const char* caption) {
  std::string body = SjisToUtf8(text != nullptr ? text : "");
  std::string title = SjisToUtf8(caption != nullptr ? caption : "");
  if (!IsHeadless() && detail::MainWindow() != nullptr &&
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), body.c_str(),
                               detail::MainWindow()) == 0)
    return;
  if (quietMessageBoxes) return;
  if (title.empty()) {
    fprintf(stderr, "%s\n", body.c_str());
  } else {
    fprintf(stderr, "[%s] %s\n", title.c_str(), body.c_str());
  }
}

bool RunOpenDialog(const FileDialog& dialog, std::string* path) {
  return RunDialog(dialog, false, path);
}

bool RunSaveDialog(const FileDialog& dialog, std::string* path) {
  return RunDialog(dialog, true, path);
}

}  // namespace platform
