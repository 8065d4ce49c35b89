// The route costs of a computer unit: the cheapest cost from its hex to every
// hex the search reaches before the goal's cost is final.
//
// The rule is a plain work queue: take the front hex, relax its neighbours
// (appending improved ones to the back), then remove every occurrence of the
// front hex. A hex appended while it is already queued changes nothing: its
// first entry is taken first and removes the later ones. So the queue here
// holds each hex once, and the order, and with it every label and
// predecessor, is the plain rule's; a test holds them side by side.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/topography_mng.h"
#include "battlefield/unit.h"

namespace {

constexpr int kMineSurchargeBeast = 8;
constexpr int kMineSurchargeOther = 4;

// The grid with a border slot all round, so that every hex has six neighbour
// slots; a border slot or an empty one is a wall no step enters.
constexpr int kStride = kMaxMapSize + 2;
constexpr int kSlots = kStride * kStride;
constexpr int kRingSize = 16384;  // each slot is queued at most once
static_assert(kRingSize >= kSlots && (kRingSize & (kRingSize - 1)) == 0);
constexpr int32_t kUnvisited = INT32_MAX;
constexpr int32_t kWall = -1;  // no price makes a cost below it

// One route search over the grid's slots. The tables outlive a search so
// that the next one finds them ready (searches never run inside one
// another).
class RouteSearch {
 public:
  // Copies what the search reads; the hexes are left as they are.
  void Load(const StepPricer& pricer, int mineSurcharge);
  // The slot of a hex, or -1 when the grid does not hold it there (a hex of
  // an earlier map).
  int SlotOf(const MapChip* hex) const;
  // Labels from the start until the goal's cost is final (goal -1: never).
  template <bool kSummonedOrBeast>
  void Run(int start, int goal, int roadCost);
  // Writes every hex's marks: those the search set, cleared elsewhere (as
  // MapChipMng::ClearSearchMarks).
  void Store() const;

