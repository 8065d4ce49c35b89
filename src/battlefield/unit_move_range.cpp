// The move range of a unit.
//
// The search follows the rule of a plain work queue: take the front hex,
// relax its neighbours (appending improved ones to the back), then remove
// every occurrence of the front hex from the queue. Removing all
// occurrences is done lazily here: a hex remembers when it was last taken,
// and older entries of it are skipped when they come to the front. The
// queue order, and so every label and predecessor, is the same as the
// plain rule's; a test holds them side by side on random maps.
#include <cstdint>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/topography_mng.h"
#include "battlefield/unit.h"
#include "ui/hex_window.h"

namespace {

constexpr int kUnvisited = -1;

// One search over the map, by hex index. The constructor clears every
// hex's search marks (as MapChipMng::ClearSearchMarks); the search works
// on dense tables and Finish writes the labels and predecessors it set back
// into the hexes.
class SearchGrid {
 public:
  SearchGrid() : nodes_(Scratch().nodes), touched_(Scratch().touched) {
    nodes_.assign(kHexSlots, Node());
    touched_.clear();
    MapChipMng* map = MapChipMng::GetInstance();
    columns_ = map->ColumnCount();
    rows_ = map->RowCount();
    for (int x = 0; x < columns_; ++x) {
      for (int y = 0; y < rows_; ++y) {
        const int index = HexIndex(x, y);
        MapChip* hex = map->grid[index].Get();
        Node& node = nodes_[index];
        node.hex = hex;
        if (hex == nullptr) continue;
        hex->searchLabel = 0;
        hex->searchPredecessor = nullptr;
      }
    }
  }

  MapChip* At(int index) const { return nodes_[index].hex; }
  int& Label(int index) { return nodes_[index].label; }
  bool Visited(int index) const { return nodes_[index].predecessor != kUnvisited; }
  void Mark(int index, int label, int predecessor) {
    Node& node = nodes_[index];
    if (node.predecessor == kUnvisited) touched_.push_back(index);
    node.label = label;
    node.predecessor = predecessor;
  }

  void Finish() {
    for (int index : touched_) {
      const Node& node = nodes_[index];
      node.hex->searchLabel = node.label;
      node.hex->searchPredecessor = nodes_[node.predecessor].hex;
    }
  }

  // Indices of the six neighbours, -1 where there is none; the border
  // rules of MapChipMng::GetNeighbours.
  void Neighbours(int index, int out[6]) const {
    // Offsets by row parity (a table, as the parity follows no pattern);
    // the border tests are nearly always false.
    static constexpr int kOffsets[2][6] = {
        {-kHexStride - 1, -1, -kHexStride, kHexStride, -kHexStride + 1, 1},
        {-1, kHexStride - 1, -kHexStride, kHexStride, 1, kHexStride + 1}};
    const int x = index / kHexStride;
    const int y = index % kHexStride;
    const int odd = y & 1;
    for (int i = 0; i < 6; ++i) out[i] = index + kOffsets[odd][i];
    const int lastColumn = columns_ - 1;
    const int lastRow = rows_ - 1;
    if (x == 0) {
      out[2] = -1;
      if (!odd) out[0] = out[4] = -1;
    }
    if (x == lastColumn) {
      out[3] = -1;
      if (odd) out[1] = out[5] = -1;
    }
    if (y == 0) out[0] = out[1] = -1;
    if (y == lastRow) out[4] = out[5] = -1;
    for (int i = 0; i < 6; ++i) {
      if (out[i] >= 0 && nodes_[out[i]].hex == nullptr) out[i] = -1;
    }
  }

 private:
  // What the search keeps of one hex, side by side: a step reads all of
  // it for each neighbour.
  struct Node {
    int label = 0;
    int predecessor = kUnvisited;
    MapChip* hex = nullptr;
  };
  // The tables outlive the search so that the next one finds them ready
  // (searches never run inside one another).
  struct Tables {
    std::vector<Node> nodes;
    std::vector<int> touched;
  };
  static Tables& Scratch() {
    static Tables tables;
    return tables;
  }

  std::vector<Node>& nodes_;
  std::vector<int>& touched_;
  int columns_ = 0;
  int rows_ = 0;
};

// The grid slot of a hex, or -1 when the grid does not hold it there (a
// hex of an earlier map): such a start has no neighbours to search.
int SlotOf(const SearchGrid& grid, const MapChip* hex) {
  const int x = static_cast<int>(hex->column);
  const int y = static_cast<int>(hex->row);
  if (x < 0 || y < 0 || x >= kMaxMapSize || y >= kMaxMapSize) return -1;
  return grid.At(HexIndex(x, y)) == hex ? HexIndex(x, y) : -1;
}

// The work queue of hex indices: entries in order, each stamped; an entry
// is live while its hex has not been taken since the stamp.
class WorkQueue {
 public:
  WorkQueue() : entries_(Scratch().entries), takenAt_(Scratch().takenAt) {
    entries_.clear();
    takenAt_.assign(kHexSlots, 0);
  }

  void Push(int index) { entries_.push_back({index, ++clock_}); }

  // The front live index, or -1 when the queue is empty.
  int Front() {
    while (head_ < entries_.size()) {
      const Entry& e = entries_[head_];
      if (e.stamp > takenAt_[e.index]) return e.index;
      ++head_;
    }
    return -1;
  }

  // Removes every occurrence of the index.
  void Take(int index) { takenAt_[index] = ++clock_; }

 private:
  struct Entry {
    int index;
    uint32_t stamp;
  };
  struct Tables {
    std::vector<Entry> entries;
    std::vector<uint32_t> takenAt;
  };
  static Tables& Scratch() {
    static Tables tables;
    return tables;
  }

  std::vector<Entry>& entries_;
  size_t head_ = 0;
  uint32_t clock_ = 0;
  std::vector<uint32_t>& takenAt_;
};

}  // namespace

void Unit::CalcMoveRange(HexWindow* view) {
  reachableHexes.clear();
  if (view != nullptr) view->moveRangeList.clear();
  SearchGrid grid;
  if (!CanMove() || hex == nullptr) return;
  auto list = [this, view](MapChip* h) {
    reachableHexes.push_back(h);
    if (view == nullptr) return;
    if (MapChipObject* cell = h->GetMapChipObject()) view->moveRangeList.push_back(cell);
  };
  const int start = SlotOf(grid, hex);
  list(hex);
  if (start < 0) {
    hex->searchLabel = movePoints;
    hex->searchPredecessor = hex;
  } else {
    grid.Mark(start, movePoints, start);
  }
  if (endFlag == 0 && start >= 0) {
    const StepPricer pricer(this);
    WorkQueue queue;
    queue.Push(start);
    for (int t = queue.Front(); t >= 0; t = queue.Front()) {
      const int left = grid.Label(t);
      int neighbours[6];
      grid.Neighbours(t, neighbours);
      for (int h : neighbours) {
        if (h < 0) continue;
        const int c = left - pricer.Price(grid.At(t), grid.At(h));
        if (c < 0) continue;
        if (!grid.Visited(h)) {
          list(grid.At(h));
        } else if (grid.Label(h) >= c) {
          continue;
        }
        grid.Mark(h, c, t);
        queue.Push(h);
      }
      queue.Take(t);
    }
  }
  grid.Finish();
  if (view != nullptr) view->ClearRouteMarkers();
}
