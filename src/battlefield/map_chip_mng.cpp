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
  const int x = static_cast<int>(hex->column);
  const int y = static_cast<int>(hex->row);
  const int lastColumn = ColumnCount() - 1;
  const int lastRow = RowCount() - 1;
  auto at = [this](int column, int row) { return grid[HexIndex(column, row)].Get(); };
  if (y % 2 == 0) {
    out[0] = (x == 0 || y == 0) ? nullptr : at(x - 1, y - 1);
    out[1] = y == 0 ? nullptr : at(x, y - 1);
    out[4] = (x == 0 || y == lastRow) ? nullptr : at(x - 1, y + 1);
    out[5] = y == lastRow ? nullptr : at(x, y + 1);
  } else {
    out[0] = at(x, y - 1);
    out[1] = x == lastColumn ? nullptr : at(x + 1, y - 1);
    out[4] = y == lastRow ? nullptr : at(x, y + 1);
    out[5] = (x == lastColumn || y == lastRow) ? nullptr : at(x + 1, y + 1);
  }
  out[2] = x == 0 ? nullptr : at(x - 1, y);
  out[3] = x == lastColumn ? nullptr : at(x + 1, y);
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
  start->searchPredecessor = start;
  std::deque<MapChip*> queue{start};
  while (!queue.empty()) {
    MapChip* e = queue.front();
    MapChip* neighbours[6];
    map->GetNeighbours(e, neighbours);
    for (MapChip* h : neighbours) {
      if (h == nullptr) continue;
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
    if (hex->searchLabel != 0) continue;
    if (MapChipObject* cell = hex->GetMapChipObject()) out->push_back(cell);
  }
}
