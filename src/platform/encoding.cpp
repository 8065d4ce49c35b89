// Shift-JIS (code page 932) <-> UTF-8 at the layer's edge, through iconv.
#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "platform/platform.h"

namespace platform {
namespace {

// One converter per direction, opened once; iconv_t keeps shift state, so
// calls are serialised.
struct Converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  std::mutex mutex;
  Converter(const char* to, const char* from) { cd = iconv_open(to, from); }
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

// Converts `in`; a byte sequence that cannot be converted becomes '?' and the
// conversion goes on (`badStep` bytes are skipped).
std::string Convert(Converter& conv, const std::string& in,
                    size_t (*badStep)(const char*, size_t)) {
  std::string out;
  if (in.empty()) return out;
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) return in;
  std::lock_guard<std::mutex> lock(conv.mutex);
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  out.resize(in.size() * 2 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  size_t used = 0;
  while (srcLeft > 0) {
    char* dst = out.data() + used;
    size_t dstLeft = out.size() - used;
    size_t r = iconv(conv.cd, &src, &srcLeft, &dst, &dstLeft);
    used = out.size() - dstLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL (truncated sequence at the end): replace and skip.
    size_t skip = badStep(src, srcLeft);
    src += skip;
    srcLeft -= skip;
    if (out.size() - used < 1) out.resize(out.size() * 2);
    out[used++] = '?';
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
  return out;
}

size_t SjisBadStep(const char* p, size_t left) {
  return (IsSjisLead(static_cast<unsigned char>(p[0])) && left >= 2) ? 2 : 1;
}

size_t Utf8BadStep(const char* p, size_t left) {
  size_t n = 1;
  while (n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
  return n;
}

Converter& ToUtf8() {
  static Converter conv("UTF-8", "CP932");
  return conv;
}

Converter& ToSjis() {
  static Converter conv("CP932", "UTF-8");
  return conv;
}

bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool IsSjisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::string SjisToUtf8(const std::string& sjis) {
  if (IsAscii(sjis)) return sjis;
  return Convert(ToUtf8(), sjis, SjisBadStep);
}

std::string Utf8ToSjis(const std::string& utf8) {
  if (IsAscii(utf8)) return utf8;
  return Convert(ToSjis(), utf8, Utf8BadStep);
}

}  // namespace platform
