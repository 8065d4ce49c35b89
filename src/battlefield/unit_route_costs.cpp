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

// Neighbour offsets in NeighbourIndex order, by row parity. Rows of the
// padded grid are shifted by one and the stride is even, so a slot of an odd
// row has an even number.
constexpr int kOffsets[2][6] = {{-kStride - 1, -1, -kStride, kStride, -kStride + 1, 1},
                                {-1, kStride - 1, -kStride, kStride, 1, kStride + 1}};

int SlotOf(int column, int row) {
  return (column + 1) * kStride + row + 1;
}

// What a step reads of the hexes, side by side.
struct Node {
  int32_t label;   // the cost so far, kUnvisited or kWall
  int32_t height;  // of the ground
  int32_t enter;   // the part of the step price the hex alone sets
  uint8_t road;    // 0 or 1
  uint8_t queued;  // 0 or 1
};

// The search's tables; they outlive a search so that the next one finds them
// ready (searches never run inside one another).
struct Workspace {
  Node nodes[kSlots];
  int32_t leave[kSlots];  // what leaving the hex costs: crowding and known mines
  int16_t predecessor[kSlots];
  MapChip* hexes[kSlots];
  int16_t ring[kRingSize];
};

Workspace& Scratch() {
  static Workspace workspace;
  return workspace;
}

// The price of one step by the StepPricer's rules, on the tables.
struct Pricer {
  bool summonedOrBeast;
  int roadCost;  // two road hexes: 1 and the unit's surcharge

  int Price(const Node& from, const Node& to) const {
    const int c = summonedOrBeast && (from.road & to.road) ? roadCost : to.enter;
    const int rise = to.height - from.height;
    const int extra = std::max(rise, 0) + std::max(-rise - 2, 0);
    const int price = std::max(c + extra, 1);
    const bool impassable = summonedOrBeast && (rise > 2 || rise < -2);
    return impassable ? kImpassable : price;
  }
};

}  // namespace

void Unit::CalcRouteCosts(MapChip* goalHex) {
  Workspace& w = Scratch();
  MapChipMng* map = MapChipMng::GetInstance();
  const int columns = std::clamp(map->ColumnCount(), 0, kMaxMapSize);
  const int rows = std::clamp(map->RowCount(), 0, kMaxMapSize);
  const StepPricer stepPricer(this);
  const int mineSurcharge = IsBeast() ? kMineSurchargeBeast : kMineSurchargeOther;

  // Clear every hex's marks and copy what the search reads.
  std::fill(std::begin(w.nodes), std::end(w.nodes), Node{kWall, 0, 0, 0, 0});
  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) {
      MapChip* hex = map->grid[HexIndex(x, y)].Get();
      const int slot = SlotOf(x, y);
      w.hexes[slot] = hex;
      if (hex == nullptr) continue;
      hex->searchLabel = 0;
      hex->searchPredecessor = nullptr;
      const StepGround ground = StepGround::Of(hex);
      w.nodes[slot] = Node{kUnvisited, ground.height, stepPricer.EnterCost(ground),
                           static_cast<uint8_t>(ground.road != 0), 0};
      w.leave[slot] = hex->CountRedUnits() + (hex->HasKnownMines(1) ? mineSurcharge : 0);
    }
  }
  if (hex == nullptr || goalHex == nullptr) return;

  // The grid slot of a hex, or -1 when the grid does not hold it there (a hex
  // of an earlier map): such a start has no neighbours to search, such a goal
  // is never reached.
  auto slotOf = [&](const MapChip* h) {
    const int x = static_cast<int>(h->column);
    const int y = static_cast<int>(h->row);
    if (x < 0 || y < 0 || x >= columns || y >= rows) return -1;
    return w.hexes[SlotOf(x, y)] == h ? SlotOf(x, y) : -1;
  };
  const int start = slotOf(hex);
  const int goal = slotOf(goalHex);
  hex->searchPredecessor = hex;
  if (start < 0 || endFlag != 0) return;

  const Pricer pricer{stepPricer.SummonedOrBeast(), stepPricer.RoadCost()};
  Node* nodes = w.nodes;
  int16_t* ring = w.ring;
  nodes[start].label = 0;
  w.predecessor[start] = static_cast<int16_t>(start);
  unsigned head = 0, tail = 0;
  ring[tail++] = static_cast<int16_t>(start);
  nodes[start].queued = 1;

  // The search stops once the goal is labelled (cost G) and no queued hex is
  // below G. `below` counts the queued hexes under `limit`, the G it was
  // counted for; it is counted afresh whenever the goal's cost falls.
  int limit = 0;
  int below = 0;
  while (head != tail) {
    const int goalLabel = goal >= 0 ? nodes[goal].label : kUnvisited;
    const int g = goalLabel == kUnvisited ? 0 : goalLabel;
    if (g != limit) {
      limit = g;
      below = 0;
      for (unsigned i = head; i != tail; ++i) below += nodes[ring[i % kRingSize]].label < limit;
    }
    if (limit != 0 && below == 0) break;

    const int e = ring[head % kRingSize];
    const Node from = nodes[e];
    const int base = from.label + w.leave[e];
    for (int offset : kOffsets[~e & 1]) {
      const int h = e + offset;
      Node& to = nodes[h];
      const int f = base + pricer.Price(from, to);
      const int old = to.label;
      if (f >= old) continue;
      to.label = f;
      w.predecessor[h] = static_cast<int16_t>(e);
      below += (f < limit) - (to.queued & (old < limit));
      if (!to.queued) {
        to.queued = 1;
        ring[tail++ % kRingSize] = static_cast<int16_t>(h);
      }
    }
    nodes[e].queued = 0;
    below -= nodes[e].label < limit;
    ++head;
  }

  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) {
      const int slot = SlotOf(x, y);
      const int label = nodes[slot].label;
      if (label == kUnvisited || label == kWall) continue;
      MapChip* h = w.hexes[slot];
      h->searchLabel = label;
      h->searchPredecessor = w.hexes[w.predecessor[slot]];
    }
  }
}
