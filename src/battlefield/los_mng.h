// Minimal for now: the per-side sight counters that the unit manager reads.
// The sight rules come with their own work.
#pragma once

constexpr int kSightHexes = 10000;

class LOSMng {
 public:
  static LOSMng* GetInstance();
  virtual ~LOSMng();

  void Clear();
  // Units of `side` that see the hex of this index.
  int GetSightCount(int side, int hexIndex) const {
    return side >= 0 && side <= 1 && hexIndex >= 0 && hexIndex < kSightHexes
               ? sightCounts[side][hexIndex]
               : 0;
  }

  int sightCounts[2][kSightHexes] = {};

 private:
  LOSMng() = default;
};
