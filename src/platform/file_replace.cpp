// Whole-file writes that never leave a half-written file behind: the bytes
// go to a temporary file in the same folder, which is renamed over the
// target only once it is complete on disk.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/internal.h"

namespace platform {
namespace {

detail::WriteLimit writeLimit = nullptr;

bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

std::string Reason(int code) {
  return std::strerror(code);
}

// Every byte to fd, or false with errno set.
bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    size_t want = size - done;
    if (writeLimit != nullptr) want = std::min(want, writeLimit(done, want));
    if (want == 0) {
      errno = ENOSPC;
      return false;
    }
    const ssize_t n = write(fd, bytes + done, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The temporary file is named after the writing process alone, so that its
// name fits wherever the target's does (a name may take every one of the
// folder's 255 bytes), and a stale one can be told from the game's others.
constexpr char kTempPrefix[] = ".vornhale-";
constexpr char kTempSuffix[] = ".tmp";

std::string FolderOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string TempPath(const std::string& folder) {
  return folder + "/" + kTempPrefix + std::to_string(getpid()) + kTempSuffix;
}

// The process that wrote one of the game's temporary files; 0 for any other
// name.
pid_t TempOwner(const char* name) {
  const size_t prefix = sizeof kTempPrefix - 1, suffix = sizeof kTempSuffix - 1;
  const size_t length = std::strlen(name);
  if (length <= prefix + suffix || length - prefix - suffix > 9) return 0;
  if (std::strncmp(name, kTempPrefix, prefix) != 0) return 0;
  if (std::strcmp(name + length - suffix, kTempSuffix) != 0) return 0;
  if (name[prefix] == '0') return 0;
  pid_t pid = 0;
  for (size_t i = prefix; i < length - suffix; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// A kill between the write and the rename leaves the temporary file behind:
// those of processes that are gone are removed when their folder is written
// again. A living process's, or one whose life cannot be told, stays.
void RemoveStaleTemps(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const pid_t owner = TempOwner(entry->d_name);
    if (owner <= 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

// `shown` names the target in the reasons, as the caller gave it.
bool Replace(const std::string& hostPath, const std::string& shown, const void* data, size_t size,
             std::string* error);

}  // namespace

// A device or pipe named as the target (/dev/stdout, /dev/null) is written
// in place: it cannot be replaced, and renaming over it would take it away.
bool WriteInPlace(const std::string& hostPath, const void* data, size_t size, std::string* error) {
  const int fd = open(hostPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot open " + hostPath + ": " + Reason(errno));
  std::string reason;
  if (!WriteAll(fd, static_cast<const uint8_t*>(data), size)) {
    reason = "cannot write " + hostPath + ": " + Reason(errno);
  }
  if (close(fd) != 0 && reason.empty()) reason = "cannot close " + hostPath + ": " + Reason(errno);
  return reason.empty() || Fail(error, reason);
}

namespace {

bool Replace(const std::string& hostPath, const std::string& shown, const void* data, size_t size,
             std::string* error) {
  struct stat old;
  const bool exists = stat(hostPath.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    if (S_ISDIR(old.st_mode)) return Fail(error, shown + " is a folder");
    return WriteInPlace(hostPath, data, size, error);
  }
  // Through a link, the file it names is replaced and the link stays.
  std::string target = hostPath;
  if (char* real = exists ? realpath(hostPath.c_str(), nullptr) : nullptr) {
    target = real;
    free(real);
  }
  const std::string folder = FolderOf(target);
  RemoveStaleTemps(folder);
  const std::string temp = TempPath(folder);
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return Fail(error, "cannot create a temporary file beside " + shown + ": " + Reason(errno));
  }
  if (exists) fchmod(fd, old.st_mode & 07777);  // the replacement keeps the file's permissions
  std::string reason;
  if (!WriteAll(fd, static_cast<const uint8_t*>(data), size)) {
    reason = "cannot write " + shown + ": " + Reason(errno);
  } else if (fsync(fd) != 0) {
    reason = "cannot flush " + shown + ": " + Reason(errno);
  }
  if (close(fd) != 0 && reason.empty()) reason = "cannot close " + shown + ": " + Reason(errno);
  if (reason.empty() && rename(temp.c_str(), target.c_str()) != 0) {
    reason = "cannot replace " + shown + ": " + Reason(errno);
  }
  if (reason.empty()) return true;
  unlink(temp.c_str());
  return Fail(error, reason);
}

}  // namespace

bool ReplaceHostFile(const std::string& hostPath, const void* data, size_t size,
                     std::string* error) {
  return Replace(hostPath, hostPath, data, size, error);
}

// The reasons name the game path, in the game's own encoding, as every other
// text of the game is: the host path is already UTF-8 and would be converted
// again where the text is shown.
bool ReplaceFile(const char* path, const void* data, size_t size, std::string* error) {
  if (path == nullptr || path[0] == '\0') return Fail(error, "no file name");
  return Replace(ResolvePath(path), path, data, size, error);
}

namespace detail {

void SetWriteLimit(WriteLimit limit) {
  writeLimit = limit;
}

}  // namespace detail
}  // namespace platform
