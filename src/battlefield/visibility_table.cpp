/*
 * Keeps the 10,000 bits in 157 words and converts them to runs and back. The last word uses 16
 * bits; its other 48 must stay clear because counting and comparing take whole words. Encoding
 * steps from run to run with RunLength, and decoding writes each run through SetRange.
 */
#include "battlefield/visibility_table.h"

#include <bit>
#include <cstring>

namespace {

// The unused bits of the last word stay clear in every table.
constexpr uint64_t kLastWordMask = (uint64_t{1} << (VisibilityTable::kBits % 64)) - 1;

// With low 4 and high 8 this gives 0xFF without 0x0F, so 0xF0. A high of 64 needs its own case,
// since shifting a 64-bit value by 64 is undefined.
uint64_t MaskFrom(int low, int high) {  // bits [low, high) of one word, 0 <= low < high <= 64
  const uint64_t upper = high == 64 ? ~uint64_t{0} : (uint64_t{1} << high) - 1;
  return upper & ~((uint64_t{1} << low) - 1);
}

}  // namespace

// The trailing parentheses zero the words, so a new table is empty.
VisibilityTable::VisibilityTable() : words_(new uint64_t[kWords]()) {}

VisibilityTable::VisibilityTable(const VisibilityTable& other) : VisibilityTable() {
  std::memcpy(words_.get(), other.words_.get(), sizeof(uint64_t) * kWords);
}

VisibilityTable& VisibilityTable::operator=(const VisibilityTable& other) {
  if (this != &other) std::memcpy(words_.get(), other.words_.get(), sizeof(uint64_t) * kWords);
  return *this;
}

// Both coordinates must be 0 to 99; (5, 2) is bit 205, which is bit 13 of word 3.
void VisibilityTable::Set(int x, int y, bool value) {
  const int bit = y * 100 + x;
  const uint64_t mask = uint64_t{1} << (bit & 63);
  if (value) {
    words_[bit >> 6] |= mask;
  } else {
    words_[bit >> 6] &= ~mask;
  }
}

void VisibilityTable::Clear() {
  std::memset(words_.get(), 0, sizeof(uint64_t) * kWords);
}

void VisibilityTable::Fill() {
  std::memset(words_.get(), 0xFF, sizeof(uint64_t) * kWords);
  // The memset has also set the padding bits, which this clears again.
  words_[kWords - 1] = kLastWordMask;
}

void VisibilityTable::SetRange(int begin, int end, bool value) {
  while (begin < end) {
    const int word = begin >> 6;
    const int low = begin & 63;
    // Each pass stops at a word's end: 60 to 130 is done as 60-63, 64-127 and 128-129.
    const int high = (end - (word << 6)) >= 64 ? 64 : end - (word << 6);
    const uint64_t mask = MaskFrom(low, high);
    if (value) {
      words_[word] |= mask;
    } else {
      words_[word] &= ~mask;
    }
    begin = (word << 6) + high;
  }
}

int VisibilityTable::Count() const {
  int total = 0;
  for (int i = 0; i < kWords; ++i) total += std::popcount(words_[i]);
  return total;
}

int VisibilityTable::RunLength(int bit, bool value) const {
  int length = 0;
  while (bit < kBits) {
    uint64_t word = words_[bit >> 6];
    if (!value) word = ~word;
    word >>= (bit & 63);
    const int available = 64 - (bit & 63);
    const int same = std::countr_one(word);
    const int taken = same < available ? same : available;
    length += taken;
    bit += taken;
    if (taken < available) break;
  }
  // A run of clear bits also counts the clear padding: an empty table reaches 10,048 and is cut
  // back to 10,000.
  if (bit > kBits) length -= bit - kBits;  // the padding of the last word
  return length;
}

void VisibilityTable::EncodeRuns(std::vector<int32_t>* runs) const {
  runs->clear();
  // If bit 0 is clear, the first run has length 0; an empty table gives 0, 10000.
  bool value = true;
  int bit = 0;
  while (bit < kBits) {
    const int length = RunLength(bit, value);
    runs->push_back(length);
    bit += length;
    value = !value;
  }
  if (runs->empty()) runs->push_back(0);  // unreachable: 10,000 bits always give a run
}

bool VisibilityTable::DecodeRuns(const int32_t* runs, size_t count) {
  bool value = true;
  int done = 0;
  for (size_t i = 0; i < count; ++i) {
    const int32_t run = runs[i];
    // Comparing with the space left avoids a sum that could overflow.
    if (run < 0 || run > kBits - done) return false;
    SetRange(done, done + run, value);
    done += run;
    value = !value;
  }
  return done == kBits;
}

bool VisibilityTable::operator==(const VisibilityTable& other) const {
  return std::memcmp(words_.get(), other.words_.get(), sizeof(uint64_t) * kWords) == 0;
}
