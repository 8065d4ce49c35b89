/*
 * Checks the price of a single step between two neighbouring hexes, one table row per rule or
 * limit. For each row the loop builds a new unit, rewrites both hexes and compares GetMoveCost
 * with the expected price. A barred step still has a price, 999 or more, instead of a separate
 * failure result.
 */
#include <gtest/gtest.h>

#include "battlefield/topography_mng.h"
#include "map_fixture.h"

using namespace hexmap_test;

namespace {

// These numbers go straight into a hex's terrain, so they must match the ones GetMoveCost knows.
enum Terrain { kGrass = 0, kFlat = 1, kBush = 2, kRocks = 5, kWater = 7 };

struct Step {
  const char* what;
  int typeCode, moveType;
  int fromTerrain, toTerrain;
  int fromHeight, toHeight;
  bool fromRoad, toRoad;
  // Bits of the entered hex: 1 is cover, 2 is rough ground, 3 is both.
  int toExtras;
  double lossRate, suppression;
  int price;
};

}  // namespace

TEST(MoveCost, RulesInOrder) {
  // Move types are separate from type codes: the last two rows give the infantry code move type 1.
  const int foot = 0, summoned = 2, beast = 3;
  // Most rows vary the grass price of 2. Climbing two adds 2, for 4; a beast's climb of three is
  // barred. A beast's wound adds 1 only above 0.25, and at 0.6 it adds 999, for 1001. Suppression
  // adds 1 for foot at 10 and 15 but nothing at 40. The road price of 1 needs a road on both hexes
  // and is not for foot; a climb of one still adds 1 to it.
  const Step steps[] = {
      {"foot into grass", kInfantry, foot, kGrass, kGrass, 0, 0, false, false, 0, 0, 0, 2},
      {"foot into water", kInfantry, foot, kGrass, kWater, 0, 0, false, false, 0, 0, 0, 999},
      {"beast into rocks", kMiddleBeast, beast, kGrass, kRocks, 0, 0, false, false, 0, 0, 0, 12},
      {"summon along a road into rocks", kScoutSummon, summoned, kRocks, kRocks, 0, 0, true, true,
       0, 0, 0, 1},
      {"summon onto a road from off it", kScoutSummon, summoned, kGrass, kRocks, 0, 0, false, true,
       0, 0, 0, 18},
      {"foot along a road pays the terrain", kInfantry, foot, kRocks, kRocks, 0, 0, true, true, 0,
       0, 0, 3},
      {"road replaces the extras", kMiddleBeast, beast, kGrass, kBush, 0, 0, true, true, 3, 0, 0,
       1},
      {"rough ground costs everyone", kInfantry, foot, kGrass, kGrass, 0, 0, false, false, 2, 0, 0,
       3},
      {"cover costs beasts 3", kMiddleBeast, beast, kGrass, kGrass, 0, 0, false, false, 1, 0, 0, 5},
      {"cover costs foot nothing", kInfantry, foot, kGrass, kGrass, 0, 0, false, false, 1, 0, 0, 2},
      {"wounded beast 0.3", kMiddleBeast, beast, kGrass, kGrass, 0, 0, false, false, 0, 0.3, 0, 3},
      {"wounded beast 0.25 exactly", kMiddleBeast, beast, kGrass, kGrass, 0, 0, false, false, 0,
       0.25, 0, 2},
      {"broken beast 0.6", kMiddleBeast, beast, kGrass, kGrass, 0, 0, false, false, 0, 0.6, 0,
       1001},
      {"beast ignores suppression", kMiddleBeast, beast, kGrass, kGrass, 0, 0, false, false, 0, 0,
       15, 2},
      {"suppressed 15", kInfantry, foot, kGrass, kGrass, 0, 0, false, false, 0, 0, 15, 3},
      {"suppressed 10", kInfantry, foot, kGrass, kGrass, 0, 0, false, false, 0, 0, 10, 3},
      {"suppressed 40", kInfantry, foot, kGrass, kGrass, 0, 0, false, false, 0, 0, 40, 2},
      {"foot climbs two", kInfantry, foot, kGrass, kGrass, 0, 2, false, false, 0, 0, 0, 4},
      {"foot climbs ten", kInfantry, foot, kGrass, kGrass, 0, 10, false, false, 0, 0, 0, 12},
      {"foot descends two", kInfantry, foot, kGrass, kGrass, 2, 0, false, false, 0, 0, 0, 2},
      {"foot descends four", kInfantry, foot, kGrass, kGrass, 4, 0, false, false, 0, 0, 0, 4},
      {"beast climbs two", kMiddleBeast, beast, kGrass, kGrass, 0, 2, false, false, 0, 0, 0, 4},
      {"beast climbs three", kMiddleBeast, beast, kGrass, kGrass, 0, 3, false, false, 0, 0, 0, 999},
      {"beast descends three", kMiddleBeast, beast, kGrass, kGrass, 3, 0, false, false, 0, 0, 0,
       999},
      {"beast descends two", kMiddleBeast, beast, kGrass, kGrass, 2, 0, false, false, 0, 0, 0, 2},
      {"road beast climbing", kMiddleBeast, beast, kRocks, kRocks, 0, 1, true, true, 0, 0, 0, 2},
      {"never below 1", kInfantry, 1, kGrass, kGrass, 0, 0, false, false, 0, 0, 0, 1},
      {"move type 1 descending far", kInfantry, 1, kGrass, kGrass, 5, 0, false, false, 0, 0, 0, 3},
  };
  MakeMap(2, 1);
  MapChip* from = Hex(0, 0);
  MapChip* to = Hex(1, 0);
  for (const Step& s : steps) {
    TestUnit t(s.typeCode, s.moveType);
    t.unit.lossRate = s.lossRate;
    t.unit.suppression = s.suppression;
    // The two hexes serve all rows, so each field a row can vary is written every time, or an
    // earlier row's road or height would change the price.
    from->terrain = s.fromTerrain;
    to->terrain = s.toTerrain;
    from->height = s.fromHeight;
    to->height = s.toHeight;
    from->hasRoad = s.fromRoad;
    to->hasRoad = s.toRoad;
    to->extras = static_cast<uint8_t>(s.toExtras);
    EXPECT_EQ(GetMoveCost(&t.unit, from, to), s.price) << s.what;
  }
}
