/*
 * Holds the hex grid and answers questions of neighbourhood and distance on it. A range search
 * clears the marks of the current map, then spreads outward from the start through GetNeighbours,
 * leaving on each reached hex its remaining steps and the hex it was reached from. The cell lists
 * are filtered from that result. The marks live in the hexes themselves, so a new search destroys
 * the route left by the last one.
 */
#include "battlefield/map_chip_mng.h"

#include <algorithm>
#include <deque>

MapChipMng* MapChipMng::GetInstance() {
  static MapChipMng instance;
  return &instance;
}

MapChipMng::MapChipMng() : grid(kHexSlots) {
  pending = 0;
  Reset();
}

MapChipMng::~MapChipMng() = default;

void MapChipMng::Reset() {
  columns = 100;
  rows = 100;
  extent1 = 100;
  extent2 = 100;
  objectives.clear();
  columnCounter = 0;
}

void MapChipMng::GetNeighbours(const MapChip* hex, MapChip* out[6]) const {
  // Offsets in neighbour order for even and odd rows. A neighbour outside
  // the map is null: for a hex of the map this is the border test, and a
  // hex left over from a larger earlier map cannot reach past the grid.
  static constexpr int kDx[2][6] = {{-1, 0, -1, 1, -1, 0}, {0, 1, -1, 1, 0, 1}};
  static constexpr int kDy[6] = {-1, -1, 0, 0, 1, 1};
  const int x = static_cast<int>(hex->column);
  const int y = static_cast<int>(hex->row);
  const int columnCount = ColumnCount();
  const int rowCount = RowCount();
  // Odd rows lie half a hex to the right: the upper-left neighbour of (3, 2) is (2, 1), but that
  // of (3, 3) is (3, 2).
  const int parity = y & 1;
  for (int i = 0; i < 6; ++i) {
    const int nx = x + kDx[parity][i];
    const int ny = y + kDy[i];
    const bool inside = nx >= 0 && ny >= 0 && nx < columnCount && ny < rowCount;
    out[i] = inside ? grid[HexIndex(nx, ny)].Get() : nullptr;
  }
}

void MapChipMng::GetNeighbours(const MapChip* hex, std::vector<MapChip*>* out) const {
  MapChip* found[6];
  GetNeighbours(hex, found);
  out->assign(found, found + 6);
}

void MapChipMng::ClearSearchMarks() {
  const int columnCount = ColumnCount();
  const int rowCount = RowCount();
  for (int x = 0; x < columnCount; ++x) {
    for (int y = 0; y < rowCount; ++y) {
      if (MapChip* hex = grid[HexIndex(x, y)].Get()) {
        hex->searchLabel = 0;
        hex->searchPredecessor = nullptr;
      }
    }
  }
}

void CollectHexRange(std::vector<MapChip*>* out, MapChip* start, int n) {
  MapChipMng* map = MapChipMng::GetInstance();
  out->clear();
  map->ClearSearchMarks();
  start->searchLabel = n;
  // Being its own predecessor marks the start as visited, which keeps it out of the result.
  start->searchPredecessor = start;
  std::deque<MapChip*> queue{start};
  while (!queue.empty()) {
    MapChip* e = queue.front();
    MapChip* neighbours[6];
    map->GetNeighbours(e, neighbours);
    for (MapChip* h : neighbours) {
      if (h == nullptr) continue;
      // With n = 2 the start carries 2, its neighbours 1 and the next ring 0; from there l is -1
      // and the search spreads no further.
      const int l = e->searchLabel - 1;
      if (l < 0) continue;
      if (h->searchPredecessor == nullptr) {
        out->push_back(h);
      } else if (h->searchLabel >= l) {
        continue;
      }
      h->searchLabel = l;
      h->searchPredecessor = e;
      queue.push_back(h);
    }
    queue.erase(std::remove(queue.begin(), queue.end(), e), queue.end());
  }
}

void CollectHexesInRange(std::list<MapChipObject*>* out, MapChip* start, int n) {
  std::vector<MapChip*> hexes;
  CollectHexRange(&hexes, start, n);
  out->clear();
  for (MapChip* hex : hexes) {
    if (MapChipObject* cell = hex->GetMapChipObject()) out->push_back(cell);
  }
}

void CollectHexRing(std::list<MapChipObject*>* out, MapChip* start, int n) {
  std::vector<MapChip*> hexes;
  CollectHexRange(&hexes, start, n);
  out->clear();
  for (MapChip* hex : hexes) {
    // Label 0 means that all n steps are spent. For n = 0 the list stays empty, because the start
    // is not among the hexes.
    if (hex->searchLabel != 0) continue;
    if (MapChipObject* cell = hex->GetMapChipObject()) out->push_back(cell);
  }
}
