// Whole-file writes that never leave a half-written file behind: the bytes
// go to a temporary file in the same folder, which is renamed over the
// target only once it is complete on disk.
#include <fcntl.h>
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

bool ReplaceHostFile(const std::string& hostPath, const void* data, size_t size,
                     std::string* error) {
  struct stat old;
  const bool exists = stat(hostPath.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    if (S_ISDIR(old.st_mode)) return Fail(error, hostPath + " is a folder");
    return WriteInPlace(hostPath, data, size, error);
  }
  // Through a link, the file it names is replaced and the link stays.
  std::string target = hostPath;
  if (char* real = exists ? realpath(hostPath.c_str(), nullptr) : nullptr) {
    target = real;
    free(real);
  }
  const std::string temp = target + ".tmp" + std::to_string(getpid());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(error, "cannot create " + temp + ": " + Reason(errno));
  if (exists) fchmod(fd, old.st_mode & 07777);  // the replacement keeps the file's permissions
  std::string reason;
  if (!WriteAll(fd, static_cast<const uint8_t*>(data), size)) {
    reason = "cannot write " + hostPath + ": " + Reason(errno);
  } else if (fsync(fd) != 0) {
    reason = "cannot flush " + hostPath + ": " + Reason(errno);
  }
  if (close(fd) != 0 && reason.empty()) reason = "cannot close " + hostPath + ": " + Reason(errno);
  if (reason.empty() && rename(temp.c_str(), target.c_str()) != 0) {
    reason = "cannot replace " + hostPath + ": " + Reason(errno);
  }
  if (reason.empty()) return true;
  unlink(temp.c_str());
  return Fail(error, reason);
}

bool ReplaceFile(const char* path, const void* data, size_t size, std::string* error) {
  if (path == nullptr || path[0] == '\0') return Fail(error, "no file name");
  return ReplaceHostFile(ResolvePath(path), data, size, error);
}

namespace detail {

void SetWriteLimit(WriteLimit limit) {
  writeLimit = limit;
}

}  // namespace detail
}  // namespace platform
