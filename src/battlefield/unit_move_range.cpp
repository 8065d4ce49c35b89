// The move range of a unit and the route costs of a computer unit.
//
// Both searches follow the rule of a plain work queue: take the front hex,
// relax its neighbours (appending improved ones to the back), then remove
// every occurrence of the front hex from the queue. Removing all
// occurrences is done lazily here: a hex remembers when it was last taken,
// and older entries of it are skipped when they come to the front. The
// queue order, and so every label and predecessor, is the same as the
// plain rule's; a test holds them side by side on random maps.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/topography_mng.h"
#include "battlefield/unit.h"
#include "ui/hex_window.h"

namespace {

constexpr int kMineSurchargeBeast = 8;
constexpr int kMineSurchargeOther = 4;

int IndexOf(const MapChip* hex) {
  return HexIndex(static_cast<int>(hex->column), static_cast<int>(hex->row));
}

// The work queue: entries in order, each stamped; an entry is live while
// its hex has not been taken since the stamp.
class WorkQueue {
 public:
  WorkQueue() : takenAt_(kHexSlots, 0) { entries_.reserve(4096); }

  void Push(MapChip* hex) { entries_.push_back({hex, ++clock_}); }

  // The front live hex, or null when the queue is empty.
  MapChip* Front() {
    while (head_ < entries_.size()) {
      const Entry& e = entries_[head_];
      if (e.stamp > takenAt_[IndexOf(e.hex)]) return e.hex;
      ++head_;
    }
    return nullptr;
  }

  // Removes every occurrence of hex.
  void Take(MapChip* hex) { takenAt_[IndexOf(hex)] = ++clock_; }

 private:
  struct Entry {
    MapChip* hex;
    uint64_t stamp;
  };
  std::vector<Entry> entries_;
  size_t head_ = 0;
  uint64_t clock_ = 0;
  std::vector<uint64_t> takenAt_;
};

}  // namespace

void Unit::CalcMoveRange(HexWindow* view) {
  reachableHexes.clear();
  if (view != nullptr) view->moveRangeList.clear();
  MapChipMng* map = MapChipMng::GetInstance();
  map->ClearSearchMarks();
  if (!CanMove() || hex == nullptr) return;
  auto list = [this, view](MapChip* h) {
    reachableHexes.push_back(h);
    if (view == nullptr) return;
    if (MapChipObject* cell = h->GetMapChipObject()) view->moveRangeList.push_back(cell);
  };
  MapChip* start = hex;
  start->searchLabel = movePoints;
  start->searchPredecessor = start;
  list(start);
  if (endFlag == 0) {
    WorkQueue queue;
    queue.Push(start);
    while (MapChip* t = queue.Front()) {
      MapChip* neighbours[6];
      map->GetNeighbours(t, neighbours);
      for (MapChip* h : neighbours) {
        if (h == nullptr) continue;
        const int c = t->searchLabel - GetMoveCost(this, t, h);
        if (c < 0) continue;
        if (h->searchPredecessor == nullptr) {
          list(h);
        } else if (h->searchLabel >= c) {
          continue;
        }
        h->searchLabel = c;
        h->searchPredecessor = t;
        queue.Push(h);
      }
      queue.Take(t);
    }
  }
  if (view != nullptr) view->ClearRouteMarkers();
}

void Unit::CalcRouteCosts(MapChip* goal) {
  MapChipMng* map = MapChipMng::GetInstance();
  map->ClearSearchMarks();
  if (hex == nullptr || goal == nullptr) return;
  MapChip* start = hex;
  start->searchPredecessor = start;
  if (endFlag != 0) return;
  const int mineSurcharge = IsBeast() ? kMineSurchargeBeast : kMineSurchargeOther;
  WorkQueue queue;
  // The hexes in the queue by label, for the test whether the goal's cost
  // can still improve.
  std::set<std::pair<int, MapChip*>> queued;
  auto push = [&](MapChip* h, int oldLabel, bool wasQueued) {
    if (wasQueued) queued.erase({oldLabel, h});
    queued.insert({h->searchLabel, h});
    queue.Push(h);
  };
  std::vector<uint8_t> inQueue(kHexSlots, 0);
  inQueue[IndexOf(start)] = 1;
  push(start, 0, false);
  while (MapChip* e = queue.Front()) {
    const int g = goal->searchLabel;
    if (g != 0 && queued.begin()->first >= g) break;
    MapChip* neighbours[6];
    map->GetNeighbours(e, neighbours);
    const int leave =
        e->searchLabel + e->CountRedUnits() + (e->HasKnownMines(1) ? mineSurcharge : 0);
    for (MapChip* h : neighbours) {
      if (h == nullptr) continue;
      const int f = GetMoveCost(this, e, h) + leave;
      if (h->searchPredecessor != nullptr && f >= h->searchLabel) continue;
      const int oldLabel = h->searchLabel;
      h->searchLabel = f;
      h->searchPredecessor = e;
      uint8_t& flag = inQueue[IndexOf(h)];
      push(h, oldLabel, flag != 0);
      flag = 1;
    }
    queued.erase({e->searchLabel, e});
    inQueue[IndexOf(e)] = 0;
    queue.Take(e);
  }
}
