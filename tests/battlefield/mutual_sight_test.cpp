// The line tracer and the phase start's mutual spotting against a plain
// version written here: a line walker that takes neighbours from the map
// one step at a time, and a pass that traces every pair whose hexes see
// each other. Random fields with holes, mist, heights and cover, and
// armies of every kind with passengers, under every visibility.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "flow/operation_mng.h"
#include "platform/platform.h"
#include "support/battle_reset.h"

namespace {

constexpr double kPi = 3.141592653589793;

// ---------------------------------------------------------------------------
// The plain line walker

MapChip* PlainNeighbour(const MapChip* hex, int direction) {
  // The index follows the order GetNeighbours fills: 0 upper-left, 1 upper-right, 2 left, 3 right,
  // 4 lower-left, 5 lower-right. A null entry means there is no hex that way, and the walker below
  // tests for it at every step.
  MapChip* around[6];
  MapChipMng::GetInstance()->GetNeighbours(hex, around);
  return around[direction];
}

// Squared distance from the hex's pixel position to the segment between the two points, not to the
// endless line through them. The position t along the segment is clamped to 0..1: for (0,0)-(40,0)
// and a hex at (60,30), t is 1.5, becomes 1, and the result is 20*20 + 30*30 = 1300. A segment of
// no length gives t = 0, the distance to its start.
double PlainDistance2(const MapChip* hex, double x0, double y0, double x1, double y1) {
  const double px = HexPixelX(static_cast<int>(hex->column), static_cast<int>(hex->row));
  const double py = HexPixelY(static_cast<int>(hex->row));
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / length2 : 0.0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const double ex = x0 + t * dx - px;
  const double ey = y0 + t * dy - py;
  return ex * ex + ey * ey;
}

// Appends the line to out, both ends included, and returns whether it arrived at the target. On
// false, out still holds the hexes walked so far, which the tests compare as well. Arrival is
// judged by pointer, not by coordinates. Each of the three ways to walk, along hex edges, through
// a row of neighbours or zigzagging between two directions, needs out to be non-empty, hence the
// push before anything else.
bool PlainTrace(std::vector<MapChip*>* out, const MapChip* from, const MapChip* to) {
  out->push_back(const_cast<MapChip*>(from));
  if (from == to) return true;
  const MapChipMng* map = MapChipMng::GetInstance();
  // Bounds the walk when the target is never met; a field of 17 by 16 allows 74 steps.
  const int limit = 2 * (map->ColumnCount() + map->RowCount()) + 8;
  const double a = GetHexAngle(from, to);
  const double* r = HexLineAngles;
  // Straight down, up, the four edge directions, then the six neighbours.
  const int edge[6][3] = {{6, 4, 5}, {7, 0, 1}, {8, 3, 5}, {9, 2, 4}, {10, 0, 2}, {11, 1, 3}};
  for (const auto& e : edge) {
    if (std::fabs(a - r[e[0]]) >= 1e-6) continue;
    for (int step = 0; step < limit; ++step) {
      // Both flanking hexes are looked up before either is pushed, because out->back() changes
      // with the first push. The line runs along the edge between them, so both belong to it,
      // first before second.
      MapChip* first = PlainNeighbour(out->back(), e[1]);
      MapChip* second = PlainNeighbour(out->back(), e[2]);
      if (first != nullptr) out->push_back(first);
      if (second != nullptr) out->push_back(second);
      // The hex past the edge can be reached through either flank: going down from (2,2), both
      // (1,3) and (2,3) lead to (2,4). One missing flank therefore does not cut the line; it ends
      // only when both are missing or the hex beyond is.
      MapChip* beyond = second != nullptr  ? PlainNeighbour(second, e[1])
                        : first != nullptr ? PlainNeighbour(first, e[2])
                                           : nullptr;
      if (beyond == nullptr) return false;
      out->push_back(beyond);
      if (beyond == to) return true;
    }
    return false;
  }
  const int straight[6] = {3, 5, 4, 2, 0, 1};  // right, lower-right, lower-left, left, ...
  for (int i = 0; i < 6; ++i) {
    if (std::fabs(a - r[i]) >= 1e-6) continue;
    // Here the line passes through the middle of each hex, so there is one candidate a step and a
    // single hole ends it.
    for (int step = 0; step < limit; ++step) {
      MapChip* next = PlainNeighbour(out->back(), straight[i]);
      if (next == nullptr) return false;
      out->push_back(next);
      if (next == to) return true;
    }
    return false;
  }
  // Any other angle lies between two neighbour directions, and the walk uses only those two. The
  // starting pair, upper-right and right, is kept for the sector no branch below names, between
  // r[5] and 0. The order within a pair matters, since p wins ties.
  int p = 1, q = 3;
  if (r[0] <= a && a < r[1]) {
    p = 3, q = 5;
  } else if (r[1] <= a && a <= r[2]) {
    p = 4, q = 5;
  } else if (r[2] < a && a <= kPi) {
    p = 2, q = 4;
  } else if (-kPi < a && a < r[4]) {
    p = 0, q = 2;
  } else if (r[4] <= a && a <= r[5]) {
    p = 0, q = 1;
  }
  const double x0 = HexPixelX(static_cast<int>(from->column), static_cast<int>(from->row));
  const double y0 = HexPixelY(static_cast<int>(from->row));
  const double x1 = HexPixelX(static_cast<int>(to->column), static_cast<int>(to->row));
  const double y1 = HexPixelY(static_cast<int>(to->row));
  for (int step = 0; step < limit; ++step) {
    MapChip* first = PlainNeighbour(out->back(), p);
    MapChip* second = PlainNeighbour(out->back(), q);
    MapChip* next = first;
    // With one candidate missing the walk takes the other and so goes round the hole. With both
    // present the one nearer the segment wins; the strict comparison leaves an equal distance to
    // first.
    if (first == nullptr) {
      next = second;
    } else if (second != nullptr &&
               PlainDistance2(second, x0, y0, x1, y1) < PlainDistance2(first, x0, y0, x1, y1)) {
      next = second;
    }
    if (next == nullptr) return false;
    out->push_back(next);
    if (next == to) return true;
  }
  return false;
}

// The pass as the rule gives it: every pair, both ways, along the line.
void PlainMutualSight() {
  // The order of the loops and of the two Spot calls is part of the expected result, because
  // random draws are handed out in that order. Visibility is asked once, of the blue unit's hex,
  // and both Spot calls depend on it.
  UnitMng* units = UnitMng::GetInstance();
  for (const sp<Unit>& a : units->blueOnMap) {
    if (a->hex == nullptr) continue;
    for (const sp<Unit>& b : units->redOnMap) {
      if (b->hex == nullptr) continue;
      if (!a->hex->IsHexVisible(static_cast<int>(b->hex->column), static_cast<int>(b->hex->row))) {
        continue;
      }
      std::vector<MapChip*> line;
      // The return value is not used: for a line cut by a hole, the mist of the hexes collected up
      // to there counts.
      PlainTrace(&line, a->hex, b->hex);
      int mist = 0;
      for (const MapChip* hex : line) mist += hex->mist;
      double factor = 1.0;
      // Only full tens of mist count: 25 gives two rounds, a factor of 0.925 * 0.925 = 0.855625.
      for (int n = 0; n < mist / 10; ++n) factor *= 0.925;
      a->Spot(factor, b.Get());
      b->Spot(factor, a.Get());
    }
  }
}

// ---------------------------------------------------------------------------
// Random fields and armies

// A field with a few holes, mist, heights and cover; each hex sees a
// lopsided, patchy area around it.
void MakeField(std::mt19937* rng, int columns, int rows) {
  // The old battle and grid are cleared first, so a slot skipped as a hole stays empty and GetChip
  // on it yields null.
  vhtest::ResetBattle();
  MapChipMng* map = MapChipMng::GetInstance();
  map->Reset();
  map->columns = columns;
  map->rows = rows;
  auto roll = [rng](int n) { return static_cast<int>((*rng)() % static_cast<uint32_t>(n)); };
  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) {
      if (roll(40) == 0) continue;  // a hole in the grid
      sp<MapChip> hex(new MapChip);
      hex->column = x;
      hex->row = y;
      hex->terrain = roll(8);
      hex->height = roll(4);
      hex->extras = static_cast<uint8_t>(roll(4) == 0 ? roll(4) : 0);
      hex->mist = roll(6) == 0 ? 5 + roll(40) : 0;
      const int range = 4 + roll(9);
      for (int tx = 0; tx < columns; ++tx) {
        for (int ty = 0; ty < rows; ++ty) {
          // Sight reaches two hexes further towards higher columns, and about one hex in nine is
          // dropped, so one hex seeing another does not imply the reverse. The roll stands last so
          // that it is drawn only for hexes in range.
          if (GetHexDistance(x, y, tx, ty) <= range + (tx > x ? 2 : 0) && roll(9) != 0) {
            hex->visibility.Set(tx, ty, true);
          }
        }
      }
      map->grid[HexIndex(x, y)] = hex;
    }
  }
}

