// Shots in flight: their pace at each speed, which one moves alone, the
// shells of a bombardment, result pictures, and the deferred results held
// back until the last picture is gone.
#include <cmath>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/combat_effect.h"
#include "combat/combat_fixture.h"
#include "combat/combat_graph_objects.h"

namespace {

using vhtest::ScriptedChance;

class CountingEffect : public CombatEffect {
 public:
  void Resolve() override { ++resolved; }
  int resolved = 0;
};

class CombatShots : public vhtest::CombatField {
 protected:
  // A shot `length` px west of the hex, flying east at it.
  CombatGraphObject* Launch(double length, CountingEffect** step) {
    auto* shot = new CombatGraphObject;
    combats->graphObjects.push_back(sp<Object>(shot));
    MapChip* hex = Hex(10, 10);
    shot->Aim(HexElementX(hex) - length, HexElementY(hex), 0.0, hex);
    *step = new CountingEffect;
    shot->combatEffect.Reset(*step);
    return shot;
  }
  CombatMng* combats = CombatMng::GetInstance();
};

TEST_F(CombatShots, AShotBecomesCurrentAndLandsOnTheUpdateItsSpeedGives) {
  struct Case {
    int speed;
    double length;
    int current;  // the update in which it becomes current
    int lands;
  };
  const Case cases[] = {
      {2, 400, 22, 54}, {1, 400, 17, 41}, {0, 400, 14, 33},
      {7, 400, 2, 2},  // a speed the options do not offer: one step onto the target
      {0, 0, 1, 1},    // aimed at its own position
  };
  for (const Case& c : cases) {
    GameSettingMng::GetInstance()->shotSpeed = c.speed;
    CountingEffect* step = nullptr;
    CombatGraphObject* shot = Launch(c.length, &step);
    const sp<Object> held = combats->graphObjects.back();
    EXPECT_EQ(shot->flightDistance, c.length);
    int current = 0;
    int lands = 0;
    for (int update = 1; update <= 100 && lands == 0; ++update) {
      combats->Update();
      if (current == 0 && (combats->currentGraphObject.Get() == shot || shot->alive == 0)) {
        current = update;
      }
      if (shot->alive == 0) lands = update;
    }
    EXPECT_EQ(current, c.current) << c.speed << " " << c.length;
    EXPECT_EQ(lands, c.lands) << c.speed << " " << c.length;
    EXPECT_EQ(step->resolved, 1);
    EXPECT_TRUE(combats->graphObjects.empty());  // taken off in its landing update
    EXPECT_FALSE(combats->currentGraphObject);
    EXPECT_EQ(shot->x, static_cast<int>(HexElementX(Hex(10, 10))));
    ProgressMng::GetInstance()->mainQueue.clear();
  }
}

TEST_F(CombatShots, OnlyTheCurrentShotMovesUntilItLands) {
  CountingEffect* nearStep = nullptr;
  CountingEffect* farStep = nullptr;
  CombatGraphObject* nearShot = Launch(260, &nearStep);
  const sp<Object> heldNear = combats->graphObjects.back();
  CombatGraphObject* farShot = Launch(500, &farStep);
  combats->Update();  // both fly
  EXPECT_DOUBLE_EQ(farShot->DistanceToTarget(), 487.5);
  combats->Update();  // the near one (247.5 px) takes over
  EXPECT_EQ(combats->currentGraphObject.Get(), nearShot);
  const double waiting = farShot->DistanceToTarget();
  for (int i = 0; i < 30 && nearShot->alive != 0; ++i) {
    combats->Update();
    if (nearShot->alive != 0) {
      EXPECT_EQ(farShot->DistanceToTarget(), waiting);
    }
  }
  EXPECT_EQ(nearStep->resolved, 1);
  EXPECT_EQ(farStep->resolved, 0);
  // Freed in the landing update, the far shot flies on in the same walk.
  EXPECT_DOUBLE_EQ(farShot->DistanceToTarget(), waiting - 12.5);
}

TEST_F(CombatShots, ResultPictureStaysForTheResultTime) {
  GameSettingMng::GetInstance()->resultFrames = 0;
  std::list<Unit*> none;
  Effect record;
  ScriptedChance chance;
  chance.Then(20, 10).Then(20, 10);
  combats->ShowCombatResult(0, &record, none, 100, 100);
  ASSERT_EQ(combats->graphObjects.size(), 1u);
  EXPECT_TRUE(combats->currentGraphObject);
  combats->Update();
  EXPECT_EQ(combats->graphObjects.size(), 1u);
  combats->Update();
  EXPECT_TRUE(combats->graphObjects.empty());
  EXPECT_FALSE(combats->currentGraphObject);
}

TEST_F(CombatShots, BombardmentShellsFallInTurnAndTheResultsWaitForTheLast) {
  Magic* mortar = Weapon(20, 10, 3, 12, 80);
  CatalogueUnit* artillery = Type(1, mortar);
  artillery->typeFlags = kArtilleryFlag;
  Unit* gun = Make(artillery, 0, 2, 10);
  Unit* target = Make(Type(1, mortar), 1, 10, 10);
  MapChip* aim = Hex(10, 10);
  combats->BookBombardmentCombat(gun, aim);
  ScriptedChance chance;
  chance.Repeat(3, 99, 0);  // every shell lands on the aimed hex
  combats->Update();
  ASSERT_EQ(combats->graphObjects.size(), 3u);
  std::vector<double> heights;
  for (const sp<Object>& shell : combats->graphObjects) heights.push_back(shell->y);
  EXPECT_DOUBLE_EQ(heights[0] - heights[1], 187.5);
  EXPECT_DOUBLE_EQ(heights[1] - heights[2], 187.5);
  EXPECT_EQ(gun->fireSignature, mortar->GetLevel());
  EXPECT_EQ(gun->endFlag, 1);
  EXPECT_EQ(ReplayMng::GetInstance()->recordEvents.size(), 3u);

  // Each landing: the target rolls once (times 100), a miss, the suppression
  // draw, the miss picture's place.
  for (int i = 0; i < 3; ++i) chance.Then(9999, 9999).Then(9999, 9999).Then(20, 10).Then(20, 10);
  int frames = 0;
  while (!combats->graphObjects.empty() && frames < 1000) {
    EXPECT_EQ(gun->hex->mist, 0) << frames;  // the launch smoke waits
    EXPECT_EQ(target->suppression, 0.0) << frames;
    combats->Update();
    ProgressMng::GetInstance()->mainQueue.clear();
    ++frames;
  }
  EXPECT_EQ(chance.Left(), 0u);
  EXPECT_EQ(gun->hex->mist, mortar->GetLevel() + 20);
  EXPECT_EQ(aim->mist, 3 * mortar->GetLevel());
  EXPECT_NEAR(target->suppression, 3 * 0.3 * 20, 1e-9);
  for (const auto& [key, recorded] : ReplayMng::GetInstance()->recordEvents) {
    EXPECT_EQ(recorded->typeId, 27);
    EXPECT_EQ(recorded->resultSets.size(), 1u);
  }
}

TEST_F(CombatShots, ReactionFireOfAMoveIsExecutedAndMarksItsTarget) {
  Magic* rifle = Weapon(10, 20, 1, 10, 100);
  Unit* mover = Make(Type(1, rifle), 0, 5, 10);
  Unit* guard = Make(Type(1, rifle), 1, 8, 10);
  sp<Combat> reaction(new InterruptCombat);
  reaction->attacker = guard;
  reaction->target = mover;
  combats->immediateCombats.push_back(reaction);
  combats->Update();
  EXPECT_TRUE(combats->immediateCombats.empty());
  ASSERT_EQ(combats->graphObjects.size(), 1u);
  EXPECT_EQ(combats->interruptedUnit, mover);
  const auto& records = ReplayMng::GetInstance()->recordEvents;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records.begin()->second->typeId, 24);
  EXPECT_EQ(records.begin()->second->unit, mover);
  // Landing: one roll (a hit), the suppression draw; the hit picture, then
  // the deferred loss once the picture is gone.
  ScriptedChance chance;
  chance.Then(9999, 0).Then(9999, 9999);
  int frames = 0;
  while (!combats->graphObjects.empty() && frames < 1000) {
    EXPECT_EQ(mover->lossRate, 0.0);
    combats->Update();
    ProgressMng::GetInstance()->mainQueue.clear();
    ++frames;
  }
  EXPECT_NEAR(mover->lossRate, 0.1, 1e-12);
  EXPECT_EQ(mover->alerted, 1);
  EXPECT_EQ(combats->interruptedUnit, nullptr);
  EXPECT_EQ(records.begin()->second->resultSets.front()->picture, 50);
}

