#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "combat/battlefield_effects.h"
#include "combat/interface_effects.h"
#include "combat/replay_effects.h"
#include "media/sound_mng.h"
#include "sight_fixture.h"
#include "support/battle_reset.h"

using namespace sight_test;

namespace {

// A carrier that is no beast (14) and a summoned transport (16, a beast).
constexpr int kInfantryType = 1, kMiddleBeastType = 10, kCarrierType = 14, kTransportType = 16;

std::list<sp<Effect>>& Deferred() {
  return ProgressMng::GetInstance()->deferredQueue;
}

void ApplyDeferred() {
  ProgressMng::GetInstance()->ApplyDeferredQueue();
}

// The deferred effects queued for a unit, as (type id, value).
std::vector<std::pair<int, double>> QueuedFor(const Unit* unit) {
  std::vector<std::pair<int, double>> out;
  for (const sp<Effect>& e : Deferred()) {
    if (e->unit == unit) out.push_back({e->typeId, e->value});
  }
  return out;
}

class Losses : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    LoadField(OpenField(6, 4, 3));
    FreshBattle();
  }
};

}  // namespace

TEST_F(Losses, PendingLossEndsEffectivenessAndTheFirstAppliedLossKills) {
  Unit* u = AddUnit(NewType(kInfantryType), 0, Hex(2, 2));
  u->DealLoss(0.6);
  EXPECT_EQ(u->effective, 1);
  u->DealLoss(0.6);
  EXPECT_EQ(u->effective, 0);
  EXPECT_DOUBLE_EQ(u->pendingLoss, 1.2);
  EXPECT_EQ(u->lossRate, 0);
  // The first loss effect already finds the unit not effective: dead at a
  // loss rate of 0.6, and removal is queued (twice in all; the second
  // removal does nothing).
  const sp<Effect> first = Deferred().front();
  Deferred().pop_front();
  first->Apply();
  EXPECT_DOUBLE_EQ(u->lossRate, 0.6);
  EXPECT_EQ(u->alive, 0);
  ApplyDeferred();
  EXPECT_DOUBLE_EQ(u->lossRate, 1.0);
  EXPECT_EQ(u->alive, 0);
  EXPECT_EQ(u->hex, nullptr);
  EXPECT_EQ(UnitMng::GetInstance()->blueDestroyed.size(), 1u);
  EXPECT_TRUE(Deferred().empty());
}

TEST_F(Losses, TransportsShareWithTheirPassengers) {
  struct Case {
    bool closed;
    double passengerLossFromLoss;  // of a loss of 0.3 to the transport
    double passengerSuppression;   // of a suppression of 1.5 to the transport
    double passengerLossFromSupp;  // pending loss from that suppression
  };
  for (const Case& c : {Case{true, 0.3, 1.5, 0.0}, Case{false, 0.0, 75.0, 0.5}}) {
    FreshBattle();
    const int features = c.closed ? kClosedTransportFeature : 0;
    Unit* car = AddUnit(NewType(kTransportType, 0, 10, 10, 3, features, 1), 0, Hex(1, 1));
    Unit* rider = AddUnit(NewType(kInfantryType), 0, nullptr);
    Board(car, rider);
    car->DealLoss(0.3);
    EXPECT_DOUBLE_EQ(rider->pendingLoss, c.passengerLossFromLoss) << c.closed;
    ProgressMng::GetInstance()->deferredQueue.clear();
    rider->pendingLoss = 0;
    platform::PushScriptedRand(9999);  // no extra losses on the transport
    int result = 0;
    car->DealSuppression(1.5, &result);
    EXPECT_DOUBLE_EQ(rider->suppression, c.passengerSuppression) << c.closed;
    EXPECT_DOUBLE_EQ(rider->pendingLoss, c.passengerLossFromSupp) << c.closed;
    EXPECT_EQ(car->suppression, 0);  // the transport's own waits for its effect
    // Caps: the rider never passes 99.99.
    platform::PushScriptedRand(9999);
    car->DealSuppression(80, &result);
    EXPECT_DOUBLE_EQ(rider->suppression, c.closed ? 81.5 : 99.99);
    platform::ClearScriptedRand();
  }
}

