// Fire tests, weapon choice, reaction and return fire, bombardment scatter,
// boarding and unloading, and the removal of a loaded transport.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/topography_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat.h"
#include "combat/combat_mng.h"
#include "combat/hit_chance.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "support/battle_reset.h"
#include "support/headless.h"
#include "ui/window_mng.h"

namespace {

// Columns and rows run from 0 to 20, so a ring of radius 10 around hex (10, 10) still fits on the
// map. The scatter test relies on that.
constexpr int kSize = 21;

// Table-driven tests call SetUp and TearDown by hand for a fresh field per case, on top of the
// calls gtest makes. Both must therefore work when run twice in a row. The weapons and types
// belong to the fixture itself, so pointers to them outlive a manual TearDown.
class UnitActions : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    // A draw left in the script by an earlier case would be handed to the first roll of this one
    // and shift all its results.
    platform::ClearScriptedRand();
    UnitMng::GetInstance()->Reset();
    PlayerMng::GetInstance()->side = 0;
    OperationMng* operation = OperationMng::GetInstance();
    operation->deploying = 0;
    // Side 0 is the mover, and the mover needs move points to attack while the other side does
    // not.
    operation->sideToMove = 0;
    ResetCombats();
    ProgressMng::GetInstance()->mainQueue.clear();
    vhtest::MakeOpenGrid(kSize);
    // A new rifle is made on every SetUp, so a case that changes its range or accuracy does not
    // affect the next one.
    rifle = Weapon(1, 10, 20, 4, 10, 100);
  }
  void TearDown() override {
    platform::ClearScriptedRand();
    // Units hold raw pointers to their hexes, so they are dropped before the grid's chips are
    // reset below.
    UnitMng::GetInstance()->Reset();
    ResetCombats();
    for (auto& chip : MapChipMng::GetInstance()->grid) chip.Reset();
    LOSMng::GetInstance()->Clear();
    OperationMng::GetInstance()->deploying = 1;
    ProgressMng::GetInstance()->mainQueue.clear();
    ProgressMng::GetInstance()->exitRequested = 0;
  }
  // Besides the set-up, tests call this halfway through so that a later size check counts new
  // combats from zero.
  static void ResetCombats() {
    CombatMng* combats = CombatMng::GetInstance();
    combats->immediateCombats.clear();
    combats->bookedCombats.clear();
    combats->attackingUnits.clear();
  }
  // The fixture owns the weapon and hands out a raw pointer, valid until the fixture is destroyed.
  // Arguments go in the order id, damage, penetration, shots, range, accuracy.
  Magic* Weapon(int id, int damage, int penetration, int shots, int range, int accuracy) {
    auto* w = new Magic;
    w->id = id;
    w->damage = damage;
    w->penetration = penetration;
    w->shots = shots;
    w->range = range;
    w->accuracy = accuracy;
    weapons.emplace_back(w);
    return w;
  }
  // Each call makes a separate type, so a test may change one unit's type without touching
  // another's, though two types of the same code share an id (code 17 gives 1170000). The weapons
  // are shared pointers to whatever the caller passed. The three defences differ so that an armour
  // result shows which faces were used.
  CatalogueUnit* Type(int typeCode, Magic* a, Magic* b = nullptr, int capacity = 0) {
    auto* type = new CatalogueUnit;
    type->id = 1000000 + typeCode * 10000;
    type->type = typeCode;
    type->men = 10;
    type->movePoints = 8;
    type->experience = 2;
    type->cost = 100;
    type->weaponA = a;
    type->weaponB = b;
    type->transportCapacity = capacity;
    type->frontDefence = 100;
    type->sideDefence = 60;
    type->rearDefence = 40;
    type->size = 1;
    types.emplace_back(type);
    return type;
  }
  static MapChip* Hex(int x, int y) { return MapChipMng::GetInstance()->GetChip(x, y).Get(); }
  // The on-map list keeps the unit alive, and the raw pointer returned relies on that. The sight
  // counters are not updated here: a test that reads them sets them by hand or calls
  // RecomputeSight. A search point of 3 makes the unit spotted well enough to be fired at from the
  // start.
  Unit* Make(CatalogueUnit* type, int side, int x, int y) {
    sp<Unit> unit(new Unit);
    unit->type = type;
    unit->side = side;
    unit->men = type->men;
    unit->movePoints = type->movePoints;
    unit->searchPoint = 3;
    unit->deployed = 1;
    unit->PlaceOnHex(Hex(x, y));
    UnitMng::GetInstance()->OnMapList(side).push_back(unit);
    return unit.Get();
  }

  Magic* rifle = nullptr;
  std::vector<std::unique_ptr<Magic>> weapons;
  std::vector<std::unique_ptr<CatalogueUnit>> types;
};

