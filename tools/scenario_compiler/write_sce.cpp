// The .sce layout: header, unit records, map size, hex records column by
// column, each with its visibility table as runs of set and clear bits.
#include <cstring>

#include "scenario.h"

namespace scenario {
namespace {

// Turns a filled Scenario into one flat byte buffer. WriteSce appends the header, units, map size
// and hexes to a single Bytes, passing it down to the helpers. Nothing is tagged or seeked back
// to, so the order of the calls is itself the format.
class Bytes {
 public:
  void Int(int32_t v) { Raw(&v, 4); }
  void Byte(uint8_t v) { Raw(&v, 1); }
  void Double(double v) { Raw(&v, 8); }
  std::vector<uint8_t> out;

 private:
  void Raw(const void* p, size_t n) {  // the tool runs on little-endian machines
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
};

void WriteUnit(Bytes* b, const UnitRecord& u) {
  b->Int(u.id);
  b->Int(u.catalogueId);
  b->Int(u.side);
  b->Double(u.facing);
  b->Int(u.arrivalTurn);
  b->Double(u.reactionDistance);
  b->Double(u.hexX);
  b->Double(u.hexY);
  b->Int(u.reactFlags);
  b->Int(u.commandRank);
  b->Int(u.linkId);
  b->Int(u.hasOrders ? 1 : 0);
  // Without orders the record ends at the zero flag just written, so unit records vary in length.
  if (!u.hasOrders) return;
  b->Int(u.role);
  b->Int(u.goalMode);
  b->Int(u.searchRadius);
  b->Double(u.fireReserve);
  b->Double(u.defenderActivation);
}

// Runs alternate starting with set bits, so a clear bit 0 gives a leading zero count: an all-clear
// table becomes 0, 10000. The counts sum to 10000.
void WriteRuns(Bytes* b, const std::bitset<10000>& bits) {
  bool value = true;
  int32_t count = 0;
  for (int i = 0; i < 10000; ++i) {
    if (bits[i] == value) {
      ++count;
    } else {
      b->Int(count);
      value = !value;
      count = 1;
    }
  }
  b->Int(count);
}

void WriteHex(Bytes* b, int x, int y, const Hex& h) {
  b->Double(x);
  b->Double(y);
  b->Int(h.terrain);
  b->Int(h.height);
  b->Int(h.mist);
  b->Int(h.mines);
  b->Byte(h.minesKnown[0]);
  b->Byte(h.minesKnown[1]);
  b->Byte(0);
  b->Byte(0);
  b->Int(h.owner);
  b->Int(h.hasObjective ? 1 : 0);
  if (h.hasObjective) {
    b->Int(h.objective.kind);
    b->Int(h.objective.points);
    b->Int(h.objective.owner);
    b->Int(h.objective.lost);
  }
  // Edges take bits 0-5, extras 6-9, roads 10-15; edges 1, extras 2, roads 4 give 1 + 128 + 4096 =
  // 4225.
  b->Int((h.edgeLines & 0x3F) | ((h.extras & 0xF) << 6) | ((h.roads & 0x3F) << 10));
  WriteRuns(b, h.sees);
}

}  // namespace

std::vector<uint8_t> WriteSce(const Scenario& s) {
  Bytes b;
  b.Int(1);  // load kind of a scenario file
  b.Int(s.visibility);
  b.Int(s.turns);
  b.Int(s.nextUnitId);
  b.Int(static_cast<int32_t>(s.units.size()));
  for (const UnitRecord& u : s.units) WriteUnit(&b, u);
  b.Double(s.columns);
  b.Double(s.rows);
  b.Double(s.extent1);
  b.Double(s.extent2);
  // Needs columns * rows entries in hexes, since At does no bounds check.
  for (int x = 0; x < s.columns; ++x) {
    for (int y = 0; y < s.rows; ++y) WriteHex(&b, x, y, s.At(x, y));
  }
  return b.out;
}

}  // namespace scenario
