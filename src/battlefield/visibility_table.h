// The table of hexes seen from one hex: 100 x 100 bits, row by row (bit
// (x, y) at y * 100 + x), whatever the map's size; stored and read as
// alternating runs of set and clear bits, the first run a set one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The bits live on the heap so that a hex stays small: the searches walk
// many hexes and touch only their first few fields.
class VisibilityTable {
 public:
  static constexpr int kBits = 10000;
  static constexpr int kWords = (kBits + 63) / 64;

  VisibilityTable();
  VisibilityTable(const VisibilityTable& other);
  VisibilityTable& operator=(const VisibilityTable& other);

  bool Test(int x, int y) const { return TestBit(y * 100 + x); }
  void Set(int x, int y, bool value);
  void Clear();
  void Fill();
  bool TestBit(int bit) const { return (words_[bit >> 6] >> (bit & 63)) & 1u; }
  // The bits as 64-bit words, bit b in word b / 64 at b % 64 (sight counting).
  const uint64_t* Words() const { return words_.get(); }
  // Sets or clears bits [begin, end).
  void SetRange(int begin, int end, bool value);
  int Count() const;

  // The runs in the order of the file.
  void EncodeRuns(std::vector<int32_t>* runs) const;
  // Fills the table from runs; false (and the table unspecified) when a run
  // is negative, the runs overrun 10,000 bits or do not reach it.
  bool DecodeRuns(const int32_t* runs, size_t count);

  bool operator==(const VisibilityTable& other) const;

 private:
  // Length of the run of `value` bits starting at `bit` (up to the end).
  int RunLength(int bit, bool value) const;

  std::unique_ptr<uint64_t[]> words_;
};
