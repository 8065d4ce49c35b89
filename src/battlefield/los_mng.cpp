// Sight counters are kept per side in hex-index order (column x 100 + row)
// while the visibility tables are row by row; a table is added by walking
// its set words only, through a bit-to-index table, which keeps a move to
// a few thousand additions instead of two passes over every hex.
#include "battlefield/los_mng.h"

#include <bit>
#include <cstdint>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/interface_effects.h"
#include "core/progress_mng.h"
#include "flow/player_mng.h"
#include "ui/hex_window.h"
#include "ui/window_mng.h"

namespace {

constexpr int kWords = VisibilityTable::kWords;

// Hex index of table bit b (bit y * 100 + x).
struct BitIndex {
  int16_t index[VisibilityTable::kBits];
  BitIndex() {
    for (int b = 0; b < VisibilityTable::kBits; ++b) {
      index[b] = static_cast<int16_t>(HexIndex(b % 100, b / 100));
    }
  }
};
const BitIndex kBitIndex;

// The table bits that lie on a map of the given size.
struct MapMask {
  int columns = -1;
  int rows = -1;
  uint64_t words[kWords] = {};

  const uint64_t* For(int c, int r) {
    if (c == columns && r == rows) return words;
    columns = c;
    rows = r;
    for (uint64_t& w : words) w = 0;
    for (int y = 0; y < r && y < 100; ++y) {
      for (int x = 0; x < c && x < 100; ++x) {
        const int b = y * 100 + x;
        words[b >> 6] |= uint64_t{1} << (b & 63);
      }
    }
    return words;
  }
};

HexWindow* MapView() {
  return static_cast<HexWindow*>(WindowMng::GetInstance()->hexWindow);
}

int ViewingSide() {
  return PlayerMng::GetInstance()->side == 1 ? 1 : 0;
}

bool Sees(const MapChip* from, const MapChip* to) {
  return from->IsHexVisible(static_cast<int>(to->column), static_cast<int>(to->row));
}

// A carried unit: its transport's hex stands for it, and inside a closed
// transport it is out of sight altogether.
const MapChip* SpottingPosition(const Unit* unit) {
  if (!unit->IsPassenger()) return unit->hex;
  const Unit* transport = unit->link;
  if (transport->type != nullptr && (transport->type->features & kClosedTransportFeature) != 0) {
    return nullptr;
  }
  return transport->hex;
}

std::vector<MapChip*>& ScratchLine() {
  static std::vector<MapChip*> line;
  line.clear();
  return line;
}

// Observer and target each try to spot the other along the line between
// the two hexes.
// A pair where neither test could do anything whatever the line (most
// pairs far apart) draws nothing either way, so its line is not traced.
void SpotBothWays(Unit* first, const MapChip* from, Unit* second, const MapChip* to) {
  if (!first->MaySpot(second) && !second->MaySpot(first)) return;
  std::vector<MapChip*>& line = ScratchLine();
  TraceLine(&line, from, to);
  const double factor = CalcLineAttenuation(line);
  first->Spot(factor, second);
  second->Spot(factor, first);
}

void SpotEnemiesFrom(Unit* observer, const MapChip* from) {
  UnitMng* units = UnitMng::GetInstance();
  for (const sp<Unit>& held : units->OnMapList(observer->side == 1 ? 0 : 1)) {
    Unit* enemy = held.Get();
    const MapChip* at = enemy != nullptr ? SpottingPosition(enemy) : nullptr;
    if (at == nullptr || !Sees(from, at)) continue;
    SpotBothWays(observer, from, enemy, at);
  }
}

}  // namespace

LOSMng* LOSMng::GetInstance() {
  static LOSMng instance;
  return &instance;
}

LOSMng::~LOSMng() = default;

void LOSMng::Clear() {
  for (auto& side : sightCounts) {
    for (int& count : side) count = 0;
  }
  hiddenHexes.clear();  // hexes of a map that may be gone
}

void LOSMng::ApplyTable(const MapChip* hex, int side, int delta) {
  if (hex == nullptr || side < 0 || side > 1) return;
  static MapMask mask;
  const MapChipMng* map = MapChipMng::GetInstance();
  const uint64_t* inMap = mask.For(map->ColumnCount(), map->RowCount());
  const uint64_t* bits = hex->visibility.Words();
  int* counts = sightCounts[side];
  for (int w = 0; w < kWords; ++w) {
    uint64_t word = bits[w] & inMap[w];
    while (word != 0) {
      counts[kBitIndex.index[(w << 6) + std::countr_zero(word)]] += delta;
      word &= word - 1;
    }
  }
}

void LOSMng::AddUnitSight(const Unit* unit) {
  ApplyTable(unit->hex, unit->side, 1);
}