// Each case starts from a pair that may fire, three hexes apart on one row, and changes what its
// name says. Range 2 is therefore too short and range 3 just enough.
TEST_F(UnitActions, CanAttackNeedsEveryCondition) {
  struct Case {
    const char* what;
    bool expected;
    // A plain function pointer, so the lambdas in the table cannot capture and must reach shared
    // state through the managers.
    void (*change)(Unit* self, Unit* target);
  };
  const Case cases[] = {
      {"all hold", true, [](Unit*, Unit*) {}},
      {"no first weapon", false, [](Unit* s, Unit*) { s->type->weaponA = nullptr; }},
      {"target unseen", false, [](Unit*, Unit* t) { t->searchPoint = 0.9; }},
      {"hex not visible", false, [](Unit* s, Unit*) { s->hex->visibility.Set(5, 2, false); }},
      {"beyond range", false, [](Unit* s, Unit*) { s->type->weaponA->range = 2; }},
      {"at the longest range", true, [](Unit* s, Unit*) { s->type->weaponA->range = 3; }},
      {"destroyed", false, [](Unit* s, Unit*) { s->alive = 0; }},
      {"mover without points", false, [](Unit* s, Unit*) { s->movePoints = 0; }},
      {"other side without points", true,
       [](Unit* s, Unit*) {
         s->movePoints = 0;
         // With side 1 to move, the attacker of side 0 is the one firing out of turn, and its lack
         // of move points no longer matters.
         OperationMng::GetInstance()->sideToMove = 1;
       }},
      {"fixed weapon facing away", false,
       [](Unit* s, Unit*) {
         // The target lies to the right, at angle 0, so a facing of pi points the weapon directly
         // away from it.
         s->type->features = kFiringArcFeature;
         s->facing = std::numbers::pi;
       }},
      {"fixed weapon facing it", true,
       [](Unit* s, Unit*) {
         s->type->features = kFiringArcFeature;
         s->facing = 0;
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    // The attacker gets a weapon of its own because cases change its range, and the target carries
    // the shared rifle.
    Unit* self = Make(Type(1, Weapon(2, 10, 20, 4, 10, 100)), 0, 2, 2);
    Unit* target = Make(Type(1, rifle), 1, 5, 2);
    c.change(self, target);
    EXPECT_EQ(self->CanAttack(target), c.expected) << c.what;
    TearDown();
  }
  // The loop's last TearDown cleared the field, so it is built again here, and gtest's own
  // TearDown matches this call.
  SetUp();
  Unit* transport = Make(Type(17, rifle, nullptr, 6), 0, 2, 2);
  Unit* passenger = Make(Type(1, rifle), 0, 2, 2);
  Unit* enemy = Make(Type(1, rifle), 1, 4, 2);
  OperationMng::GetInstance()->deploying = 1;
  transport->LoadPassenger(passenger);
  // A passenger can neither fire nor be fired at, while its transport on the same hex remains a
  // target.
  EXPECT_FALSE(passenger->CanAttack(enemy));
  EXPECT_FALSE(enemy->CanAttack(passenger));
  EXPECT_TRUE(enemy->CanAttack(transport));
}

// Range decides first: at distance 4 a B of range 3 loses despite its 9 x 99, and at distance 8 an
// A of range 6 gives way to the feeblest B. Within both ranges, A weighs 4 x 10 = 40 against men,
// so 4 x 11 = 44 takes B and an equal 40 keeps A. Against type 10, with equal shots, penetration
// 21 beats A's 20 and 19 does not, whatever the damage.
TEST_F(UnitActions, WeaponChoice) {
  struct Case {
    const char* what;
    int bRange, bShots, bDamage, bPenetration, targetType, distance;
    bool expectB;
  };
  // Weapon A: 4 shots, damage 10, penetration 20, range 6.
  const Case cases[] = {
      {"beyond B's range", 3, 9, 99, 99, 1, 4, false},
      {"beyond A's range", 9, 1, 1, 1, 1, 8, true},
      {"more shots x damage against men", 6, 4, 11, 1, 1, 3, true},
      {"equal weight keeps A", 6, 4, 10, 20, 1, 3, false},
      {"damage does not count against beasts", 6, 4, 99, 19, 10, 3, false},
      {"penetration counts against beasts", 6, 4, 1, 21, 10, 3, true},
  };
  for (const Case& c : cases) {
    SetUp();
    Magic* a = Weapon(1, 10, 20, 4, 6, 100);
    Magic* b = Weapon(2, c.bDamage, c.bPenetration, c.bShots, c.bRange, 100);
    Unit* self = Make(Type(1, a, b), 0, 2, 2);
    Unit* target = Make(Type(c.targetType, rifle), 1, 2 + c.distance, 2);
    EXPECT_EQ(self->SelectMagic(target), c.expectB ? b : a) << c.what;
    TearDown();
  }
  SetUp();
  Magic* a = Weapon(1, 10, 20, 4, 6, 100);
  Unit* alone = Make(Type(1, a), 0, 2, 2);
  // The target is ten hexes away, beyond the weapon's range of 6, so the choice does not tell
  // whether the shot is possible. CanAttack has to check that.
  EXPECT_EQ(alone->SelectMagic(Make(Type(1, rifle), 1, 12, 2)), a);  // no B: always A
}

TEST_F(UnitActions, HitChanceRangeFactorAndArmour) {
  Magic* w = Weapon(1, 10, 20, 4, 10, 100);
  // Pairs of distance and expected factor for a weapon of range 10 and accuracy 100: it starts at
  // 0.95, falls to one half at the weapon's range and stops at a floor of 0.01.
  const double expected[][2] = {{0, 0.95},   {5, 0.827}, {10, 0.5}, {11, 0.411},
                                {15, 0.144}, {20, 0.01}, {30, 0.01}};
  for (const auto& e : expected) {
    EXPECT_NEAR(GetRangeFactor(w, static_cast<int>(e[0])), e[1], 0.001) << e[0];
  }
  Magic* melee = Weapon(2, 10, 20, 4, 0, 80);
  // A weapon of range 0 takes its accuracy straight as the factor: 80 / 100 = 0.8.
  EXPECT_DOUBLE_EQ(GetRangeFactor(melee, 0), 0.8);
  // Front 100, side 60, rear 40, blend 1.0 (size 1): the target faces
  // `facing`; the attacker stands to its right (angle 0 from it).
  Unit* target = Make(Type(10, rifle), 1, 10, 10);
  Unit* attacker = Make(Type(1, rifle), 0, 14, 10);
  // Pairs of facing in degrees and expected armour. Head on, front and side add up to 100 + 60 =
  // 160; at 45 degrees the sum is scaled by 0.7071 to 113.137. From behind, side and rear give 60
  // + 40 = 100, and at 135 degrees 100 x 0.7071 = 70.711.
  const double armour[][2] = {{0, 160}, {45, 113.137}, {90, 160}, {135, 70.711}, {180, 100}};
  for (const auto& e : armour) {
    target->facing = e[0] * std::numbers::pi / 180;
    EXPECT_NEAR(GetEffectiveArmour(attacker, target), e[1], 0.01) << e[0];
  }
}

TEST_F(UnitActions, ScatterWithScriptedChance) {
  // Experience 2, accuracy 50, distance 10: x = 50 + 10 x failed tries.
  Magic* shell = Weapon(1, 50, 20, 4, 10, 50);
  Unit* gun = Make(Type(6, shell), 0, 0, 0);
  MapChip* target = Hex(10, 10);
  // A try lands when the draw is below x, so 49 against 50 hits the target at once and no hex is
  // picked.
  platform::PushScriptedRand(49);
  EXPECT_EQ(gun->ScatterTarget(shell, target, 10), target);

  // Two failed tries widen the ring to radius 2, which has 12 hexes, so 0 and 11 are its first and
  // last picks.
  for (int pick : {0, 11}) {
    platform::PushScriptedRand(50);  // x 50: fails
    platform::PushScriptedRand(60);  // x 60: fails
    platform::PushScriptedRand(0);   // x 70: lands
    platform::PushScriptedRand(pick);
    MapChip* hit = gun->ScatterTarget(shell, target, 10);
    EXPECT_EQ(GetHexDistance(target, hit), 2) << pick;
    EXPECT_NE(platform::GetRand(9999), pick);  // the pick was the last draw
    platform::ClearScriptedRand();
  }
  // Twelve failed tries: the ring stays at 10.
  for (int i = 0; i < 12; ++i) platform::PushScriptedRand(99);
  // The 0 is below any x and ends the tries, then 3 picks a hex of the ring. The target is the
  // centre of the map, so the whole ring of 10 lies on it.
  platform::PushScriptedRand(0);
  platform::PushScriptedRand(3);
  EXPECT_EQ(GetHexDistance(target, gun->ScatterTarget(shell, target, 10)), 10);
  // x is at most 90 (a veteran's), and a negative x counts as 15: a draw
  // just below x lands, a draw of x fails once.
  CatalogueUnit* veteranType = Type(6, shell);
  // High enough to push x over its cap: a draw of 89 then lands and 90 fails.
  veteranType->experience = 20;
  Unit* veteran = Make(veteranType, 0, 0, 1);
  Magic* blind = Weapon(2, 50, 20, 4, 10, 0);
  const struct {
    Unit* unit;
    Magic* weapon;
    int distance, x;
  } bounds[] = {{veteran, shell, 10, 90}, {gun, blind, 50, 15}};
  // The distance is an argument and not measured from the hexes, so the blind weapon can be tested
  // at 50 on a map of 21 columns.
  for (const auto& b : bounds) {
    platform::PushScriptedRand(b.x - 1);
    EXPECT_EQ(b.unit->ScatterTarget(b.weapon, target, b.distance), target) << b.x;
    // The draw equal to x fails and widens the ring to 1, the first 0 lands, and the second picks
    // a hex next to the target.
    platform::PushScriptedRand(b.x);
    platform::PushScriptedRand(0);
    platform::PushScriptedRand(0);
    EXPECT_EQ(GetHexDistance(target, b.unit->ScatterTarget(b.weapon, target, b.distance)), 1)
        << b.x;
  }
  // A ring wholly off the map leaves the shell on the target: a 5 x 5 map.
  MapChipMng* map = MapChipMng::GetInstance();
  // Hexes outside the small map are emptied as well as cut off by the new column and row counts
  // below, so that no lookup can still find them.
  for (int x = 0; x < kSize; ++x) {
    for (int y = 0; y < kSize; ++y) {
      if (x >= 5 || y >= 5) map->grid[HexIndex(x, y)].Reset();
    }
  }
  map->columns = map->rows = 5;
  for (int i = 0; i < 12; ++i) platform::PushScriptedRand(99);
  // This ends the tries with a ring of 10 around (2, 2), and no hex of a 5 x 5 map is that far
  // away. No pick is scripted, since there is nothing to pick from.
  platform::PushScriptedRand(0);
  EXPECT_EQ(gun->ScatterTarget(shell, Hex(2, 2), 10), Hex(2, 2));
  platform::ClearScriptedRand();
}

// The enemy rifle at distance 2 reacts when GetRand(1499) / 100 < 4 / 2.
TEST_F(UnitActions, ReactionFireNumbersAndArtilleryNeverReacts) {
  // The units stand two hexes apart. By the formula in the next test the draw's upper bound is (2
  // - 2) x 100 + 1499 = 1499.
  Unit* mover = Make(Type(1, rifle), 0, 2, 2);
  Unit* enemy = Make(Type(1, rifle), 1, 4, 2);
  enemy->movePoints = 0;  // move-point ratio 0: s = shots / 2
  // 199 / 100 stays below 4 / 2 = 2, so the enemy fires. The 200 drawn later reaches 2 and does
  // not.
  platform::PushScriptedRand(199);
  enemy->TryInterruptFire(mover);
  ASSERT_EQ(CombatMng::GetInstance()->immediateCombats.size(), 1u);
  const sp<Combat>& shot = CombatMng::GetInstance()->immediateCombats.front();
  EXPECT_EQ(shot->kind, 0);
  EXPECT_EQ(shot->attacker, enemy);
  EXPECT_EQ(shot->target, mover);
  platform::PushScriptedRand(200);
  enemy->TryInterruptFire(mover);
  EXPECT_EQ(CombatMng::GetInstance()->immediateCombats.size(), 1u);
  platform::ClearScriptedRand();

  // The mover has a type of its own, so the flag makes artillery of the enemy alone.
  enemy->type->typeFlags = kArtilleryFlag;
  platform::PushScriptedRand(0);
  enemy->TryInterruptFire(mover);
  EXPECT_EQ(CombatMng::GetInstance()->immediateCombats.size(), 1u);
  EXPECT_EQ(platform::GetRand(9999), 0);  // nothing was drawn
}

// A unit reacts out to its reaction distance and no further (unless alerted),
// not at all once pinned, and the reaction draw counts the distance double
// past the weapon's reach.
TEST_F(UnitActions, ReactionReachAndTheDrawPastTheWeaponsReach) {
  // drawMax is the upper bound passed to the random draw, which shows the reaction formula without
  // depending on a roll. Suppression comes last with a default so that most rows can leave it out.
  struct Case {
    const char* what;
    int distance;
    double reactionDistance;
    bool alerted;
    int drawMax;  // -1: no draw
    double suppression = 0;
  };
  // Experience 2, no entrenchment: n = (d + 8 x level - 2) x 100 + 1499.
  const Case cases[] = {
      {"at the reaction distance", 4, 4.0, false, 1699},
      {"one hex past it", 5, 4.0, false, -1},
      {"past it but alerted", 5, 4.0, true, 1799},
      {"at the weapon's reach", 10, 30.0, false, 2299},
      {"one hex past the reach: doubled", 11, 30.0, false, 3499},
      {"suppressed just below 60", 4, 30.0, false, 3299, 59.9},
      {"pinned at 60", 4, 30.0, false, -1, 60.0},
  };
  // Static because the hook below is a plain function pointer and its lambda cannot capture a
  // local. At distance 4 the bound is (4 - 2) x 100 + 1499 = 1699. At 11, past the reach of 10, it
  // is (22 - 2) x 100 + 1499 = 3499. Suppression 59.9 counts as level 2: (4 + 16 - 2) x 100 + 1499
  // = 3299.
  static int drawnMax;
  for (const Case& c : cases) {
    SetUp();
    Unit* mover = Make(Type(1, rifle), 0, 2, 2);
    Unit* enemy = Make(Type(1, rifle), 1, 2 + c.distance, 2);
    rifle->range = 20;  // fires out to 20, reaches 20 x 50 / 100 = 10
    rifle->accuracy = 50;
    enemy->reactionDistance = c.reactionDistance;
    enemy->alerted = c.alerted ? 1 : 0;
    enemy->suppression = c.suppression;
    ASSERT_EQ(GetHexDistance(mover->hex, enemy->hex), c.distance);
    // Reset for each case, so that -1 afterwards means the enemy never came to a draw.
    drawnMax = -1;
    platform::SetRandHook([](int max) {
      drawnMax = max;
      return max;  // never below the shots: nothing booked
    });
    enemy->TryInterruptFire(mover);
    // The hook is global and TearDown does not remove it by name, so it is taken off here before
    // the next case runs.
    platform::SetRandHook(nullptr);
    EXPECT_EQ(drawnMax, c.drawMax) << c.what;
    TearDown();
  }
}

TEST_F(UnitActions, ReturnFireChoice) {
  Unit* answering = Make(Type(1, rifle), 1, 2, 2);
  Unit* first = Make(Type(1, rifle), 0, 4, 2);
  Unit* second = Make(Type(1, rifle), 0, 2, 4);
  // Choosing a target writes the scores into the entries, so each round gets a fresh list that
  // starts at 0.
  auto entries = [&]() {
    std::list<sp<AttackingUnit>> list;
    for (Unit* u : {first, second}) list.push_back(sp<AttackingUnit>(new AttackingUnit{u, 0}));
    return list;
  };
  // Same distance and type: equal scores keep the first candidate.
  for (int i = 0; i < 2; ++i) {
    platform::PushScriptedRand(5);  // spot factor 100
    platform::PushScriptedRand(7);
  }
  std::list<sp<AttackingUnit>> list = entries();
  answering->ChooseCounterTarget(list);
  ASSERT_EQ(CombatMng::GetInstance()->bookedCombats.size(), 1u);
  EXPECT_EQ(CombatMng::GetInstance()->bookedCombats.front()->target, first);
  EXPECT_EQ(CombatMng::GetInstance()->bookedCombats.front()->kind, 2);
  // 0.1 + 10 (reacts to infantry) + 4 x 10 / 10 + 100 / 10, x 1.0, + 7.
  EXPECT_DOUBLE_EQ(list.front()->score, 0.1 + 10 + 4 + 10 + 7);
  // A later, strictly higher score wins.
  ResetCombats();
  platform::PushScriptedRand(5);
  platform::PushScriptedRand(7);
  platform::PushScriptedRand(5);
  // The second candidate now scores 24.1 + 8 = 32.1 against 24.1 + 7 = 31.1 for the first.
  platform::PushScriptedRand(8);
  list = entries();
  answering->ChooseCounterTarget(list);
  EXPECT_EQ(CombatMng::GetInstance()->bookedCombats.front()->target, second);
  // Candidates it cannot fire at: scores 0, nothing booked.
  ResetCombats();
  // A search point of 0 leaves both attackers unseen, which CanAttack refuses.
  first->searchPoint = 0;
  second->searchPoint = 0;
  list = entries();
  answering->ChooseCounterTarget(list);
  EXPECT_TRUE(CombatMng::GetInstance()->bookedCombats.empty());
  for (const sp<AttackingUnit>& e : list) EXPECT_EQ(e->score, 0);
}

TEST_F(UnitActions, BoardingAndUnloading) {
  ReplayMng* replay = ReplayMng::GetInstance();
  replay->recordEvents.clear();
  // The sequence key belongs to a shared manager and SetUp does not reset it, so the test compares
  // against its value at the start.
  const int key = replay->sequenceKey;
  Unit* transport = Make(Type(17, rifle, nullptr, 6), 0, 2, 2);
  Unit* passenger = Make(Type(1, rifle), 0, 2, 2);
  Unit* enemy = Make(Type(1, rifle), 1, 4, 2);
  // With no move points the enemy's reaction strength is 4 / 2 = 2, as in the reaction test, and a
  // draw of 0 is sure to fire.
  enemy->movePoints = 0;
  transport->facing = 1.25;
  // Differs from the 3 that Make gives, so the check after unloading proves that the passenger
  // took over the transport's value.
  transport->searchPoint = 2;
  passenger->entrenchment = 3;
  // The transport's hex sees only (3, 3): its sight counter shows the
  // passenger's sight leaving and coming back.
  Hex(2, 2)->visibility.Clear();
  Hex(2, 2)->visibility.Set(3, 3, true);
  // One count for each of the two units on the hex. Boarding must bring it down to 1 and unloading
  // back up to 2.
  LOSMng::GetInstance()->sightCounts[0][HexIndex(3, 3)] = 2;

  platform::PushScriptedRand(0);  // the enemy reacts to the boarding
  transport->LoadPassenger(passenger);
  EXPECT_EQ(transport->link, passenger);
  EXPECT_EQ(passenger->link, transport);
  EXPECT_TRUE(passenger->IsPassenger());
  EXPECT_EQ(passenger->entrenchment, 0);
  EXPECT_EQ(passenger->entrenchmentStarted, 0);
  EXPECT_EQ(Hex(2, 2)->units, std::list<Unit*>{transport});
  EXPECT_EQ(LOSMng::GetInstance()->sightCounts[0][HexIndex(3, 3)], 1);
  ASSERT_EQ(CombatMng::GetInstance()->immediateCombats.size(), 1u);
  // The shot goes at the transport, since the unit now aboard cannot be a target.
  EXPECT_EQ(CombatMng::GetInstance()->immediateCombats.front()->target, transport);
  EXPECT_EQ(replay->sequenceKey, key + 1);
  ASSERT_EQ(replay->recordEvents.count(key + 1), 1u);
  const sp<Effect>& boarded = replay->recordEvents.find(key + 1)->second;
  EXPECT_EQ(boarded->typeId, 44);
  EXPECT_EQ(boarded->flag, 1);
  EXPECT_EQ(boarded->unit, passenger);

  // Clears the shot drawn by the boarding, so the single combat found later comes from the
  // unloading.
  ResetCombats();
  // Set to 0 so that the 2 expected afterwards can come from the unloading alone.
  transport->setUpCountdown = 0;
  platform::PushScriptedRand(0);
  transport->UnloadPassenger();
  EXPECT_EQ(transport->link, nullptr);
  EXPECT_EQ(passenger->link, nullptr);
  EXPECT_EQ(passenger->hex, Hex(2, 2));
  EXPECT_EQ(Hex(2, 2)->units, (std::list<Unit*>{transport, passenger}));
  EXPECT_EQ(passenger->endFlag, 1);
  EXPECT_EQ(passenger->setUpCountdown, 2);
  EXPECT_EQ(transport->setUpCountdown, 2);
  EXPECT_DOUBLE_EQ(passenger->facing, 1.25);
  EXPECT_EQ(passenger->searchPoint, 2);
  EXPECT_EQ(LOSMng::GetInstance()->sightCounts[0][HexIndex(3, 3)], 2);
  EXPECT_EQ(CombatMng::GetInstance()->immediateCombats.size(), 1u);
  // Boarding and unloading each record one event under the next key, and the flag tells them
  // apart: 1 for boarding, 0 for unloading.
  ASSERT_EQ(replay->recordEvents.count(key + 2), 1u);
  EXPECT_EQ(replay->recordEvents.find(key + 2)->second->flag, 0);
  replay->recordEvents.clear();
}

// In the deployment a passenger may board from another hex and the
// transport may be placed elsewhere while carrying it: after every step the
// sight counters equal a recount, and the hidden list follows them.
TEST_F(UnitActions, DeploymentBoardingKeepsSightEqualToARecount) {
  OperationMng::GetInstance()->deploying = 1;
  // Each hex used sees itself and one mark of its own.
  const int places[][4] = {{2, 2, 3, 3}, {6, 6, 7, 7}, {10, 10, 11, 11}};
  for (const auto& p : places) {
    Hex(p[0], p[1])->visibility.Clear();
    Hex(p[0], p[1])->visibility.Set(p[0], p[1], true);
    Hex(p[0], p[1])->visibility.Set(p[2], p[3], true);
  }
  Unit* transport = Make(Type(17, rifle, nullptr, 6), 0, 2, 2);
  Unit* passenger = Make(Type(1, rifle), 0, 6, 6);
  LOSMng* los = LOSMng::GetInstance();
  los->RecomputeSight();
  // The counters and the hidden list must be copied before RecomputeSight, which overwrites them.
  // Comparing afterwards would match the recount with itself. The recount also gives the next step
  // a correct starting point.
  auto expectRecount = [&](const char* step) {
    std::vector<int> now(los->sightCounts[0], los->sightCounts[0] + kSightHexes);
    const size_t hidden = los->GetHiddenHexes().size();
    los->RecomputeSight();
    EXPECT_EQ(now, std::vector<int>(los->sightCounts[0], los->sightCounts[0] + kSightHexes))
        << step;
    EXPECT_EQ(hidden, los->GetHiddenHexes().size()) << step;
  };
  transport->LoadPassenger(passenger);
  // The passenger was the sole unit whose hex sees (7, 7), so its count drops to 0 when it leaves
  // (6, 6).
  EXPECT_EQ(los->GetSightCount(0, HexIndex(7, 7)), 0);
  expectRecount("boarded");
  // PlaceOnHex leaves the sight counters alone, so MoveSight has to be called with it, and with
  // the hex the unit is leaving.
  los->MoveSight(transport, Hex(2, 2), Hex(10, 10));
  transport->PlaceOnHex(Hex(10, 10));
  expectRecount("transport placed elsewhere");
  transport->UnloadPassenger();
  EXPECT_EQ(passenger->hex, Hex(10, 10));
  // Both units now look out from (10, 10), so its mark is counted twice.
  EXPECT_EQ(los->GetSightCount(0, HexIndex(11, 11)), 2);
  expectRecount("unloaded");
  EXPECT_TRUE(CombatMng::GetInstance()->immediateCombats.empty());
}

TEST_F(UnitActions, DestroyedTransportUnloadsWithoutReactionFire) {
  Unit* transport = Make(Type(17, rifle, nullptr, 6), 0, 2, 2);
  Unit* passenger = Make(Type(1, rifle), 0, 2, 2);
  Unit* enemy = Make(Type(1, rifle), 1, 4, 2);
  enemy->movePoints = 0;
  // Loading counts as a deployment step here, so that the enemy two hexes away does not react to
  // the boarding and leave a combat behind. The flag goes back to 0 because the removal must be
  // tested in battle.
  OperationMng::GetInstance()->deploying = 1;
  transport->LoadPassenger(passenger);
  OperationMng::GetInstance()->deploying = 0;
  // The transport had an attack booked.
  CombatMng* combats = CombatMng::GetInstance();
  // The transport is entered as an attacker in both lists and flagged as attacking. Its removal
  // has to undo all three, or a destroyed unit would still be due to fire.
  sp<Combat> booked(new Combat);
  booked->attacker = transport;
  combats->bookedCombats.push_back(booked);
  combats->attackingUnits.push_back(sp<AttackingUnit>(new AttackingUnit{transport, 0}));
  transport->attackingFlag = 1;

  platform::PushScriptedRand(0);  // would make the enemy fire
  UnitMng* units = UnitMng::GetInstance();
  units->RemoveDestroyedUnit(transport);
  EXPECT_TRUE(combats->immediateCombats.empty());
  EXPECT_EQ(platform::GetRand(9999), 0);  // not drawn
  EXPECT_TRUE(combats->bookedCombats.empty());
  EXPECT_TRUE(combats->attackingUnits.empty());
  EXPECT_EQ(transport->attackingFlag, 0);
  EXPECT_EQ(transport->alive, 0);
  EXPECT_EQ(transport->hex, nullptr);
  EXPECT_EQ(passenger->link, nullptr);
  EXPECT_EQ(passenger->hex, Hex(2, 2));
  EXPECT_EQ(Hex(2, 2)->units, std::list<Unit*>{passenger});
  // The transport moves from the on-map list to the destroyed list, while the passenger survives
  // and stays on the map.
  EXPECT_EQ(units->blueDestroyed.size(), 1u);
  EXPECT_EQ(units->blueOnMap.size(), 1u);
  EXPECT_EQ(units->blueOnMap.front().Get(), passenger);
}

TEST_F(UnitActions, DataSheetOnlyForOwnOrIdentifiedUnits) {
  struct Case {
    int side, typeCode;
    double spot;
    bool opens;
  };
  // An own unit opens even at 0. An enemy of type 1 needs a search point of 3, while type 10
  // already opens at 2.
  const Case cases[] = {
      {0, 1, 0, true}, {1, 1, 2, false}, {1, 1, 3, true}, {1, 10, 2, true}, {1, 10, 1, false}};
  for (const Case& c : cases) {
    // Requests pile up in the shared queue, so it is emptied before each case to make the size 0
    // or 1.
    ProgressMng::GetInstance()->mainQueue.clear();
    Unit* unit = Make(Type(c.typeCode, rifle), c.side, 3, 3);
    unit->searchPoint = c.spot;
    unit->OpenUnitDataWindow();
    auto& queue = ProgressMng::GetInstance()->mainQueue;
    ASSERT_EQ(queue.size(), c.opens ? 1u : 0u) << c.side << " " << c.typeCode << " " << c.spot;
    if (c.opens) {
      EXPECT_EQ(queue.front()->typeId, 3);
      EXPECT_EQ(queue.front()->param, unit->type->id);
    }
  }
}

}  // namespace

namespace {

TEST_F(UnitActions, EndActionFinishesAndDeselects) {
  Unit* unit = Make(Type(2, rifle), 0, 3, 3);
  unit->entrenchment = 2;
  unit->entrenchmentStarted = 1;
  // Selected by hand so that the check for null shows that EndAction gave up the selection.
  WindowMng::GetInstance()->selectedUnit = unit;
  unit->EndAction();
  EXPECT_EQ(unit->endFlag, 1);
  EXPECT_EQ(unit->entrenchment, 0);
  EXPECT_EQ(unit->entrenchmentStarted, 0);
  EXPECT_EQ(WindowMng::GetInstance()->selectedUnit, nullptr);
  OperationMng::GetInstance()->deploying = 1;
  Unit* placed = Make(Type(2, rifle), 0, 4, 3);
  placed->EndAction();
  EXPECT_EQ(placed->endFlag, 0);  // the deployment never finishes a unit
}

}  // namespace