// Owns the catalogue types the units point at. Holding them by unique_ptr keeps their addresses
// fixed while the vector grows, and the Army has to live as long as its units' types are used.
struct Army {
  std::vector<std::unique_ptr<CatalogueUnit>> types;

  CatalogueUnit* Type(std::mt19937* rng) {
    auto type = std::make_unique<CatalogueUnit>();
    type->type = static_cast<int>((*rng)() % 21);
    type->size = static_cast<int>((*rng)() % 6);
    type->experience = static_cast<int>((*rng)() % 4);
    type->movePoints = 10;
    type->men = 10;
    types.push_back(std::move(type));
    return types.back().get();
  }

  // perSide units a side on random hexes, with moves, suppression, digging
  // in, shots fired and some levels and memories from earlier; a few
  // passengers in open and closed transports.
  void Place(std::mt19937* rng, int perSide) {
    MapChipMng* map = MapChipMng::GetInstance();
    UnitMng* units = UnitMng::GetInstance();
    auto roll = [rng](int n) { return static_cast<int>((*rng)() % static_cast<uint32_t>(n)); };
    int id = 1;
    for (int side = 0; side < 2; ++side) {
      for (int i = 0; i < perSide; ++i) {
        MapChip* hex = nullptr;
        // Rolls again until it meets a hex that is not a hole, so the field must have at least
        // one. Nothing keeps two units off the same hex.
        while (hex == nullptr)
          hex = map->GetChip(roll(map->ColumnCount()), roll(map->RowCount())).Get();
        sp<Unit> unit(new Unit);
        unit->id = id++;
        unit->type = Type(rng);
        unit->side = side;
        unit->men = 10;
        unit->movePoints = roll(11);
        unit->hexesMoved = roll(4);
        unit->suppression = roll(5) == 0 ? roll(90) : 0;
        unit->entrenchment = roll(4);
        unit->fireSignature = roll(5) == 0 ? roll(6) : 0;
        unit->commandLink = roll(4);
        unit->searchPoint = roll(4) == 0 ? roll(4) : 0;
        unit->PlaceOnHex(hex);
        units->OnMapList(side).push_back(unit);
        if (roll(8) == 0) {  // a transport with a passenger on board
          // Changing the type here affects this unit alone, since Type makes a new one for each
          // call.
          unit->type->transportCapacity = 1;
          unit->type->features = static_cast<uint8_t>(roll(2) != 0 ? kClosedTransportFeature : 0);
          sp<Unit> passenger(new Unit);
          passenger->id = id++;
          passenger->type = Type(rng);
          passenger->side = side;
          passenger->men = 10;
          // The link is set on both sides. The passenger gets its hex by plain assignment rather
          // than through PlaceOnHex, yet it is in the on-map list with a hex, so the plain pass
          // treats it like any other unit.
          passenger->link = unit.Get();
          unit->link = passenger.Get();
          passenger->hex = hex;
          units->OnMapList(side).push_back(passenger);
        }
      }
    }
    // Memories from an earlier test this phase.
    for (const sp<Unit>& a : units->blueOnMap) {
      // Only blue units get earlier memories, about one for every thirty pairs, with thresholds
      // from 0 to 0.9999.
      for (const sp<Unit>& b : units->redOnMap) {
        if (roll(30) != 0) continue;
        sp<searchmemory> entry(new searchmemory);
        entry->unit = b.Get();
        entry->threshold = roll(10000) / 10000.0;
        a->searchMemory.push_back(entry);
      }
    }
  }
};

