// Headless runs: the layer's command-line flags, scripted input and frame
// capture. The virtual clock lives with the real one in chance_time.cpp.
//
// Script format (UTF-8 text, one event per line, '#' starts a comment):
//
//   FRAME COMMAND ARGS...
//
// FRAME is the number of flips done before the event is delivered (0 = the
// first frame); events are delivered by ProcessMessages of that frame, in
// file order. Commands:
//
//   move X Y            mouse to client position (X, Y); may lie outside
//   down BUTTON         BUTTON: left, right or middle
//   up BUTTON
//   wheel N             N notches, positive away from the user
//   key down KEY        KEY: a game key number (1-255) or a name: ESC, SPACE,
//   key up KEY          ENTER, Z, A..Z, 0..9, F1..F12, UP, DOWN, LEFT, RIGHT,
//                       LSHIFT, LCTRL, BACKSPACE, TAB, DELETE, HOME, END...
//   text WORDS...       typed text, the rest of the line (given to the text
//                       field as Shift-JIS)
//   dialog NAME         the answer of the next file dialog (a plain file name
//                       in the dialog's folder)
//   dialog cancel       the next file dialog is cancelled
//   resize WxH          the user resizes the window's client area
//
// Example:
//   0 move 400 300
//   2 down left
//   3 up left
//   10 key down ESC
//   11 key up ESC
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <deque>
#include <fstream>
#include <sstream>

#include "platform/internal.h"