TEST_F(Losses, ExtraLossesFromSuppression) {
  CatalogueUnit* infantry = NewType(kInfantryType, 0, 10, 20);
  Unit* u = AddUnit(infantry, 1, Hex(2, 2));
  int result = 0;
  // Nothing dealt: e = 0 never beats a draw, even a draw of 0.
  platform::PushScriptedRand(0);
  u->DealSuppression(0, &result);
  EXPECT_EQ(QueuedFor(u), (std::vector<std::pair<int, double>>{{39, 0.0}}));
  Deferred().clear();

  // 30 on an unentrenched, spotted unit: a draw of 10 takes a man (1/20)
  // and 10 more suppression; the rest (20) loses to a draw of 25.
  u->searchPoint = 1;
  platform::PushScriptedRand(1000);
  platform::PushScriptedRand(2500);
  u->DealSuppression(30, &result);
  EXPECT_EQ(QueuedFor(u),
            (std::vector<std::pair<int, double>>{{39, 30.0}, {38, 0.05}, {39, 10.0}}));
  EXPECT_DOUBLE_EQ(u->pendingLoss, 0.05);
  EXPECT_EQ(result, 1);
  Deferred().clear();

  // Entrenchment 2 makes it 24.3: two draws of 10 take two men; unseen, the
  // result code stays.
  u->entrenchment = 2;
  u->searchPoint = 0;
  result = 0;
  for (int v : {1000, 1000, 9999}) platform::PushScriptedRand(v);
  u->DealSuppression(30, &result);
  EXPECT_EQ(QueuedFor(u).size(), 5u);
  EXPECT_EQ(result, 0);
  Deferred().clear();

  // A beast loses 0.01 a time, without pending loss or a result.
  Unit* beast = AddUnit(NewType(kMiddleBeastType), 1, Hex(3, 2));
  beast->searchPoint = 2;
  for (int v : {500, 500, 9999}) platform::PushScriptedRand(v);
  beast->DealSuppression(12, &result);
  EXPECT_EQ(QueuedFor(beast),
            (std::vector<std::pair<int, double>>{{39, 12.0}, {38, 0.01}, {38, 0.01}}));
  EXPECT_EQ(beast->pendingLoss, 0);
  EXPECT_EQ(result, 0);
}

TEST_F(Losses, SuppressionEffectCapsAndFinishesOutsideDeployment) {
  Unit* u = AddUnit(NewType(kInfantryType), 0, Hex(2, 2));
  for (bool deploying : {false, true}) {
    OperationMng::GetInstance()->deploying = deploying ? 1 : 0;
    u->suppression = 55;
    u->endFlag = 0;
    DealDamageSuppressionEffect effect;
    effect.unit = u;
    effect.value = 50;
    effect.Apply();
    EXPECT_DOUBLE_EQ(u->suppression, 99.99);
    EXPECT_EQ(u->endFlag, deploying ? 0 : 1);
  }
}

TEST_F(Losses, MinesHitLaidAndLifted) {
  // A beast takes 0.2 to 1.7999 of its strength, a unit of ten men 0.1; both
  // 10 suppression at once, with the passenger chain.
  Unit* beast = AddUnit(NewType(kMiddleBeastType), 1, Hex(1, 1));
  platform::PushScriptedRand(15999);
  beast->HitMine();
  EXPECT_DOUBLE_EQ(beast->pendingLoss, 1.7999);
  EXPECT_EQ(beast->effective, 0);
  EXPECT_DOUBLE_EQ(beast->suppression, 10);
  Unit* car = AddUnit(NewType(kCarrierType, 0, 10, 10, 3, 0, 1), 1, Hex(2, 1));
  Unit* rider = AddUnit(NewType(kInfantryType, 0, 10, 10), 1, nullptr);
  Board(car, rider);
  rider->HitMine();  // as the rule would never do, but the sums hold
  EXPECT_DOUBLE_EQ(rider->pendingLoss, 0.1);
  car->HitMine();
  EXPECT_DOUBLE_EQ(car->pendingLoss, 0.1);
  EXPECT_DOUBLE_EQ(rider->suppression, 20);
  int sounds = 0;
  for (const sp<Effect>& e : ProgressMng::GetInstance()->mainQueue) sounds += e->typeId == 18;
  EXPECT_EQ(sounds, 3);

  // The hex rule with a scripted chance: one mine goes off below 0.03.
  Unit* foot = AddUnit(NewType(kInfantryType), 0, Hex(4, 2));
  Hex(4, 2)->mines = 1;
  platform::PushScriptedRand(299);
  Hex(4, 2)->TriggerMines(foot);
  EXPECT_EQ(Hex(4, 2)->mines, 0);
  EXPECT_DOUBLE_EQ(foot->pendingLoss, 0.1);
  Hex(4, 2)->mines = 1;
  platform::PushScriptedRand(301);
  Hex(4, 2)->TriggerMines(foot);
  EXPECT_EQ(Hex(4, 2)->mines, 1);

  // Laying and lifting: the local side's knowledge follows the last mine.
  Unit* engineer = AddUnit(NewType(2), 0, Hex(0, 0));
  engineer->PlaceMine();
  engineer->PlaceMine();
  EXPECT_EQ(Hex(0, 0)->mines, 2);
  EXPECT_EQ(Hex(0, 0)->minesKnown[0], 1);
  EXPECT_EQ(engineer->endFlag, 1);
  EXPECT_EQ(ReplayMng::GetInstance()->recordEvents.size(), 2u);
  EXPECT_EQ(ReplayMng::GetInstance()->recordEvents.begin()->second->typeId, 40);
  engineer->RemoveMine();
  EXPECT_EQ(Hex(0, 0)->minesKnown[0], 1);
  engineer->RemoveMine();
  engineer->RemoveMine();
  EXPECT_EQ(Hex(0, 0)->mines, 0);
  EXPECT_EQ(Hex(0, 0)->minesKnown[0], 0);
  EXPECT_EQ(ReplayMng::GetInstance()->recordEvents.size(), 2u);
}