 private:
  int columns_ = 0;
  int rows_ = 0;
  static constexpr int kNoGoal = kSlots;  // a slot never reached
  int32_t label_[kSlots + 1];             // the cost so far, kUnvisited or kWall
  int32_t height_[kSlots];                // of the ground
  int32_t enter_[kSlots];                 // the part of the step price the hex alone sets
  int32_t leave_[kSlots];                 // what leaving costs: crowding and known mines
  uint8_t road_[kSlots];                  // 0 or 1
  uint8_t queued_[kSlots];                // 0 or 1
  int16_t predecessor_[kSlots];
  MapChip* hexes_[kSlots];
  int16_t ring_[kRingSize];
};

RouteSearch& Scratch() {
  static RouteSearch search;
  return search;
}

int PaddedSlot(int column, int row) {
  return (column + 1) * kStride + row + 1;
}

void RouteSearch::Load(const StepPricer& pricer, int mineSurcharge) {
  MapChipMng* map = MapChipMng::GetInstance();
  columns_ = std::clamp(map->ColumnCount(), 0, kMaxMapSize);
  rows_ = std::clamp(map->RowCount(), 0, kMaxMapSize);
  std::fill(std::begin(label_), std::end(label_), kWall);
  label_[kNoGoal] = kUnvisited;
  std::fill(std::begin(queued_), std::end(queued_), 0);
  for (int x = 0; x < columns_; ++x) {
    for (int y = 0; y < rows_; ++y) {
      MapChip* hex = map->grid[HexIndex(x, y)].Get();
      const int slot = PaddedSlot(x, y);
      hexes_[slot] = hex;
      if (hex == nullptr) continue;
      const StepGround ground = StepGround::Of(hex);
      label_[slot] = kUnvisited;
      height_[slot] = ground.height;
      enter_[slot] = pricer.EnterCost(ground);
      road_[slot] = ground.road != 0;
      leave_[slot] = (hex->units.empty() ? 0 : hex->CountRedUnits()) +
                     (hex->HasKnownMines(1) ? mineSurcharge : 0);
    }
  }
}

int RouteSearch::SlotOf(const MapChip* hex) const {
  const int x = static_cast<int>(hex->column);
  const int y = static_cast<int>(hex->row);
  if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return -1;
  return hexes_[PaddedSlot(x, y)] == hex ? PaddedSlot(x, y) : -1;
}

template <bool kSummonedOrBeast>
void RouteSearch::Run(int start, int goal, int roadCost) {
  label_[start] = 0;
  predecessor_[start] = static_cast<int16_t>(start);
  unsigned head = 0, tail = 0;
  ring_[tail++] = static_cast<int16_t>(start);
  queued_[start] = 1;

  // The search stops once the goal is labelled (cost G) and no queued hex is
  // below G; a goal off the grid, or at the start (G stays 0), never stops
  // it. `below` counts the queued hexes under `limit`, the G it was counted
  // for; it is counted afresh whenever the goal's cost falls. Until then no
  // hex is below 0 and `below` stays 1.
  const int goalSlot = goal < 0 || goal == start ? kNoGoal : goal;
  int counted = kUnvisited;
  int limit = 0;
  int below = 1;
  while (head != tail) {
    if (label_[goalSlot] != counted) {
      counted = limit = label_[goalSlot];
      below = 0;
      for (unsigned i = head; i != tail; ++i) below += label_[ring_[i % kRingSize]] < limit;
    }
    if (below == 0) break;

    const int e = ring_[head % kRingSize];
    const int fromHeight = height_[e];
    const uint8_t fromRoad = road_[e];
    const int base = label_[e] + leave_[e];
    // The neighbours in NeighbourIndex order: upper-left, upper-right, left,
    // right, lower-left, lower-right. Rows of the padded grid are shifted by
    // one and the stride is even, so a slot of an odd row has an even number;
    // an odd row's diagonal neighbours lie one column further on.
    const int diagonal = e + ((e & 1) ? 0 : kStride);
    const int neighbours[6] = {diagonal - kStride - 1, diagonal - 1, e - kStride, e + kStride,
                               diagonal - kStride + 1, diagonal + 1};
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) {
      const int h = neighbours[i];
      // The StepPricer's rules on the tables.
      int c = enter_[h];
      if constexpr (kSummonedOrBeast) c = (fromRoad & road_[h]) ? roadCost : c;
      const int rise = height_[h] - fromHeight;
      int price = std::max(c + std::max(rise, 0) + std::max(-rise - 2, 0), 1);
      if constexpr (kSummonedOrBeast) price = rise > 2 || rise < -2 ? kImpassable : price;
      const int f = base + price;
      const int old = label_[h];
      if (f >= old) continue;
      label_[h] = f;
      predecessor_[h] = static_cast<int16_t>(e);
      below += (f < limit) - (queued_[h] & (old < limit));
      if (!queued_[h]) {
        queued_[h] = 1;
        ring_[tail++ % kRingSize] = static_cast<int16_t>(h);
      }
    }
    queued_[e] = 0;
    below -= label_[e] < limit;
    ++head;
  }
}

void RouteSearch::Store() const {
  // Backwards: the hexes read last are the likeliest to be in the cache still.
  for (int x = columns_ - 1; x >= 0; --x) {
    for (int y = rows_ - 1; y >= 0; --y) {
      const int slot = PaddedSlot(x, y);
      MapChip* hex = hexes_[slot];
      if (hex == nullptr) continue;
      const int label = label_[slot];
      const bool reached = label != kUnvisited;
      hex->searchLabel = reached ? label : 0;
      hex->searchPredecessor = reached ? hexes_[predecessor_[slot]] : nullptr;
    }
  }
}

}  // namespace

void Unit::CalcRouteCosts(MapChip* goalHex) {
  RouteSearch& search = Scratch();
  const StepPricer pricer(this);
  search.Load(pricer, IsBeast() ? kMineSurchargeBeast : kMineSurchargeOther);
  const int start = hex != nullptr ? search.SlotOf(hex) : -1;
  if (hex != nullptr && goalHex != nullptr && start >= 0 && endFlag == 0) {
    const int goal = search.SlotOf(goalHex);  // a goal off the grid is never reached
    if (pricer.SummonedOrBeast()) {
      search.Run<true>(start, goal, pricer.RoadCost());
    } else {
      search.Run<false>(start, goal, pricer.RoadCost());
    }
  }
  search.Store();
  // A start off the grid has no neighbours to search, but is its own start.
  if (hex != nullptr && goalHex != nullptr) hex->searchPredecessor = hex;
}
