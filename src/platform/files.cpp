// Files and folders: the layer's virtual current folder, game paths (Shift-JIS,
// '\' or '/') mapped to host paths (UTF-8) with a case-insensitive fallback,
// folder listings and the line reader of the tables.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace platform {
namespace {

std::string& CurrentDirHost() {
  static std::string dir = [] {
    std::vector<char> buf(4096);
    if (getcwd(buf.data(), buf.size()) == nullptr) return std::string("/");
    return std::string(buf.data());
  }();
  return dir;
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string JoinComponents(const std::vector<std::string>& parts) {
  if (parts.empty()) return "/";
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out;
}

bool Exists(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0;
}

bool IsDir(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegular(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> DirEntries(const std::string& hostDir) {
  std::vector<std::string> names;
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return names;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The entry of hostDir named `name`, or the first (byte-wise) that equals it
// ignoring case; `name` itself when none does.
std::string MatchEntry(const std::string& hostDir, const std::string& name) {
  std::string exact = hostDir == "/" ? "/" + name : hostDir + "/" + name;
  if (Exists(exact)) return name;
  for (const std::string& entry : DirEntries(hostDir))
    if (strcasecmp(entry.c_str(), name.c_str()) == 0) return entry;
  return name;
}

// A host folder's components: only '/' separates there ('\\' is a letter of a name).
std::vector<std::string> HostComponents(const std::string& hostPath) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= hostPath.size()) {
    size_t slash = hostPath.find('/', start);
    if (slash == std::string::npos) slash = hostPath.size();
    if (slash > start) parts.push_back(hostPath.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// `gamePathUtf8` ('\\' or '/' between names) below the host folder `hostBase`.
std::string ResolveBelow(const std::string& hostBase, const std::string& gamePathUtf8) {
  std::vector<std::string> parts = HostComponents(hostBase);
  bool onDisk = true;  // the folder built so far exists, so it can be searched
  for (const std::string& comp : SplitComponents(gamePathUtf8)) {
    if (comp == ".") continue;
    if (comp == "..") {
      if (!parts.empty()) parts.pop_back();
      onDisk = IsDir(JoinComponents(parts));
      continue;
    }
    std::string dir = JoinComponents(parts);
    parts.push_back(onDisk ? MatchEntry(dir, comp) : comp);
    onDisk = onDisk && IsDir(JoinComponents(parts));
  }
  return JoinComponents(parts);
}

std::string ResolveHost(const std::string& gamePathUtf8) {
  bool absolute = !gamePathUtf8.empty() && (gamePathUtf8[0] == '/' || gamePathUtf8[0] == '\\');
  return ResolveBelow(absolute ? "/" : CurrentDirHost(), gamePathUtf8);
}

// '*' any run, '?' one byte; letters compare ignoring case.
bool WildMatch(const char* pattern, const char* name) {
  const char* starP = nullptr;
  const char* starN = nullptr;
  while (*name != '\0') {
    char p = *pattern;
    if (p == '*') {
      starP = pattern++;
      starN = name;
    } else if (p != '\0' && (p == '?' || tolower(static_cast<unsigned char>(p)) ==
                                             tolower(static_cast<unsigned char>(*name)))) {
      ++pattern;
      ++name;
    } else if (starP != nullptr) {
      pattern = starP + 1;
      name = ++starN;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// Host folders whose names Shift-JIS cannot spell (an accented letter, say)
// reach the game lossy ('?' in place), and those holding a '\\', which the game
// reads as a separator; this table turns such a spelling back into the real
// folder.
std::map<std::string, std::string>& LossyFolders() {
  static std::map<std::string, std::string> folders;
  return folders;
}

// The longest folder of the lossy table that begins the game path; nullptr when none.
const std::pair<const std::string, std::string>* LossyPrefix(const std::string& sjis) {
  const std::pair<const std::string, std::string>* best = nullptr;
  for (const auto& entry : LossyFolders()) {
    const std::string& game = entry.first;
    if (sjis.compare(0, game.size(), game) != 0) continue;
    if (sjis.size() > game.size() && sjis[game.size()] != '/' && sjis[game.size()] != '\\')
      continue;
    if (best == nullptr || game.size() > best->first.size()) best = &entry;
  }
  return best;
}

// Where the last '\\' or '/' of a Shift-JIS path stands (npos for none); the
// second byte of a double-byte letter may look like '\\' and is passed over.
size_t LastSeparator(const std::string& sjis) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < sjis.size(); ++i) {
    if (IsSjisLead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size()) {
      ++i;
    } else if (sjis[i] == '\\' || sjis[i] == '/') {
      cut = i;
    }
  }
  return cut;
}

// The host path of a game path: a folder of the lossy table is taken as it
// stands, only the rest is split at '\\' and '/'.
std::string ResolveGamePath(const std::string& sjis) {
  const auto* best = LossyPrefix(sjis);
  if (best == nullptr) return ResolveHost(SjisToUtf8(sjis));
  return ResolveBelow(best->second, SjisToUtf8(sjis.substr(best->first.size())));
}

// The line reader's open files.
std::map<int, FILE*>& LineFiles() {
  static std::map<int, FILE*> files;
  return files;
}

FILE* LineFile(int file) {
  auto it = LineFiles().find(file);
  return it == LineFiles().end() ? nullptr : it->second;
}

}  // namespace

std::string ResolvePath(const char* path) {
  return ResolveGamePath(path != nullptr ? path : "");
}

bool SetCurrentDir(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::string host = ResolvePath(path);
  if (!IsDir(host)) return false;
  CurrentDirHost() = host;
  return true;
}

std::string GetCurrentDir() {
  return detail::GamePathOfHost(CurrentDirHost());
}

std::string ProgramFolder() {
  std::vector<char> buf(4096);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  std::string host(buf.data(), static_cast<size_t>(n));
  const size_t slash = host.rfind('/');
  if (slash == std::string::npos) return "";
  return detail::GamePathOfHost(slash == 0 ? "/" : host.substr(0, slash));
}

FILE* OpenFile(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return fopen(ResolvePath(path).c_str(), mode);
}

FILE* OpenRegularFile(const char* path, std::string* refusal) {
  if (refusal != nullptr) refusal->clear();
  if (path == nullptr) return nullptr;
  // Not blocking: a pipe with no writer would hold the open for ever.
  const int fd = open(ResolvePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    if (refusal != nullptr) *refusal = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

bool FileExists(const char* path) {
  return path != nullptr && Exists(ResolvePath(path));
}

bool MakeDir(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::string host = ResolvePath(path);
  if (mkdir(host.c_str(), 0755) == 0) return true;
  return errno == EEXIST && IsDir(host);
}

namespace {

// A pattern's folder part ("" or ending in its separator) and name part.
void SplitPattern(const std::string& sjis, std::string* dirPart, std::string* namePart) {
  const size_t cut = LastSeparator(sjis);
  *dirPart = cut == std::string::npos ? "" : sjis.substr(0, cut + 1);
  *namePart = cut == std::string::npos ? sjis : sjis.substr(cut + 1);
}

}  // namespace

std::vector<std::string> ListFiles(const char* pattern) {
  std::vector<std::string> names;
  if (pattern == nullptr) return names;
  std::string dirPart, namePart;
  SplitPattern(pattern, &dirPart, &namePart);
  const std::string wildcard = SjisToUtf8(namePart);
  std::string hostDir = ResolveGamePath(dirPart);
  for (const std::string& entry : DirEntries(hostDir)) {
    if (!WildMatch(wildcard.c_str(), entry.c_str())) continue;
    if (!IsRegular(hostDir + "/" + entry)) continue;
    names.push_back(Utf8ToSjis(entry));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ListFilesBelow(const char* pattern) {
  std::vector<std::string> names;
  if (pattern == nullptr) return names;
  std::string dirPart, namePart;
  SplitPattern(pattern, &dirPart, &namePart);
  const std::string hostDir = ResolveGamePath(dirPart);
  for (const std::string& folder : DirEntries(hostDir)) {
    if (!IsDir(hostDir + "/" + folder)) continue;
    const std::string sub = Utf8ToSjis(folder);
    for (const std::string& name : ListFiles((dirPart + sub + "/" + namePart).c_str()))
      names.push_back(sub + "/" + name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int FileOpenForLines(const char* path) {
  FILE* f = OpenFile(path, "rb");
  if (f == nullptr) return -1;
  auto& files = LineFiles();
  static int next = 1;
  int handle = next++;
  if (next <= 0) next = 1;  // wrapped after two billion opens
  files[handle] = f;
  return handle;
}

int FileReadLine(char* buf, int size, int file) {
  FILE* f = LineFile(file);
  if (buf != nullptr && size > 0) buf[0] = '\0';
  if (f == nullptr) return -1;
  int c = getc(f);
  if (c == EOF) return -1;
  int stored = 0;
  while (c != EOF && c != '\n') {
    if (c == '\r') {
      int next = getc(f);
      if (next == '\n' || next == EOF) break;
      ungetc(next, f);
    }
    if (buf != nullptr && stored < size - 1) buf[stored++] = static_cast<char>(c);
    c = getc(f);
  }
  if (buf != nullptr && size > 0) buf[stored] = '\0';
  return stored;
}

bool FileAtEnd(int file) {
  FILE* f = LineFile(file);
  if (f == nullptr) return true;  // so a read loop over a bad handle ends
  int c = getc(f);
  if (c == EOF) return true;
  ungetc(c, f);
  return false;
}

void FileClose(int file) {
  auto it = LineFiles().find(file);
  if (it == LineFiles().end()) return;
  fclose(it->second);
  LineFiles().erase(it);
}

namespace detail {

std::string GamePathOfHost(const std::string& hostPath) {
  std::string sjis = Utf8ToSjis(hostPath);
  const bool backslash = hostPath.find('\\') != std::string::npos;
  if ((backslash || SjisToUtf8(sjis) != hostPath) && LossyFolders().size() < 1024) {
    LossyFolders()[sjis] = hostPath;
  }
  return sjis;
}

}  // namespace detail
}  // namespace platform
