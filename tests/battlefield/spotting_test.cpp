/*
 * Measures the spotting rule from outside and compares it with a closed formula. `Unit::Spot`
 * reports no value, so the helpers script the random threshold, see whether the target's
 * `searchPoint` rises and bisect to the value O. The table tests vary the setup around one
 * baseline; the later ones cover level climbing, remembered thresholds, riders of open and closed
 * transports, and the loss of levels once the enemy's sight is gone. Map, units, visibility,
 * terrain factors, skills and the scripted random queue are shared, so state left by one step can
 * change the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "battlefield/los_mng.h"
#include "battlefield/topography_mng.h"
#include "sight_fixture.h"
#include "support/battle_reset.h"

using namespace sight_test;

namespace {

constexpr int kBushes = 2;
constexpr int kInfantryType = 1, kScoutInfantryType = 3, kLightBeastType = 9, kMiddleBeastType = 10,
              kTransportType = 16;

// Read from the live table, so the expected values follow the factor the spotting code is given.
double Grass() {
  return TopographyMng::GetInstance()->GetTerrainFactor(0);
}

// Whether one test with the threshold t (drawn as t x 10000) raises the
// target: the largest t that still raises it brackets the test's value O.
bool RaisesWith(Unit* observer, Unit* target, int threshold, double line) {
  // Both resets matter: a target at level 3 is not tested at all, and a remembered threshold would
  // be used again instead of the one scripted here.
  target->searchPoint = 0;
  observer->searchMemory.clear();
  platform::ClearScriptedRand();
  platform::PushScriptedRand(threshold);
  platform::PushScriptedRand(9999);  // the level after the first stays
  observer->Spot(line, target);
  // A failed test leaves the second value undrawn, and it would become the threshold of the next
  // probe.
  platform::ClearScriptedRand();
  return target->searchPoint >= 1;
}

// O to within 1e-4, found from the thresholds.
double MeasuredValue(Unit* observer, Unit* target, double line = 1.0) {
  // Throughout the loop `lo` raises the target and `hi` does not. The two checks before it
  // establish that, and return -1 or 1 when O lies outside the measurable range, so a case needs
  // an expected value strictly between 0 and 1.
  int lo = 0, hi = 9999;
  if (!RaisesWith(observer, target, 0, line)) return -1;
  if (RaisesWith(observer, target, hi, line)) return 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (RaisesWith(observer, target, mid, line) ? lo : hi) = mid;
  }
  // The middle of the last step: if 6000 raises and 6001 does not, O is between 0.6000 and 0.6001
  // and the result is 0.60005.
  return (lo + 0.5) / 10000.0;
}

class Spotting : public vhtest::BattleTest {
 protected:
  // A range of 30 on a field 24 hexes wide lets every hex see every other, so only the spotting
  // formula decides. Tests that need limited sight load their own field.
  void SetUp() override {
    LoadField(OpenField(24, 6, 30));
    FreshBattle();
  }
};

}  // namespace

TEST_F(Spotting, TestValueFromEveryFactor) {
  struct Case {
    const char* what;
    std::function<void(Unit* a, Unit* b)> setUp;
    int distance;  // from (0, 2) along the row
    int visibility;
    double expected;  // O
    // Passed to `Spot` directly as the line's attenuation; the hexes themselves get no mist.
    double line = 1.0;
  };
  const double g = Grass();
  const double bushes = 0.85;  // the terrain factor of bushes
  // The observer becomes a beast of the scouts' category (base 1.0).
  auto beastObserver = [](Unit* a, double suppression) {
    a->type = NewType(kLightBeastType);
    a->suppression = suppression;
  };
  // Here d is the distance, k the weather's factor per hex, f the product of all other factors and
  // e the observer's base, which costs only what it exceeds f by. The plain case with grass at
  // 0.95: 0.25 + 0.6772 x 0.95 - 0.05 = 0.8433.
  auto o = [](int d, double k, double f, double e = 1.0) {
    return (10 - d) * 0.05 + std::pow(k, d) * f - (e > f ? e - f : 0.0);
  };
  // Some factors compound and others add up. Two height levels give 0.95 or 1.05 squared, two
  // entrenchments 0.9 squared, pinned 0.8 squared and routed 0.8 cubed, but three shots give 1.3
  // and two experience levels 1.2 or 0.8. Distances differ to keep O measurable: the huge target
  // at 9 hexes still reaches about 0.99.
  const Case cases[] = {
      {"plain", [](Unit*, Unit*) {}, 5, 3, o(5, 0.925, g)},
      {"best weather", [](Unit*, Unit*) {}, 7, 1, o(7, 0.975, g)},
      {"target two levels up", [](Unit*, Unit* b) { b->hex->height = 2; }, 6, 3,
       o(6, 0.925, g * 0.9025)},
      {"observer two levels up", [](Unit* a, Unit*) { a->hex->height = 2; }, 8, 3,
       o(8, 0.925, g * 1.1025)},
      {"infantry on cover counts one up", [](Unit*, Unit* b) { b->hex->extras = kExtraCover; }, 4,
       3, o(4, 0.925, g * 0.7 * 0.95)},
      {"infantry moved 1 hex", [](Unit*, Unit* b) { b->hexesMoved = 1; }, 5, 3, o(5, 0.925, g)},
      {"infantry moved 2 hexes", [](Unit*, Unit* b) { b->hexesMoved = 2; }, 7, 3,
       o(7, 0.925, g * 1.3225)},
      {"entrenched twice", [](Unit*, Unit* b) { b->entrenchment = 2; }, 4, 3,
       o(4, 0.925, g * 0.81)},
      {"observer pinned", [](Unit* a, Unit*) { a->suppression = 35; }, 4, 3, o(4, 0.925, g * 0.64)},
      {"target fired three", [](Unit*, Unit* b) { b->fireSignature = 3; }, 8, 3,
       o(8, 0.925, g * 1.3)},
      {"observer spent half its points and moved",
       [](Unit* a, Unit*) {
         a->movePoints = 5;
         a->hexesMoved = 2;
       },
       4, 3, o(4, 0.925, g * 0.75)},
      {"observer two levels of experience more", [](Unit* a, Unit*) { a->type->experience = 2; }, 8,
       3, o(8, 0.925, g * 1.2)},
      {"small target", [](Unit*, Unit* b) { b->type->size = 0; }, 4, 3, o(4, 0.925, g * 0.75)},
      {"huge target", [](Unit*, Unit* b) { b->type->size = 5; }, 9, 3, o(9, 0.925, g * 2.0)},
      {"target in bushes", [](Unit*, Unit* b) { b->hex->terrain = kBushes; }, 5, 3,
       o(5, 0.925, bushes)},
      {"target on rough ground", [](Unit*, Unit* b) { b->hex->extras = kExtraRough; }, 4, 3,
       o(4, 0.925, g * 0.7)},
      {"target on cover and rough ground, counted once",
       [](Unit*, Unit* b) {
         // A beast gets no height from cover, so the 0.7 stands alone and a second 0.7 for the
         // rough ground would show.
         b->type = NewType(kMiddleBeastType);
         b->hex->extras = kExtraCover | kExtraRough;
       },
       4, 3, o(4, 0.925, g * 0.7)},
      {"beast on cover stands no higher",
       [](Unit*, Unit* b) {
         b->type = NewType(kMiddleBeastType);
         b->hex->extras = kExtraCover;
       },
       4, 3, o(4, 0.925, g * 0.7)},
      {"infantry observer on cover counts one up",
       [](Unit* a, Unit*) { a->hex->extras = kExtraCover; }, 8, 3, o(8, 0.925, g * 1.05)},
      {"beast target moved 1 hex",
       [](Unit*, Unit* b) {
         // Infantry moves its first hex without a penalty; a beast pays 1.15 for it already.
         b->type = NewType(kMiddleBeastType);
         b->hexesMoved = 1;
       },
       6, 3, o(6, 0.925, g * 1.15)},
      {"line through mist", [](Unit*, Unit*) {}, 5, 3, o(5, 0.925, g * 0.855625), 0.855625},
      {"target two levels of experience more", [](Unit*, Unit* b) { b->type->experience = 2; }, 4,
       3, o(4, 0.925, g * 0.8)},
      {"observer routed", [](Unit* a, Unit*) { a->suppression = 60; }, 2, 3,
       o(2, 0.925, g * 0.512)},
      {"beast observer below 10 suppression", [&](Unit* a, Unit*) { beastObserver(a, 9.9); }, 5, 3,
       o(5, 0.925, g)},
      {"beast observer pinned", [&](Unit* a, Unit*) { beastObserver(a, 10); }, 4, 3,
       o(4, 0.925, g * 0.8 * 0.8)},
      {"passenger observer",
       [](Unit* a, Unit*) {
         Unit* car = AddUnit(NewType(kTransportType, 0, 10, 10, 3, 0, 1), 0, a->hex);
         Board(car, a);
       },
       4, 3, o(4, 0.925, g * 0.75)},
  };
  for (const Case& c : cases) {
    FreshBattle();
    // Setups alter height, terrain and extras of the hexes, so each case needs a new grid.
    LoadField(OpenField(24, 6, 30));
    // Has to follow `FreshBattle`, which sets the visibility back to 3.
    OperationMng::GetInstance()->visibility = c.visibility;
    // New types for each case, because some setups write size or experience into the type itself.
    Unit* a = AddUnit(NewType(kInfantryType), 0, Hex(0, 2));
    Unit* b = AddUnit(NewType(kInfantryType), 1, Hex(c.distance, 2));
    c.setUp(a, b);
    EXPECT_NEAR(MeasuredValue(a, b, c.line), c.expected, 1.01e-4) << c.what;
  }
}

TEST_F(Spotting, ObserverBaseAndPenalty) {
  // A small target in the open: F = 0.75 x grass, below 1.
  struct Case {
    const char* what;
    int observerType;
    int scoutSkill;
    double e;
  };
  // With grass at 0.95 this is 0.7125. The middle beast then pays 1.5 - 0.7125 = 0.7875 and ends
  // at about 0.126, while the skilled scout infantry's base of 0.6834 is below f and costs
  // nothing.
  const double f = 0.75 * Grass();
  const Case cases[] = {
      {"infantry", kInfantryType, 0, 1.0},
      {"middle beast", kMiddleBeastType, 0, 1.5},
      {"scout infantry with skill 2", kScoutInfantryType, 2, 0.75 - 0.0666},
      {"light beast with skill 1", kLightBeastType, 1, 1.0 - 0.0333},
      {"transport", kTransportType, 0, 1.5},
  };
  for (const Case& c : cases) {
    FreshBattle();
    // `FreshBattle` does not reset skills, so every case writes its own level and the test puts 0
    // back at the end.
    PlayerMng::GetInstance()->skills[3] = c.scoutSkill;
    Unit* a = AddUnit(NewType(c.observerType), 0, Hex(0, 2));
    CatalogueUnit* small = NewType(kMiddleBeastType, 0, 10, 10, 0);
    Unit* b = AddUnit(small, 1, Hex(3, 2));
    const double expected = 0.35 + std::pow(0.925, 3) * f - (c.e > f ? c.e - f : 0.0);
    EXPECT_NEAR(MeasuredValue(a, b), expected, 1.01e-4) << c.what;
  }
  PlayerMng::GetInstance()->skills[3] = 0;
}

TEST_F(Spotting, LevelsThresholdsAndMemory) {
  OperationMng::GetInstance()->visibility = 2;
  Unit* a = AddUnit(NewType(kInfantryType), 0, Hex(3, 2));
  Unit* b = AddUnit(NewType(kInfantryType), 1, Hex(4, 2));
  // Changes the shared table, which other tests read through `Grass()`; the last line of the test
  // restores it.
  TopographyMng::GetInstance()->terrainFactor[0] = 1.0;
  // d = 1, F = 1, K = 0.95: O = 1.4 beats every threshold; one test climbs
  // to 3, drawing its first threshold and one after each level.
  for (int i = 0; i < 4; ++i) platform::PushScriptedRand(9999);
  // A marker behind the four expected draws: reading it back next shows that exactly four were
  // used.
  platform::PushScriptedRand(1234);
  a->Spot(1.0, b);
  EXPECT_EQ(b->searchPoint, 3);
  EXPECT_EQ(platform::GetRand(9999), 1234);
  // A target at level 3 is not tested: no memory for it.
  Unit* c = AddUnit(NewType(kInfantryType), 0, Hex(5, 2));
  c->Spot(1.0, b);
  EXPECT_TRUE(c->searchMemory.empty());
  // Far away in the worst weather: O < 0, no draw, no memory.
  OperationMng::GetInstance()->visibility = 5;
  Unit* far = AddUnit(NewType(kInfantryType), 1, Hex(23, 2));
  // A threshold of 0 is the easiest to beat, so a draw would be noticed; reading it back also
  // empties the queue for the next part.
  platform::PushScriptedRand(0);
  a->searchMemory.clear();
  a->Spot(1.0, far);
  EXPECT_EQ(far->searchPoint, 0);
  EXPECT_TRUE(a->searchMemory.empty());
  EXPECT_EQ(platform::GetRand(9999), 0);
  // A failed test keeps its threshold for the phase: the same test again
  // draws nothing and still fails.
  OperationMng::GetInstance()->visibility = 3;
  Unit* mid = AddUnit(NewType(kInfantryType), 1, Hex(9, 2));
  // At six hexes O is 0.2 + 0.6264 = 0.826, which does not beat 0.9999.
  platform::PushScriptedRand(9999);
  a->Spot(1.0, mid);
  ASSERT_EQ(a->searchMemory.size(), 1u);
  EXPECT_DOUBLE_EQ(a->searchMemory.front()->threshold, 0.9999);
  // This 0 would raise the target if it were drawn, so the level staying at 0 shows that the
  // remembered threshold was used.
  platform::PushScriptedRand(0);
  a->Spot(1.0, mid);
  EXPECT_EQ(mid->searchPoint, 0);
  EXPECT_EQ(a->searchMemory.size(), 1u);
  EXPECT_EQ(platform::GetRand(9999), 0);
  TopographyMng::GetInstance()->terrainFactor[0] = 0.95;
}

TEST_F(Spotting, PassengersAndTransports) {
  CatalogueUnit* open = NewType(kTransportType, 0, 10, 10, 3, 0, 1);
  CatalogueUnit* closed = NewType(kTransportType, 0, 10, 10, 3, kClosedTransportFeature, 1);
  Unit* watcher = AddUnit(NewType(kInfantryType), 0, Hex(2, 2));
  Unit* openCar = AddUnit(open, 1, Hex(12, 2));
  // Created without a hex: `Board` gives the rider the hex of its car, while the side's unit list
  // already holds it.
  Unit* openRider = AddUnit(NewType(kInfantryType), 1, nullptr);
  Board(openCar, openRider);
  Unit* closedCar = AddUnit(closed, 1, Hex(12, 4));
  Unit* closedRider = AddUnit(NewType(kInfantryType), 1, nullptr);
  Board(closedCar, closedRider);
  LOSMng::GetInstance()->RecomputeSight();

  // A rider of a spotted open transport is always spotted when tested.
  openCar->searchPoint = 1;
  // At ten hexes an ordinary test is worth about 0.39 and would fail on this draw, so level 3 can
  // only come from the rule for riders.
  platform::PushScriptedRand(9999);
  watcher->Spot(1.0, openRider);
  EXPECT_EQ(openRider->searchPoint, 3);

  // The moving watcher's pass: the open rider takes part from the car's hex,
  // the closed rider not at all.
  openRider->searchPoint = 0;
  closedRider->searchPoint = 0;
  watcher->searchMemory.clear();
  // More zeros than the pass is expected to draw, so that no test fails by chance; the surplus is
  // cleared afterwards.
  for (int i = 0; i < 40; ++i) platform::PushScriptedRand(0);
  CalcSpotOnMove(watcher);
  platform::ClearScriptedRand();
  EXPECT_GE(openRider->searchPoint, 1);
  EXPECT_EQ(closedRider->searchPoint, 0);
  EXPECT_TRUE(closedRider->searchMemory.empty());
  EXPECT_FALSE(openRider->searchMemory.empty());  // it spotted back
  EXPECT_GE(watcher->searchPoint, 1);

  // An open transport that moves takes its rider's eyes along; a closed one does not.
  watcher->searchPoint = 0;
  openRider->searchMemory.clear();
  for (int i = 0; i < 40; ++i) platform::PushScriptedRand(0);
  CalcSpotOnMove(openCar);
  CalcSpotOnMove(closedCar);
  platform::ClearScriptedRand();
  EXPECT_FALSE(openRider->searchMemory.empty());
  EXPECT_TRUE(closedRider->searchMemory.empty());
}

TEST_F(Spotting, DecayWhenTheEnemyNoLongerSeesTheHex) {
  // Replaces the fixture's field: with a range of 3 the watcher at (2, 2) sees (4, 2) and (3, 3)
  // but not (20, 2).
  LoadField(OpenField(24, 6, 3));
  Unit* seen = AddUnit(NewType(kInfantryType), 1, Hex(4, 2));
  Unit* unseen = AddUnit(NewType(kInfantryType), 1, Hex(20, 2));
  AddUnit(NewType(kInfantryType), 0, Hex(2, 2));
  Unit* car =
      AddUnit(NewType(kTransportType, 0, 10, 10, 3, kClosedTransportFeature, 1), 1, Hex(3, 3));
  Unit* rider = AddUnit(NewType(kInfantryType), 1, nullptr);
  Board(car, rider);
  // Decay depends on what the enemy sees, so sight is rebuilt once all units are in place.
  LOSMng::GetInstance()->RecomputeSight();
  for (Unit* u : {seen, unseen, rider}) {
    u->searchPoint = 3;
    u->DecaySearchPoint();
  }
  EXPECT_EQ(seen->searchPoint, 3);
  EXPECT_EQ(unseen->searchPoint, 0);
  // The car's hex is in the enemy's sight, yet a rider in a closed transport loses its level all
  // the same.
  EXPECT_EQ(rider->searchPoint, 0);
}

// At a phase start both sides lose the levels of units whose hexes their
// enemies no longer see: the side to move and the other side alike.
TEST_F(Spotting, DecayOnBothSidesAtThePhaseStart) {
  for (int sideToMove : {0, 1}) {
    LoadField(OpenField(24, 6, 3));
    FreshBattle();
    // Set after `FreshBattle` and before `PreparePhase`, whose result must be the same for either
    // side.
    OperationMng::GetInstance()->sideToMove = sideToMove;
    Unit* blueSeen = AddUnit(NewType(kInfantryType), 0, Hex(2, 2));
    // More than three hexes from every red unit, as the unseen red unit is from every blue one, so
    // neither keeps the other in sight.
    Unit* blueUnseen = AddUnit(NewType(kInfantryType), 0, Hex(12, 5));
    Unit* redSeen = AddUnit(NewType(kInfantryType), 1, Hex(4, 2));
    Unit* redUnseen = AddUnit(NewType(kInfantryType), 1, Hex(20, 2));
    Unit* car =
        AddUnit(NewType(kTransportType, 0, 10, 10, 3, kClosedTransportFeature, 1), 1, Hex(3, 3));
    Unit* rider = AddUnit(NewType(kInfantryType), 1, nullptr);
    Board(car, rider);
    LOSMng::GetInstance()->RecomputeSight();
    for (Unit* u : {blueSeen, blueUnseen, redSeen, redUnseen, car, rider}) u->searchPoint = 3;
    UnitMng::GetInstance()->PreparePhase();
    EXPECT_EQ(blueSeen->searchPoint, 3) << sideToMove;
    EXPECT_EQ(blueUnseen->searchPoint, 0) << sideToMove;
    EXPECT_EQ(redSeen->searchPoint, 3) << sideToMove;
    EXPECT_EQ(redUnseen->searchPoint, 0) << sideToMove;
    // The closed car keeps its level while its rider, on the same hex, drops to 0.
    EXPECT_EQ(car->searchPoint, 3) << sideToMove;
    EXPECT_EQ(rider->searchPoint, 0) << sideToMove;
  }
}