// The turned picture made once draws exactly what turning it every frame
// would: every heading of a flight, whole and fractional scales.
TEST_F(CombatShots, ATurnedShotPictureDrawsTheSamePixelsAsTurningItEachFrame) {
  const std::string path = vhtest::RepoRoot() + "/data/graph/parts/lightning01.png";
  const int lightning = platform::LoadImage(path.c_str());
  ASSERT_GT(lightning, 0);
  // An opaque picture of odd size: at a half or quarter turn its edges fall
  // exactly on pixel centres, where a rounding step decides.
  const int block = platform::MakeScreen(15, 9);
  platform::SetDrawTarget(block);
  platform::DrawBox(0, 0, 15, 9, platform::GetColor(200, 40, 40), true);
  const int screen = platform::MakeScreen(120, 120);
  const double pi = 3.141592653589793;
  const double headings[] = {0.0, 0.3, -1.2, pi / 2, -pi / 2, pi, -pi, 2.9, -3.1};
  for (int picture : {lightning, block}) {
    for (double scale : {1.0, 0.75, 1.2, 2.0}) {
      for (double heading : headings) {
        CombatGraphObject shot;
        shot.picture = picture;
        shot.rate = scale;
        shot.heading = heading;
        shot.x = 60;
        shot.y = 61;
        platform::SetDrawTarget(screen);
        platform::ClearScreen();
        platform::DrawImageRotated(60, 61, scale, heading, picture, true);
        std::vector<platform::Color> turned;
        for (int y = 0; y < 120; ++y) {
          for (int x = 0; x < 120; ++x) turned.push_back(platform::ReadPixel(x, y));
        }
        platform::ClearScreen();
        shot.Draw(0, 0, 0, 0);
        int differ = 0;
        bool drawn = false;
        for (int y = 0; y < 120; ++y) {
          for (int x = 0; x < 120; ++x) {
            const platform::Color pixel = platform::ReadPixel(x, y);
            if (pixel != turned[y * 120 + x]) ++differ;
            if (pixel != 0) drawn = true;
          }
        }
        EXPECT_EQ(differ, 0) << picture << " " << scale << " " << heading;
        EXPECT_TRUE(drawn) << scale << " " << heading;
      }
    }
  }
  platform::SetDrawTarget(platform::kBackBuffer);
  platform::DeleteImage(screen);
  platform::DeleteImage(block);
  platform::DeleteImage(lightning);
}

}  // namespace