// Every unit's level and memory (whom, threshold), in list order.
struct Outcome {
  std::vector<double> levels;
  std::vector<std::pair<int, double>> memories;
  int nextDraw = 0;
  bool operator==(const Outcome&) const = default;
};

// Takes one draw itself, so it must be called once, right after the pass and before the script is
// filled again.
Outcome Record() {
  Outcome out;
  for (int side = 0; side < 2; ++side) {
    for (const sp<Unit>& u : UnitMng::GetInstance()->OnMapList(side)) {
      out.levels.push_back(u->searchPoint);
      // Marks where a unit's memories begin. Ids start at 1, so -1 matches no real entry, and a
      // memory that moved from one unit to the next in the list cannot compare equal.
      out.memories.push_back({-1, 0});
      for (const sp<searchmemory>& m : u->searchMemory) {
        out.memories.push_back({m->unit->id, m->threshold});
      }
    }
  }
  out.nextDraw = platform::GetRand(9999);  // distinct draws: says how many were taken
  return out;
}

// The thresholds are copied apart from the entries because the shared pointers lead to the same
// objects the pass works on; a threshold changed in place would otherwise be lost.
struct Snapshot {
  std::vector<double> levels;
  std::vector<std::vector<sp<searchmemory>>> memories;
  std::vector<std::vector<double>> thresholds;
};