// Laying stops at the count the hex loader takes, so a mined hex saved in a
// battle always loads again.
TEST_F(Losses, LayingStopsAtTheMinesAHexCanLoad) {
  Unit* engineer = AddUnit(NewType(2), 0, Hex(0, 0));
  for (int i = 0; i < kMaxMines + 3; ++i) engineer->PlaceMine();
  EXPECT_EQ(Hex(0, 0)->mines, kMaxMines);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(Hex(0, 0)->Save(file));
  std::rewind(file);
  MapChip copy;
  std::string error;
  EXPECT_TRUE(copy.Load(file, &error)) << error;
  EXPECT_EQ(copy.mines, kMaxMines);
  std::fclose(file);
}

TEST_F(Losses, BattlefieldEffectsApply) {
  Unit* u = AddUnit(NewType(kInfantryType), 1, Hex(2, 2));
  u->movePoints = 1;
  for (bool deploying : {true, false}) {
    OperationMng::GetInstance()->deploying = deploying ? 1 : 0;
    u->movePoints = 1;
    u->endFlag = 0;
    u->reachableHexes.push_back(Hex(1, 1));
    ApplyTurnAngleEnemy turn;
    turn.unit = u;
    turn.value = 1.5;
    turn.Apply();
    EXPECT_EQ(u->movePoints, 0);
    EXPECT_EQ(u->endFlag, deploying ? 0 : 1);
    EXPECT_TRUE(u->reachableHexes.empty());
    EXPECT_DOUBLE_EQ(u->facing, 1.5);
    SetUnitEndFlag end;
    u->endFlag = 0;
    end.unit = u;
    end.Apply();
    EXPECT_EQ(u->endFlag, deploying ? 0 : 1);
  }
  // Only the point that empties the unit ends it: one that had none goes on.
  u->movePoints = 0;
  u->endFlag = 0;
  ApplyTurnAngleEnemy pointless;
  pointless.unit = u;
  pointless.Apply();
  EXPECT_EQ(u->movePoints, -1);
  EXPECT_EQ(u->endFlag, 0);
  ChangeFinishBattleFlagEffect finish;
  finish.param = 1;
  Hex(3, 3)->objective.Reset(new ObjectiveHEX);
  Hex(3, 3)->objective->owner = 1;
  Hex(3, 3)->objective->points = 40;
  MapChipMng::GetInstance()->objectives.clear();
  MapChipMng::GetInstance()->AddObjective(MapChipMng::GetInstance()->GetChip(3, 3));
  finish.Apply();
  EXPECT_EQ(OperationMng::GetInstance()->battleFinished, 1);
  EXPECT_EQ(OperationMng::GetInstance()->redScore, 40);
  RetreatUnitEffect retreat;
  retreat.unit = u;
  retreat.Apply();
  EXPECT_EQ(UnitMng::GetInstance()->retreatedUnits.size(), 1u);
  // The spotting after a shot runs only for a living unit; without a
  // delegate the callback effect does nothing.
  ApplyDelegateEffect nothing;
  nothing.Apply();
  Unit* dead = AddUnit(NewType(kInfantryType), 0, Hex(1, 2));
  Unit* enemy = AddUnit(NewType(kInfantryType), 1, Hex(2, 2));
  dead->alive = 0;
  ApplyCalcSpotOnMoveEffect spot;
  spot.unit = dead;
  spot.Apply();
  EXPECT_EQ(enemy->searchPoint, 0);
  dead->alive = 1;
  for (int i = 0; i < 8; ++i) platform::PushScriptedRand(0);
  spot.Apply();
  EXPECT_GE(enemy->searchPoint, 1);
  platform::ClearScriptedRand();
  MapChipMng::GetInstance()->objectives.clear();
}

// A mine that goes off queues the explosion sound, and no other.
TEST_F(Losses, AMineGoingOffQueuesTheExplosionSound) {
  EXPECT_STREQ(SoundMng::SoundEffectFile(sound_effect::MineExplosion), "se_magic_4.ogg");
  SoundMng* sounds = SoundMng::GetInstance();
  int saved[kSoundEffectCount];
  std::copy(std::begin(sounds->effectHandles), std::end(sounds->effectHandles), saved);
  for (int i = 0; i < kSoundEffectCount; ++i) sounds->effectHandles[i] = 500 + i;
  ProgressMng::GetInstance()->mainQueue.clear();
  Unit* foot = AddUnit(NewType(kInfantryType), 0, Hex(1, 1));
  foot->HitMine();
  std::vector<int> played;
  for (const sp<Effect>& e : ProgressMng::GetInstance()->mainQueue) {
    if (dynamic_cast<PlaySoundEffect*>(e.Get()) != nullptr) played.push_back(e->param);
  }
  EXPECT_EQ(played, (std::vector<int>{500 + sound_effect::MineExplosion}));
  std::copy(saved, saved + kSoundEffectCount, sounds->effectHandles);
  ProgressMng::GetInstance()->mainQueue.clear();
}