namespace platform {
namespace {

enum class Command { Move, Down, Up, Wheel, KeyDown, KeyUp, Text, Dialog, DialogCancel, Resize };

struct Event {
  int64_t frame;
  Command command;
  int a = 0, b = 0;
  std::string text;
};

std::vector<Event> script;
size_t nextEvent = 0;
std::deque<Event> dueDialogs;

bool ParseInt(const std::string& s, int64_t* out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool ParseInt32(const std::string& s, int* out) {
  int64_t v;
  if (!ParseInt(s, &v) || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ParseSize(const std::string& s, int* w, int* h) {
  size_t x = s.find_first_of("xX");
  return x != std::string::npos && ParseInt32(s.substr(0, x), w) &&
         ParseInt32(s.substr(x + 1), h) && *w > 0 && *h > 0;
}

int ParseButton(const std::string& s) {
  if (s == "left") return kMouseLeft;
  if (s == "right") return kMouseRight;
  if (s == "middle") return kMouseMiddle;
  return 0;
}

int ParseKey(const std::string& s) {
  int number;
  if (ParseInt32(s, &number)) return number >= 1 && number <= 255 ? number : -1;
  return detail::GameKeyByName(s);
}

std::string RestOfLine(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  size_t start = rest.find_first_not_of(" \t");
  return start == std::string::npos ? "" : rest.substr(start);
}

// One script line into *event; false with *why on a fault.
bool ParseLine(const std::string& line, Event* event, std::string* why) {
  std::istringstream in(line);
  std::string frame, word, a, b;
  in >> frame >> word;
  if (!ParseInt(frame, &event->frame) || event->frame < 0) return *why = "bad frame", false;
  if (word == "move") {
    in >> a >> b;
    event->command = Command::Move;
    if (!ParseInt32(a, &event->a) || !ParseInt32(b, &event->b)) return *why = "move X Y", false;
  } else if (word == "down" || word == "up") {
    in >> a;
    event->command = word == "down" ? Command::Down : Command::Up;
    if ((event->a = ParseButton(a)) == 0) return *why = "button left/right/middle", false;
  } else if (word == "wheel") {
    in >> a;
    event->command = Command::Wheel;
    if (!ParseInt32(a, &event->a)) return *why = "wheel N", false;
  } else if (word == "key") {
    in >> a >> b;
    if (a != "down" && a != "up") return *why = "key down/up KEY", false;
    event->command = a == "down" ? Command::KeyDown : Command::KeyUp;
    if ((event->a = ParseKey(b)) < 0) return *why = "unknown key '" + b + "'", false;
  } else if (word == "text") {
    event->command = Command::Text;
    event->text = RestOfLine(in);
  } else if (word == "dialog") {
    event->text = RestOfLine(in);
    event->command = event->text == "cancel" ? Command::DialogCancel : Command::Dialog;
    if (event->text.empty()) return *why = "dialog PATH or cancel", false;
  } else if (word == "resize") {
    in >> a;
    event->command = Command::Resize;
    if (!ParseSize(a, &event->a, &event->b)) return *why = "resize WxH", false;
  } else {
    return *why = "unknown command '" + word + "'", false;
  }
  if (event->command != Command::Text && event->command != Command::Dialog &&
      event->command != Command::DialogCancel && !RestOfLine(in).empty()) {
    return *why = "extra words", false;
  }
  return true;
}

void Deliver(const Event& e) {
  switch (e.command) {
    case Command::Move:
      detail::InjectMouseMove(e.a, e.b);
      break;
    case Command::Down:
      detail::InjectMouseButton(e.a, true);
      break;
    case Command::Up:
      detail::InjectMouseButton(e.a, false);
      break;
    case Command::Wheel:
      detail::InjectWheel(e.a);
      break;
    case Command::KeyDown:
      detail::InjectKey(e.a, true);
      break;
    case Command::KeyUp:
      detail::InjectKey(e.a, false);
      break;
    case Command::Text:
      detail::InjectText(e.text);
      break;
    case Command::Dialog:
    case Command::DialogCancel:
      dueDialogs.push_back(e);
      break;
    case Command::Resize:
      detail::SetHeadlessClientSize(e.a, e.b);
      break;
  }
}

// "N,N,..." of frames >= 0; false on an empty list or a bad item.
bool ParseFrameList(const std::string& list, std::vector<int64_t>* frames) {
  frames->clear();
  std::istringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    int64_t frame;
    if (!ParseInt(item, &frame) || frame < 0) return false;
    frames->push_back(frame);
  }
  return !frames->empty() && list.back() != ',';
}

bool IsReadableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

// One flag that takes a value; false when the value is malformed.
bool TakeValue(const std::string& flag, const std::string& value, Options* options) {
  int64_t number = 0;
  if (flag == "--frames") {
    if (!ParseInt(value, &number) || number < 0) return false;
    options->frameLimit = number;
  } else if (flag == "--script") {
    if (!IsReadableFile(value)) return false;
    options->scriptPath = value;
  } else if (flag == "--capture") {
    if (value.empty()) return false;
    options->capturePattern = value;
  } else if (flag == "--capture-at") {
    if (!ParseFrameList(value, &options->captureFrames)) return false;
  } else if (flag == "--seed") {
    if (!ParseInt(value, &number) || number < 0 || number > UINT32_MAX) return false;
    options->seed = static_cast<uint32_t>(number), options->seedGiven = true;
  } else {  // --desktop
    if (!ParseSize(value, &options->desktopWidth, &options->desktopHeight)) return false;
  }
  return true;
}

bool TakesValue(const std::string& flag) {
  for (const char* f : {"--frames", "--script", "--capture", "--capture-at", "--seed", "--desktop"})
    if (flag == f) return true;
  return false;
}

// A capture path comes from the command line: a host path, relative to the
// folder the program was started in (the layer never changes the process's
// folder), whatever the game's own current folder is by then.
std::string CaptureHostPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::vector<char> buf(4096);
  if (getcwd(buf.data(), buf.size()) == nullptr) return path;
  return std::string(buf.data()) + "/" + path;
}

void MakeParentFolders(const std::string& host) {
  for (size_t slash = host.find('/', 1); slash != std::string::npos;
       slash = host.find('/', slash + 1)) {
    mkdir(host.substr(0, slash).c_str(), 0755);
  }
}

}  // namespace

Options ParseArgs(int argc, char** argv, std::vector<std::string>* rest) {
  Options options;
  auto fault = [&options](const std::string& why) {
    if (options.verdict == ArgsVerdict::Bad) return;
    options.verdict = ArgsVerdict::Bad, options.argsError = why;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      if (options.verdict == ArgsVerdict::Run) options.verdict = ArgsVerdict::Help;
    } else if (TakesValue(arg)) {
      if (i + 1 >= argc) {
        fault(arg + " needs a value");
      } else if (!TakeValue(arg, argv[++i], &options)) {
        fault("bad value for " + arg + ": '" + argv[i] + "'");
      }
    } else if (rest) {
      rest->push_back(arg);
    } else {
      fault("unknown flag '" + arg + "'");
    }
  }
  // A window takes the real mouse and keys; a script there would be ignored.
  if (!options.scriptPath.empty() && !options.headless) fault("--script needs --headless");
  detail::SetPendingOptions(options);
  return options;
}

std::string UsageText(const char* program) {
  return std::string("Usage: ") + (program ? program : "vornhale") +
         " [FLAG...]\n"
         "  --headless            no window and no sound device; frames are drawn as in a window\n"
         "  --frames N            quit after N frames (N >= 0)\n"
         "  --seed N              chance seed, 0 to 4294967295 (headless runs use 1 unless given)\n"
         "  --script FILE         scripted input, one event a line (see docs/headless.md);\n"
         "                        with --headless only\n"
         "  --capture PATTERN     PNG path for captures; %d becomes the frame number\n"
         "  --capture-at N,N,...  the frames to capture (0 = the first)\n"
         "  --desktop WxH         the desktop size (headless default 1920x1080)\n"
         "  --help                this text\n";
}

int ReportArgs(const Options& options, const char* program) {
  if (options.verdict == ArgsVerdict::Help) {
    std::fputs(UsageText(program).c_str(), stdout);
    return 0;
  }
  std::fprintf(stderr, "%s: %s\n%s", program ? program : "vornhale", options.argsError.c_str(),
               UsageText(program).c_str());
  return 2;
}

bool QueueScriptedInput(const std::string& line, std::string* error) {
  Event event{};
  std::string why;
  if (!ParseLine(line, &event, &why)) {
    if (error) *error = why;
    return false;
  }
  auto at =
      std::upper_bound(script.begin() + static_cast<std::ptrdiff_t>(nextEvent), script.end(),
                       event.frame, [](int64_t frame, const Event& e) { return frame < e.frame; });
  script.insert(at, std::move(event));
  return true;
}

namespace detail {

bool LoadScriptText(const std::string& text, std::string* error) {
  std::vector<Event> parsed;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    Event event{};
    std::string why;
    if (!ParseLine(line, &event, &why)) {
      if (error) *error = "script line " + std::to_string(number) + ": " + why;
      return false;
    }
    parsed.push_back(std::move(event));
  }
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const Event& x, const Event& y) { return x.frame < y.frame; });
  script = std::move(parsed);
  nextEvent = 0;
  dueDialogs.clear();
  return true;
}

