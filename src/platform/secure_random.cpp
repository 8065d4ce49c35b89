// Random bytes from the kernel for secrets; the game's chance stays in GetRand.
#include <sys/random.h>

#include <cerrno>
#include <cstddef>

#include "platform/platform.h"

namespace platform {

bool SecureRandomBytes(void* out, size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = getrandom(bytes + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace platform