Snapshot Take() {
  Snapshot s;
  for (int side = 0; side < 2; ++side) {
    for (const sp<Unit>& u : UnitMng::GetInstance()->OnMapList(side)) {
      s.levels.push_back(u->searchPoint);
      s.memories.push_back({u->searchMemory.begin(), u->searchMemory.end()});
      s.thresholds.emplace_back();
      for (const sp<searchmemory>& m : u->searchMemory) s.thresholds.back().push_back(m->threshold);
    }
  }
  return s;
}

// Undoes a pass for levels and memories only. It walks the lists with one running index, so they
// must hold the same units in the same order as when Take ran. Entries added since are dropped by
// assign, and the old ones get their thresholds back.
void Restore(const Snapshot& s) {
  size_t i = 0;
  for (int side = 0; side < 2; ++side) {
    for (const sp<Unit>& u : UnitMng::GetInstance()->OnMapList(side)) {
      u->searchPoint = s.levels[i];
      u->searchMemory.assign(s.memories[i].begin(), s.memories[i].end());
      for (size_t m = 0; m < s.memories[i].size(); ++m) {
        s.memories[i][m]->threshold = s.thresholds[i][m];
      }
      ++i;
    }
  }
}

void ScriptDistinctDraws() {
  platform::ClearScriptedRand();
  // 9973 is prime and 6007 is not a multiple of it, so all 9973 values differ: 13, 6020, 2054 and
  // so on. Clearing first makes both passes start at 13.
  for (int i = 0; i < 9973; ++i) platform::PushScriptedRand((i * 6007 + 13) % 9973);
}

}  // namespace

TEST(TraceLineAgainstPlainWalker, EveryPairOfRandomFieldsWithHoles) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    MakeField(&rng, 14 + static_cast<int>(seed) * 3, 12 + static_cast<int>(seed) * 4);
    const MapChipMng* map = MapChipMng::GetInstance();
    std::vector<MapChip*> hexes;
    for (int x = 0; x < map->ColumnCount(); ++x) {
      for (int y = 0; y < map->RowCount(); ++y) {
        if (MapChip* hex = map->GetChip(x, y).Get()) hexes.push_back(hex);
      }
    }
    int cutShort = 0;
    for (MapChip* from : hexes) {
      // Ordered pairs, so each line is traced in both directions, and a hex to itself is included.
      for (MapChip* to : hexes) {
        std::vector<MapChip*> fast, plain;
        const bool reached = TraceLine(&fast, from, to);
        ASSERT_EQ(reached, PlainTrace(&plain, from, to));
        ASSERT_EQ(fast, plain) << "seed " << seed << " from " << from->column << "," << from->row
                               << " to " << to->column << "," << to->row;
        cutShort += reached ? 0 : 1;
      }
    }
    EXPECT_GT(cutShort, 0);  // the holes cut some lines
  }
}

TEST(TraceLineAgainstPlainWalker, AHexNotHeldByTheGridIsNeverReached) {
  std::mt19937 rng(9);
  MakeField(&rng, 10, 10);
  // It carries the coordinates of a grid position but is a different object, so a walk that passes
  // over (5,5) does not stop there and ends at the field's border, a hole or the step limit.
  MapChip stray;
  stray.column = 5;
  stray.row = 5;
  MapChip* from = MapChipMng::GetInstance()->GetChip(1, 1).Get();
  if (from == nullptr) from = MapChipMng::GetInstance()->GetChip(2, 1).Get();
  ASSERT_NE(from, nullptr);
  std::vector<MapChip*> fast, plain;
  EXPECT_FALSE(TraceLine(&fast, from, &stray));
  EXPECT_FALSE(PlainTrace(&plain, from, &stray));
  EXPECT_EQ(fast, plain);
}