void LOSMng::AddSight(const MapChip* hex, const Unit* unit) {
  ApplyTable(hex, unit->side, 1);
}

void LOSMng::SubtractSight(const MapChip* hex, const Unit* unit) {
  ApplyTable(hex, unit->side, -1);
}

void LOSMng::AddAllUnitSight() {
  UnitMng* units = UnitMng::GetInstance();
  for (int side = 0; side < 2; ++side) {
    for (const sp<Unit>& unit : units->OnMapList(side)) {
      if (unit && !unit->IsPassenger()) AddUnitSight(unit.Get());
    }
  }
  BuildHiddenList();
}

void LOSMng::RecomputeSight() {
  Clear();
  AddAllUnitSight();
}

void LOSMng::MoveSight(const Unit* unit, const MapChip* from, const MapChip* to) {
  ApplyTable(from, unit->side, -1);
  ApplyTable(to, unit->side, 1);
  BuildHiddenList();
}

bool LOSMng::IsVisible(int column, int row) const {
  if (column < 0 || row < 0 || column >= kMaxMapSize || row >= kMaxMapSize) return false;
  return sightCounts[ViewingSide()][HexIndex(column, row)] > 0;
}

void LOSMng::BuildHiddenList() {
  const MapChipMng* map = MapChipMng::GetInstance();
  const int* counts = sightCounts[ViewingSide()];
  hiddenHexes.clear();
  const int columns = map->ColumnCount();
  const int rows = map->RowCount();
  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) {
      const int index = HexIndex(x, y);
      if (counts[index] != 0) continue;
      if (map->grid[index]) hiddenHexes.push_back(map->grid[index]);
    }
  }
  HexWindow* view = MapView();
  if (view == nullptr) return;
  view->fogList.clear();
  for (const MapChip* hex : GetHiddenHexes()) {
    if (MapChipObject* cell = hex->GetMapChipObject()) view->fogList.push_back(cell);
  }
}

std::vector<MapChip*> LOSMng::GetHiddenHexes() const {
  std::vector<MapChip*> hexes;
  hexes.reserve(hiddenHexes.size());
  for (const wp<MapChip>& hex : hiddenHexes) {
    if (MapChip* live = hex.Get()) hexes.push_back(live);
  }
  return hexes;
}

void LOSMng::BuildIndividualHiddenList(const MapChip* hex) {
  HexWindow* view = MapView();
  if (view == nullptr || hex == nullptr) return;
  const MapChipMng* map = MapChipMng::GetInstance();
  view->overlayList.clear();
  for (int x = 0; x < map->ColumnCount(); ++x) {
    for (int y = 0; y < map->RowCount(); ++y) {
      if (hex->IsHexVisible(x, y)) continue;
      const MapChip* other = map->grid[HexIndex(x, y)].Get();
      if (other == nullptr) continue;
      if (MapChipObject* cell = other->GetMapChipObject()) view->overlayList.push_back(cell);
    }
  }
}

// The side-1 units and their table bits are gathered once: the pass asks
// every side-0 unit's table about each of them.
void LOSMng::ComputeMutualSight() {
  UnitMng* units = UnitMng::GetInstance();
  struct Target {
    Unit* unit;
    int bit;  // of the unit's hex in a visibility table
  };
  static std::vector<Target> reds;
  reds.clear();
  for (const sp<Unit>& red : units->redOnMap) {
    Unit* b = red.Get();
    if (b == nullptr || b->hex == nullptr) continue;
    reds.push_back({b, static_cast<int>(b->hex->row) * 100 + static_cast<int>(b->hex->column)});
  }
  for (const sp<Unit>& blue : units->blueOnMap) {
    Unit* a = blue.Get();
    if (a == nullptr || a->hex == nullptr) continue;
    const VisibilityTable& table = a->hex->visibility;
    for (const Target& red : reds) {
      if (!table.TestBit(red.bit)) continue;
      SpotBothWays(a, a->hex, red.unit, red.unit->hex);
    }
  }
}

void CalcSpotOnMove(Unit* unit) {
  if (unit == nullptr || unit->hex == nullptr) return;
  const MapChip* from = unit->hex;
  SpotEnemiesFrom(unit, from);
  const CatalogueUnit* type = unit->type;
  const bool openTransport = type != nullptr && type->transportCapacity != 0 &&
                             (type->features & kClosedTransportFeature) == 0;
  if (openTransport && unit->link != nullptr && unit->link->IsPassenger()) {
    SpotEnemiesFrom(unit->link, from);
  }
}

void PostFocusTargetMapChipEffect(MapChip* hex) {
  auto* effect = new FocusTargetMapChipEffect;
  effect->hex = hex;
  ProgressMng::GetInstance()->AddEffect(effect);
}
