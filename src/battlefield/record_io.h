// Little-endian fields of the game's binary files, read and written one by
// one. Every read reports whether the whole field was there.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace record_io {

template <class T>
inline T FromLittle(T value) {
  if constexpr (std::endian::native == std::endian::big) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    std::memcpy(&value, bytes, sizeof(T));
  }
  return value;
}

// The game reads its files from one thread: the unlocked read saves the
// lock of every small field (a full hex section has over a million), and
// a field already in the stream's buffer is taken from it straight, as
// glibc's own getc_unlocked does.
inline size_t ReadBytes(void* out, size_t size, FILE* file) {
#ifdef __GLIBC__
  if (file->_IO_read_ptr != nullptr &&
      static_cast<size_t>(file->_IO_read_end - file->_IO_read_ptr) >= size) {
    std::memcpy(out, file->_IO_read_ptr, size);
    file->_IO_read_ptr += size;
    return size;
  }
  return fread_unlocked(out, 1, size, file);
#else
  return std::fread(out, 1, size, file);
#endif
}

template <class T>
inline bool Read(FILE* file, T* value) {
  T raw;
  if (ReadBytes(&raw, sizeof(T), file) != sizeof(T)) return false;
  *value = FromLittle(raw);
  return true;
}

template <class T>
inline bool Write(FILE* file, T value) {
  const T raw = FromLittle(value);
  return std::fwrite(&raw, sizeof(T), 1, file) == 1;
}

inline bool ReadInt(FILE* file, int32_t* value) {
  return Read(file, value);
}
inline bool ReadByte(FILE* file, uint8_t* value) {
  return Read(file, value);
}
inline bool ReadDouble(FILE* file, double* value) {
  return Read(file, value);
}
inline bool WriteInt(FILE* file, int32_t value) {
  return Write(file, value);
}
inline bool WriteByte(FILE* file, uint8_t value) {
  return Write(file, value);
}
inline bool WriteDouble(FILE* file, double value) {
  return Write(file, value);
}

}  // namespace record_io