// Levels, memories and the draws (their number and so their order, as
// each draw is distinct) equal the plain pass's.
TEST(MutualSightAgainstPlainPass, LevelsMemoriesAndDrawsOnRandomBattles) {
  int pairsRaised = 0;
  for (uint32_t seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
    std::mt19937 rng(seed);
    MakeField(&rng, 24, 22);
    Army army;
    army.Place(&rng, 30);
    const int visibilities[] = {1, 3, 5, 0, 2, 4};
    // Seeds 11 to 16 give the indices 5, 0, 1, 2, 3, 4, so each visibility from 0 to 5 is used
    // once.
    OperationMng::GetInstance()->visibility = visibilities[seed % 6];
    LOSMng::GetInstance()->RecomputeSight();
    // Taken after the sight is computed, so that both passes start from the same levels and
    // memories.
    const Snapshot before = Take();

    ScriptDistinctDraws();
    LOSMng::GetInstance()->ComputeMutualSight();
    const Outcome fast = Record();

    Restore(before);
    ScriptDistinctDraws();
    PlainMutualSight();
    const Outcome plain = Record();
    platform::ClearScriptedRand();

    EXPECT_EQ(fast.levels, plain.levels) << "seed " << seed;
    EXPECT_EQ(fast.memories, plain.memories) << "seed " << seed;
    EXPECT_EQ(fast.nextDraw, plain.nextDraw) << "seed " << seed;
    for (size_t i = 0; i < fast.levels.size(); ++i) {
      // Counts the units whose level changed, over all seeds. The check for more than 50, out of
      // at least 360 units, keeps the comparison from passing on battles where hardly anything is
      // spotted.
      pairsRaised += fast.levels[i] != before.levels[i] ? 1 : 0;
    }
    // The expression is the script's first value, 13. Drawing it after the pass would mean the
    // pass had drawn nothing.
    ASSERT_NE(fast.nextDraw, (0 * 6007 + 13) % 9973) << "no draw at all, seed " << seed;
  }
  EXPECT_GT(pairsRaised, 50);
  vhtest::ResetBattle();
  // The loop leaves the visibility at 2, from its last seed; later tests get a fixed value
  // instead.
  OperationMng::GetInstance()->visibility = 3;
}

// The distance looked up by offset is the true step count, from hexes of
// both row parities to every hex of a full map.
TEST(HexDistanceByOffset, TrueStepCountsOverAFullMap) {
  const int size = kMaxMapSize;
  for (auto [ox, oy] : {std::pair{0, 0}, std::pair{99, 99}, std::pair{50, 51}, std::pair{0, 99},
                        std::pair{99, 0}, std::pair{37, 62}}) {
    // A breadth-first search gives the reference distances, with -1 for a hex not reached yet. The
    // map has no holes here, so every hex is reached.
    std::vector<int> steps(kHexSlots, -1);
    std::vector<std::pair<int, int>> queue{{ox, oy}};
    steps[HexIndex(ox, oy)] = 0;
    // The column offsets depend on the row's parity, as odd rows sit half a hex to the right: the
    // upper-left neighbour of (50,51) is (50,50), that of (50,50) is (49,49).
    static constexpr int kDx[2][6] = {{-1, 0, -1, 1, -1, 0}, {0, 1, -1, 1, 0, 1}};
    static constexpr int kDy[6] = {-1, -1, 0, 0, 1, 1};
    for (size_t i = 0; i < queue.size(); ++i) {
      // The pair is copied, not referenced, because push_back below may move the vector's storage.
      const auto [x, y] = queue[i];
      for (int k = 0; k < 6; ++k) {
        const int nx = x + kDx[y & 1][k];
        const int ny = y + kDy[k];
        // The bounds tests come before the lookup, so HexIndex is never given a position off the
        // map. A hex already numbered is skipped, as its first number is the smallest.
        if (nx < 0 || ny < 0 || nx >= size || ny >= size || steps[HexIndex(nx, ny)] >= 0) continue;
        steps[HexIndex(nx, ny)] = steps[HexIndex(x, y)] + 1;
        queue.push_back({nx, ny});
      }
    }
    for (int x = 0; x < size; ++x) {
      for (int y = 0; y < size; ++y) {
        ASSERT_EQ(GetHexDistance(ox, oy, x, y), steps[HexIndex(x, y)])
            << ox << "," << oy << " -> " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(GetHexDistance(-1, 0, 1, 0), 2);  // off the grid: worked out directly
}
