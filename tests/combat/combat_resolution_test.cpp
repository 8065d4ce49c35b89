// Shot resolution with every draw pinned: splash, hits on spotted and
// unspotted units, beast plates, and the hit chance's tables and clamp.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ai/unit_ai.h"
#include "combat/battlefield_effects.h"
#include "combat/combat_effect.h"
#include "combat/combat_fixture.h"
#include "combat/combat_graph_objects.h"
#include "combat/hit_chance.h"
#include "combat/log.h"
#include "flow/game_mode.h"

namespace {

using vhtest::ScriptedChance;

class CombatResolution : public vhtest::CombatField {
 protected:
  void SetUp() override {
    CombatField::SetUp();
    record.magic = nullptr;
  }
  // The suppression queued for a unit, summed.
  static double QueuedSuppression(const Unit* unit) {
    double sum = 0;
    for (const sp<Effect>& effect : ProgressMng::GetInstance()->deferredQueue) {
      if (effect->typeId == 39 && effect->unit == unit) sum += effect->value;
    }
    return sum;
  }
  Effect record;
  CombatMng* combats = CombatMng::GetInstance();
};

TEST_F(CombatResolution, HeavyWeaponsSplashTheSixHexesAround) {
  for (int damage : {45, 46}) {
    vhtest::ResetBattle();
    SetUp();
    Magic* gun = Weapon(damage, 20, 1, 10, 100);
    Unit* a = Make(Type(1, gun), 0, 5, 10);
    Unit* t = Make(Type(1, gun), 1, 10, 10);
    std::vector<MapChip*> around;
    MapChipMng::GetInstance()->GetNeighbours(t->hex, &around);
    ASSERT_EQ(around.size(), 6u);
    Unit* beside = Make(Type(1, gun), 1, static_cast<int>(around[0]->column),
                        static_cast<int>(around[0]->row));
    ScriptedChance chance;
    if (damage == 46) {
      // The first neighbour's unit rolls (times 100: not the aimed unit) and
      // takes splash only; its suppression draws nothing more.
      chance.Then(9999, 0).Then(9999, 9999).Then(20, 10).Then(20, 10);
      for (int i = 1; i < 6; ++i) chance.Then(20, 10).Then(20, 10);
    }
    // The aimed unit: one roll, a plain miss, the suppression draw, the
    // miss picture's place.
    chance.Then(9999, 9999).Then(9999, 9999).Then(20, 13).Then(20, 4);
    combats->ResolveShots(a, t, gun, 1, t->hex, &record, 0, 0.5, 0.2, 1.0);
    EXPECT_EQ(chance.Left(), 0u) << damage;
    const size_t pictures = damage == 46 ? 7u : 1u;
    EXPECT_EQ(record.resultSets.size(), pictures) << damage;
    EXPECT_EQ(combats->graphObjects.size(), pictures) << damage;
    EXPECT_NEAR(QueuedSuppression(beside), damage == 46 ? 0.3 : 0.0, 1e-9) << damage;
    EXPECT_NEAR(QueuedSuppression(t), 0.3 * damage, 1e-9) << damage;
    const CombatResultSet& last = *record.resultSets.back();
    EXPECT_EQ(last.picture, 135);
    EXPECT_EQ(last.sound, 2);
    EXPECT_DOUBLE_EQ(last.x, HexElementX(t->hex) + 3);
    EXPECT_DOUBLE_EQ(last.y, HexElementY(t->hex) - 6);
    record.resultSets.clear();
  }
}

TEST_F(CombatResolution, AHitOnAnUnspottedUnitShowsTheMissPicture) {
  Magic* rifle = Weapon(10, 20, 1, 10, 100);
  for (int spot : {0, 1}) {
    vhtest::ResetBattle();
    SetUp();
    Unit* a = Make(Type(1, rifle), 0, 5, 10);
    Unit* t = Make(Type(1, rifle), 1, 8, 10);
    t->searchPoint = spot;
    ScriptedChance chance;
    chance.Then(9999, 0).Then(9999, 9999);  // a hit, then no casualty from suppression
    if (spot == 0) chance.Then(20, 10).Then(20, 10);
    combats->ResolveShots(a, t, rifle, 1, t->hex, &record, 0, 0.5, 0.2, 1.0);
    EXPECT_EQ(chance.Left(), 0u);
    ASSERT_EQ(record.resultSets.size(), 1u);
    EXPECT_EQ(record.resultSets.front()->picture, spot == 0 ? 135 : 50) << spot;
    EXPECT_NEAR(t->pendingLoss, 0.1, 1e-12) << spot;  // one man of ten, either way
    // Suppression: 10 for the hit, plus the damage.
    EXPECT_NEAR(QueuedSuppression(t), 20.0, 1e-9) << spot;
    record.resultSets.clear();
  }
}

// The aimed unit rolls plainly; another unit of its hex rolls a hundred
// times higher, so a roll of 0.004 hits it (threshold 0.5) and 0.006 not.
TEST_F(CombatResolution, OthersOnTheAimedHexAreHitOneTimeInAHundred) {
  Magic* rifle = Weapon(10, 20, 1, 10, 100);
  for (int roll : {40, 60}) {
    vhtest::ResetBattle();
    SetUp();
    Unit* a = Make(Type(1, rifle), 0, 5, 10);
    Unit* aimed = Make(Type(1, rifle), 1, 8, 10);
    Unit* other = Make(Type(1, rifle), 1, 8, 10);
    ScriptedChance chance;
    // The hex's list is walked from its last unit: the other one first.
    chance.Then(9999, roll).Then(9999, 9999);
    chance.Then(9999, 9999).Then(9999, 9999);  // the aimed unit misses
    if (roll == 60) chance.Then(20, 10).Then(20, 10);
    combats->ResolveShots(a, aimed, rifle, 1, aimed->hex, &record, 0, 0.5, 0.2, 1.0);
    EXPECT_EQ(chance.Left(), 0u) << roll;
    EXPECT_NEAR(other->pendingLoss, roll == 40 ? 0.1 : 0.0, 1e-12) << roll;
    EXPECT_EQ(aimed->pendingLoss, 0.0) << roll;
    record.resultSets.clear();
  }
}

// A soft unit is hit when the roll is below Z x chance x factor, nearly missed
// (the whole damage as suppression) below Z x near chance x factor, else
// takes 0.3 of the damage: here 0.2 and 0.5.
TEST_F(CombatResolution, ASoftUnitIsHitAndNearlyMissedBelowItsThresholds) {
  struct Case {
    int roll;
    double loss, suppression;
  } cases[] = {{1999, 0.1, 20}, {2000, 0, 10}, {4999, 0, 10}, {5000, 0, 3}};
  Magic* rifle = Weapon(10, 20, 1, 10, 100);
  for (const Case& c : cases) {
    vhtest::ResetBattle();
    SetUp();
    Unit* a = Make(Type(1, rifle), 0, 5, 10);
    Unit* t = Make(Type(1, rifle), 1, 8, 10);
    ScriptedChance chance;
    chance.Then(9999, c.roll).Then(9999, 9999);
    if (c.loss == 0) chance.Then(20, 10).Then(20, 10);  // the miss picture
    combats->ResolveShots(a, t, rifle, 1, t->hex, &record, 0, 0.2, 0.5, 1.0);
    EXPECT_EQ(chance.Left(), 0u) << c.roll;
    EXPECT_NEAR(t->pendingLoss, c.loss, 1e-12) << c.roll;
    EXPECT_NEAR(QueuedSuppression(t), c.suppression, 1e-9) << c.roll;
    record.resultSets.clear();
  }
}

TEST_F(CombatResolution, BeastPlatesFromBehindAndCoincidentImpactPoints) {
  struct Case {
    const char* what;
    int attackerColumn;  // 10: the same hex as the beast
    int critical;        // the critical draw (below 10.95 doubles the penetration)
    int picture;
    int extra = 99;  // the extra-loss draw of a level-4 weapon: below 16 adds it
  };
  const Case cases[] = {
      {"from behind, not pierced", 5, 99, 51},
      {"from behind, pierced by a critical hit", 5, 0, 52},
      {"same hex, points redrawn", 10, 99, 51},
      {"not pierced, extra loss", 5, 99, 51, 15},
      {"not pierced, no extra loss", 5, 99, 51, 16},
  };
  for (const Case& c : cases) {
    vhtest::ResetBattle();
    SetUp();
    Magic* lance = Weapon(10, 30, 3, 10, 100);
    Unit* a = Make(Type(1, lance), 0, c.attackerColumn, 10);
    Unit* beast = Make(Type(10, lance), 1, 10, 10);
    beast->facing = 0;  // facing east, away from the attacker
    ScriptedChance chance;
    chance.Then(9999, 2000);   // r 0.2 against K 0.657: margin -0.457
    chance.Repeat(4, 30, 15);  // impact points without jitter
    if (c.attackerColumn == 10) chance.Then(30, 10).Repeat(3, 30, 15);  // redrawn apart
    chance.Then(9999, 0);  // the plate share (1 from behind) beats it
    chance.Then(30, 15);   // penetration x 1.0
    chance.Then(99, c.critical);
    if (c.critical != 0) chance.Then(99, c.extra);
    chance.Then(9999, 9999);  // suppression
    combats->ResolveShots(a, beast, lance, 3, beast->hex, &record, 0, 0.3, 0.0, 1.0);
    EXPECT_EQ(chance.Left(), 0u) << c.what;
    ASSERT_EQ(record.resultSets.size(), 1u) << c.what;
    const CombatResultSet& set = *record.resultSets.front();
    EXPECT_EQ(set.picture, c.picture) << c.what;
    const int d = GetHexDistance(a->hex, beast->hex);
    const double pen = 30 * std::pow(0.975, d) * (1 + 0.457 / 6);
    if (c.picture == 52) {
      EXPECT_EQ(set.sound, 6);
      EXPECT_EQ(set.destroyedUnits.size(), 1u);
      EXPECT_NEAR(QueuedSuppression(beast), 99.99, 1e-9);
    } else {
      EXPECT_EQ(set.sound, 5) << c.what;
      // Rear plate at its full 40: a tenth of the ratio as loss; an extra
      // loss adds 2 x level / 100 and 10 of suppression.
      const bool extra = c.extra < 16;
      EXPECT_NEAR(beast->pendingLoss, pen / 40 / 10 + (extra ? 0.08 : 0), 1e-3) << c.what;
      EXPECT_NEAR(QueuedSuppression(beast), pen / 4 + (extra ? 10 : 0), 1e-3) << c.what;
    }
    record.resultSets.clear();
  }
}

// A miss deals 0.3 x damage x f of suppression, f being the move-point ratio
// that scales the fire: the firer's for an attack, the answered unit's for
// return fire; a direct attack off its side's turn is scaled by its near
// chance instead.
TEST_F(CombatResolution, TheRatioOfTheUnitThatMovedScalesTheFire) {
  struct Case {
    const char* what;
    int kind;        // 1 attack, 2 return fire, 3 direct attack
    int sideToMove;  // the firer is side 0
    double f;
  };
  const Case cases[] = {
      {"attack: the firer's ratio", 1, 0, 0.5},
      {"return fire: the answered unit's ratio", 2, 1, 0.75},
      {"direct attack on its turn: the firer's ratio", 3, 0, 0.5},
      {"direct attack off its turn: its near chance", 3, 1, 0.01},
  };
  for (const Case& c : cases) {
    vhtest::ResetBattle();
    SetUp();
    OperationMng::GetInstance()->sideToMove = c.sideToMove;
    Magic* gun = Weapon(20, 20, 1, 10, 100);
    Unit* firer = Make(Type(1, gun), 0, 5, 10);
    Unit* fired = Make(Type(1, gun), 1, 8, 10);
    firer->movePoints = 4;  // of 8
    fired->movePoints = 6;
    sp<CombatEffect> effect;
    if (c.kind == 1) effect.Reset(new ActiveCombatEffect);
    if (c.kind == 2) effect.Reset(new CounterCombatEffect);
    if (c.kind == 3) {
      effect.Reset(new DirectAttackCombatEffect);
      effect->InitForHex(firer, gun, fired->hex);
    } else {
      effect->Init(firer, fired, gun);
    }
    effect->record.Reset(new Effect);
    ScriptedChance chance;
    // A plain miss, no casualty from suppression, the miss picture's place.
    chance.Then(9999, 9999).Then(9999, 9999).Then(20, 10).Then(20, 10);
    effect->Resolve();
    EXPECT_EQ(chance.Left(), 0u) << c.what;
    EXPECT_NEAR(QueuedSuppression(fired), 0.3 * 20 * c.f, 1e-9) << c.what;
  }
}

// Reaction fire at a computer unit warns its orders, and only then: a unit
// of side 1 with orders, in a game against the computer.
TEST_F(CombatResolution, ReactionFireWarnsOnlyAComputerUnitsOrders) {
  struct Case {
    const char* what;
    int targetSide;
    bool computerGame;
    bool warned;
  };
  const Case cases[] = {
      {"computer unit", 1, true, true},
      {"play by mail", 1, false, false},
      {"side 0 with orders", 0, true, false},
  };
  GameSettingMng* settings = GameSettingMng::GetInstance();
  const sp<GameMode> saved = settings->gameMode;
  for (const Case& c : cases) {
    vhtest::ResetBattle();
    SetUp();
    settings->gameMode = c.computerGame ? sp<GameMode>(new StoryMode) : sp<GameMode>(new PBEMMode);
    Magic* gun = Weapon(20, 20, 1, 10, 100);
    Unit* guard = Make(Type(1, gun), 1 - c.targetSide, 5, 10);
    Unit* mover = Make(Type(1, gun), c.targetSide, 8, 10);
    mover->ai.Reset(new UnitAI);
    InterruptCombatEffect effect;
    effect.Init(guard, mover, gun);
    effect.record.Reset(new Effect);
    ScriptedChance chance;
    chance.Then(9999, 9999).Then(9999, 9999).Then(20, 10).Then(20, 10);
    effect.Resolve();
    ASSERT_GT(GetHitChance(guard, mover, gun, nullptr), 0.04);  // a chance that warns
    EXPECT_EQ(mover->ai->threatened, c.warned ? 1 : 0) << c.what;
  }
  settings->gameMode = saved;
}

// A beast that is missed takes 0.6 of the damage in suppression below 10, 0.3
// from 10 on; a near miss the whole damage, halved from 10 on; divided by 1 +
// its defences' average tenth (200 / 3 / 10: 6).
TEST_F(CombatResolution, ABeastMissedTakesLessSuppressionFromTen) {
  struct Case {
    double suppression;
    double nearChance;
    double expected;
  };
  const Case cases[] = {
      {9.99, 0.0, 40 * 0.6 / 7},
      {10.0, 0.0, 40 * 0.3 / 7},
      {9.99, 0.9, 40.0 / 7},
      {10.0, 0.9, 20.0 / 7},
  };
  for (const Case& c : cases) {
    vhtest::ResetBattle();
    SetUp();
    Magic* gun = Weapon(40, 20, 1, 10, 100);  // no splash
    Unit* a = Make(Type(1, gun), 0, 5, 10);
    Unit* beast = Make(Type(10, gun), 1, 8, 10);
    beast->suppression = c.suppression;
    ScriptedChance chance;
    // r 0.9999 against K 0.3: a miss by 0.6999, near when 0.9 beats that.
    chance.Then(9999, 9999).Then(9999, 9999).Then(20, 10).Then(20, 10);
    combats->ResolveShots(a, beast, gun, 1, beast->hex, &record, 0, 0.3, c.nearChance, 1.0);
    EXPECT_EQ(chance.Left(), 0u);
    EXPECT_NEAR(QueuedSuppression(beast), c.expected, 1e-9)
        << c.suppression << " near " << c.nearChance;
    record.resultSets.clear();
  }
}

// The lines of a hit tell of a unit only what the player knows: its name by
// spot level, its loss only once identified (or when it is the player's own).
TEST_F(CombatResolution, TheLogTellsOfAHitOnlyWhatThePlayerKnows) {
  struct Case {
    const char* what;
    int side;  // the player is side 0
    int spot;
    bool aimed;
    double lossRate;
    std::vector<std::string> lines;
    int roll = 0;  // 0 hits; 9999 misses
  };
  const Case cases[] = {
      {"identified, aimed", 1, 3, true, 0, {"10％の損害を与えました"}},
      {"not identified, aimed", 1, 2, true, 0, {"損害を与えました"}},
      {"unseen, aimed", 1, 0, true, 0, {}},
      {"not identified, under a direct attack", 1, 2, false, 0, {"歩兵？に損害を与えました"}},
      {"seen as a class, annihilated",
       1,
       1,
       false,
       0.95,
       {"歩兵タイプ？は壊滅しました", "歩兵タイプ？に損害を与えました"}},
      {"the player's own, unseen", 0, 0, true, 0, {"10％の損害を与えました"}},
      {"identified, missed", 1, 3, true, 0, {}, 9999},
  };
  Magic* rifle = Weapon(10, 20, 1, 10, 100);
  for (const Case& c : cases) {
    vhtest::ResetBattle();
    SetUp();
    Unit* a = Make(Type(1, rifle), 1 - c.side, 5, 10);
    Unit* u = Make(Type(1, rifle), c.side, 8, 10);
    u->searchPoint = c.spot;
    u->lossRate = c.lossRate;
    ScriptedChance chance;
    chance.Then(9999, c.roll).Then(9999, 9999);  // no casualty from suppression
    if (c.spot == 0 || c.roll != 0) chance.Then(20, 10).Then(20, 10);  // shown as a miss
    combats->ResolveShots(a, c.aimed ? u : nullptr, rifle, 1, u->hex, &record, 0, 0.5, 0.2, 1.0);
    EXPECT_EQ(chance.Left(), 0u) << c.what;
    std::vector<std::string> lines;
    for (const sp<LogList>& line : record.logLines) {
      std::string text;
      for (const sp<Log>& piece : line->pieces) text += piece->text;
      lines.push_back(text);
    }
    EXPECT_EQ(lines, c.lines) << c.what;
    record.logLines.clear();
    record.resultSets.clear();
  }
}

// ---------------------------------------------------------------------------
// Hit chance and armour

TEST_F(CombatResolution, RangeFactorBelowOneHexFallsWithDistance) {
  Magic* dagger = Weapon(10, 20, 1, 0, 80);  // g = 0
  Magic* sling = Weapon(10, 20, 1, 1, 50);   // g = 0.5
  for (int d : {0, 1, 3}) {
    EXPECT_DOUBLE_EQ(GetRangeFactor(dagger, d), 0.8 / (d + 1)) << d;
    EXPECT_DOUBLE_EQ(GetRangeFactor(sling, d), 0.5 / (d + 1)) << d;
  }
  // At g = 1 the triangular sums hold again.
  Magic* spear = Weapon(10, 20, 1, 1, 100);
  EXPECT_NEAR(GetRangeFactor(spear, 0), 0.95, 1e-12);
  EXPECT_DOUBLE_EQ(GetRangeFactor(spear, 1), 0.5);
  // Range 10 at accuracy 50 (g = 5): the triangular fall to 0.01 at 10.
  Magic* bow = Weapon(10, 20, 1, 10, 50);
  EXPECT_DOUBLE_EQ(GetRangeFactor(bow, 5), 0.5);
  EXPECT_NEAR(GetRangeFactor(bow, 0), 0.95, 1e-12);
  EXPECT_NEAR(GetRangeFactor(bow, 10), 0.01, 1e-12);
}

TEST_F(CombatResolution, ArmourJumpsFromSideBlendToRearBlendAtTheQuarterTurn) {
  Magic* rifle = Weapon(10, 20, 1, 10, 100);
  Unit* beast = Make(Type(10, rifle, 1), 1, 10, 10);
  Unit* a = Make(Type(1, rifle), 0, 14, 10);  // straight east of the beast
  const double eps = 1e-6;
  // Facing north-ish: the attacker is l = 90 degrees off the facing.
  beast->facing = -std::numbers::pi / 2 + eps;
  EXPECT_NEAR(GetEffectiveArmour(a, beast), 160, 1e-3);  // (F + kS), front arc
  beast->facing = -std::numbers::pi / 2 - eps;
  EXPECT_NEAR(GetEffectiveArmour(a, beast), 100, 1e-3);  // (R + kS), rear arc
}

// Cover enters the chance squared: a rough hex (0.7) costs 0.49, a target one
// level up (0.95) 0.9025; a lower target costs nothing.
TEST_F(CombatResolution, CoverCountsTwice) {
  struct Case {
    const char* what;
    int extras, height;
    double ratio;
  };
  const Case cases[] = {
      {"open", 0, 0, 1.0},
      {"rough", kExtraRough, 0, 0.49},
      {"one level up", 0, 1, 0.9025},
      {"one level down", 0, -1, 1.0},
  };
  Magic* rifle = Weapon(10, 20, 1, 10, 100);
  Unit* a = Make(Type(6, rifle), 0, 5, 10);  // no foot soldier: P = R
  Unit* t = Make(Type(1, rifle), 1, 10, 10);
  const double open = GetRangeFactor(rifle, 5) * 0.75;
  for (const Case& c : cases) {
    t->hex->extras = c.extras;
    t->hex->height = c.height;
    EXPECT_NEAR(GetHitChance(a, t, rifle, nullptr), open * c.ratio, 1e-12) << c.what;
  }
}

// The factors that switch at a limit, each on both sides of it. A foot
// soldier of one man fires at ten men 10 hexes off: range factor 0.5 x 0.75,
// a dense body 0.9 ^ 9.
TEST_F(CombatResolution, ChanceFactorsOnBothSidesOfTheirLimits) {
  struct Case {
    const char* what;
    void (*change)(Unit* target);
    double targetFactor;
  };
  const double dense = std::pow(0.9, 9);
  const Case cases[] = {
      {"a dense body", [](Unit*) {}, dense},
      {"at suppression 59", [](Unit* t) { t->suppression = 59; }, dense},
      {"at suppression 60: no longer", [](Unit* t) { t->suppression = 60; }, 1.0},
      {"two men: K at 2", [](Unit* t) { t->men = 2; }, 0.9},
      {"K just below 2",
       [](Unit* t) {
         t->men = 2;
         t->lossRate = 0.01;
       },
       1.0},
      {"moved 1 hex", [](Unit* t) { t->hexesMoved = 1; }, dense},
      {"moved 2 hexes at half its points",
       [](Unit* t) {
         t->hexesMoved = 2;
         t->movePoints = 4;
       },
       1.5 * dense},
  };
  Magic* rifle = Weapon(10, 20, 1, 10, 100);
  for (const Case& c : cases) {
    vhtest::ResetBattle();
    SetUp();
    CatalogueUnit* single = Type(1, rifle);
    single->men = 1;
    Unit* a = Make(single, 0, 0, 10);
    Unit* t = Make(Type(1, rifle), 1, 10, 10);
    c.change(t);
    EXPECT_NEAR(GetHitChance(a, t, rifle, nullptr), 0.375 * c.targetFactor, 1e-12) << c.what;
  }
  // The attacker's men count while it is below suppression 60 (fire
  // efficiency 0.5 at level 2, 0.25 at level 3).
  for (double suppression : {59.99, 60.0}) {
    Unit* a = Make(Type(1, rifle), 0, 0, 12);
    Unit* t = Make(Type(1, rifle), 1, 10, 12);
    a->suppression = suppression;
    double p = 0;
    GetHitChance(a, t, rifle, &p);
    EXPECT_NEAR(p, suppression < 60 ? 0.5 * 1.9 * 0.375 : 0.25 * 0.375, 1e-12) << suppression;
  }
}

TEST_F(CombatResolution, ChanceIsClampedToOneHundredthAndNinetyFivePercent) {
  Magic* rifle = Weapon(10, 20, 1, 10, 100);
  Magic* weak = Weapon(10, 20, 1, 1, 1);
  CatalogueUnit* veteran = Type(1, rifle);
  veteran->experience = 20;
  Unit* a = Make(veteran, 0, 9, 10);
  Unit* t = Make(Type(10, rifle), 1, 10, 10);
  EXPECT_DOUBLE_EQ(GetHitChance(a, t, rifle, nullptr), 0.95);
  Unit* far = Make(Type(1, weak), 0, 0, 10);
  double p = -1;
  EXPECT_DOUBLE_EQ(GetHitChance(far, t, weak, &p), 0.01);
  EXPECT_GT(p, 0.0);
  EXPECT_LT(p, 0.01);
}

}  // namespace
