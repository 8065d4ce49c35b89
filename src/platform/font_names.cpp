// Reads the 'name' table of an sfnt font (TTF/OTF) or collection (TTC).
#include "platform/font_names.h"

#include <algorithm>
#include <cstdint>

namespace platform::detail {
namespace {

// Bounds-checked big-endian reads; out of range reads 0 and sets `bad`.
struct Reader {
  const std::string& d;
  // Stays set once a read fails, so a caller can make several reads and check once at the end.
  bool bad = false;
  uint32_t U16(size_t at) {
    if (at + 2 > d.size()) return Fail();
    return (uint32_t(uint8_t(d[at])) << 8) | uint8_t(d[at + 1]);
  }
  uint32_t U32(size_t at) {
    // All four bytes are checked first, so neither half can fail by itself.
    if (at + 4 > d.size()) return Fail();
    return (U16(at) << 16) | U16(at + 2);
  }
  uint32_t Fail() {
    bad = true;
    return 0;
  }
};

// U+4E2D, for example, takes the three-byte branch and becomes E4 B8 AD.
void AppendUtf8(std::string* out, uint32_t cp) {
  if (cp < 0x80) {
    *out += char(cp);
  } else if (cp < 0x800) {
    *out += char(0xC0 | (cp >> 6));
    *out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += char(0xE0 | (cp >> 12));
    *out += char(0x80 | ((cp >> 6) & 0x3F));
    *out += char(0x80 | (cp & 0x3F));
  } else {
    *out += char(0xF0 | (cp >> 18));
    *out += char(0x80 | ((cp >> 12) & 0x3F));
    *out += char(0x80 | ((cp >> 6) & 0x3F));
    *out += char(0x80 | (cp & 0x3F));
  }
}

// An odd last byte is ignored. A surrogate pair is joined into one code point: D842 DFB7 gives
// 0x10000 + (0x42 << 10) + 0x3B7 = 0x20BB7.
std::string Utf16BeToUtf8(Reader& r, size_t at, size_t length) {
  std::string out;
  for (size_t i = 0; i + 1 < length; i += 2) {
    uint32_t u = r.U16(at + i);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < length) {
      uint32_t lo = r.U16(at + i + 2);
      if (lo >= 0xDC00 && lo < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    // Zeros and surrogates without a partner are dropped, as they have no place in a UTF-8 name.
    if (u == 0 || (u >= 0xD800 && u < 0xE000)) continue;
    AppendUtf8(&out, u);
  }
  return out;
}

// Offset of the table directory of face `face`, or SIZE_MAX.
size_t FaceDirectory(Reader& r, int face) {
  // A collection lists one directory offset per face after its 12-byte header, so face 2 is read
  // at 20. A plain font has its directory at 0 and only face 0.
  if (r.d.compare(0, 4, "ttcf") == 0) {
    uint32_t count = r.U32(8);
    if (face < 0 || uint32_t(face) >= count) return SIZE_MAX;
    return r.U32(12 + 4 * size_t(face));
  }
  return face == 0 ? 0 : SIZE_MAX;
}

}  // namespace

std::vector<std::string> FontFamilyNames(const std::string& data, int face) {
  std::vector<std::string> names;
  Reader r{data};
  size_t dir = FaceDirectory(r, face);
  if (dir == SIZE_MAX || r.bad) return names;
  uint32_t tables = r.U16(dir + 4);
  size_t nameTable = SIZE_MAX;
  for (uint32_t t = 0; t < tables && !r.bad; ++t) {
    size_t rec = dir + 12 + 16 * size_t(t);
    // Table offsets count from the start of the file, not from the face's directory, so
    // collections need no adjustment.
    if (rec + 4 <= data.size() && data.compare(rec, 4, "name") == 0) nameTable = r.U32(rec + 8);
  }
  if (nameTable == SIZE_MAX || r.bad) return names;
  uint32_t count = r.U16(nameTable + 2);
  // String offsets in the records are relative to this storage area, which is itself given
  // relative to the name table.
  size_t strings = nameTable + r.U16(nameTable + 4);
  // Typographic family (16) names first, then the legacy family (1) ones.
  for (uint32_t wanted : {16u, 1u}) {
    for (uint32_t i = 0; i < count && !r.bad; ++i) {
      size_t rec = nameTable + 6 + 12 * size_t(i);
      uint32_t platformId = r.U16(rec), encoding = r.U16(rec + 2), nameId = r.U16(rec + 6);
      size_t length = r.U16(rec + 8), at = strings + r.U16(rec + 10);
      // A string that runs past the end of the data costs only its own record; `bad` is not set,
      // so the other names survive.
      if (nameId != wanted || at + length > data.size()) continue;
      std::string name;
      // These platform and encoding pairs store their strings as big-endian UTF-16.
      if (platformId == 0 || (platformId == 3 && (encoding == 1 || encoding == 10))) {
        name = Utf16BeToUtf8(r, at, length);
      } else if (platformId == 1 && encoding == 0) {
        name = data.substr(at, length);
        if (std::any_of(name.begin(), name.end(), [](char c) { return uint8_t(c) >= 0x80; }))
          continue;  // Mac Roman beyond ASCII: the Windows records carry it too
      } else {
        continue;
      }
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    }
  }
  // One read out of range discards the whole list, so a damaged table yields no names rather than
  // some doubtful ones.
  if (r.bad) names.clear();
  return names;
}

}  // namespace platform::detail