bool LoadScriptFile(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error) *error = "cannot read script " + path;
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return LoadScriptText(text.str(), error);
}

void ApplyScript(int64_t frame) {
  while (nextEvent < script.size() && script[nextEvent].frame <= frame) {
    Deliver(script[nextEvent++]);
  }
}

bool TakeDialogAnswer(bool* ok, std::string* path) {
  if (dueDialogs.empty()) return false;
  const Event& e = dueDialogs.front();
  bool accepted = e.command == Command::Dialog;
  if (ok) *ok = accepted;
  if (path) *path = accepted ? e.text : "";
  dueDialogs.pop_front();
  return true;
}

void CaptureIfDue(int64_t frame) {
  const Options& options = CurrentOptions();
  if (options.capturePattern.empty()) return;
  const auto& at = options.captureFrames;
  if (!options.captureEveryFrame && std::find(at.begin(), at.end(), frame) == at.end()) return;
  std::string path = options.capturePattern;
  size_t mark = path.find("%d");
  if (mark != std::string::npos) path.replace(mark, 2, std::to_string(frame));
  std::string host = CaptureHostPath(path);
  MakeParentFolders(host);
  if (!SavePngHost(host)) std::fprintf(stderr, "capture failed: %s\n", host.c_str());
}

}  // namespace detail
}  // namespace platform
