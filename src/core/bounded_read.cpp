/*
 * Measures what is left of a file by seeking to its end and back to the old position.
 */
#include "core/bounded_read.h"

int64_t BytesLeft(FILE* file, int64_t fallback) {
  const long position = std::ftell(file);
  if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return fallback;
  const long end = std::ftell(file);
  std::fseek(file, position, SEEK_SET);
  if (end < position) return 0;
  return end - position;
}
