// Bounds for counts and lengths read from files: nothing may claim more
// bytes than the file still holds.
#pragma once

#include <cstdint>
#include <cstdio>

// Bytes between the file position and the end; a stream that cannot seek
// reports `fallback`.
int64_t BytesLeft(FILE* file, int64_t fallback = 1 << 20);

// A count of records of at least `minBytes` each that the rest of the file
// can hold.
inline bool CountFits(FILE* file, int32_t count, int64_t minBytes) {
  if (count < 0) return false;
  return static_cast<int64_t>(count) * minBytes <= BytesLeft(file);
}
