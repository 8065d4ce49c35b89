// The operation scripts on their own maps: the events at their phases, the
// end at the phase limit, operation 10's extension and operation 13's early
// end; the grade, the rewards granted once and the script's saved flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ai/unit_ai.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "flow/message_mng.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "support/battle_reset.h"
#include "support/headless.h"
#include "ui/battle_windows.h"
#include "ui/finish_battle_window.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {

// Turns a music index into the value that currentMusic and armyBGM hold, so an expectation can
// compare with them directly.
int Music(int index) {
  return SoundMng::GetInstance()->GetMusic(index);
}

// Looks through the main queue without removing anything, so a test can count the same frame's
// effects again. When several match, param receives the last one's value; when none matches it is
// left untouched, so the caller has to initialise it.
int CountQueued(int typeId, int* param = nullptr) {
  int count = 0;
  for (const sp<Effect>& e : ProgressMng::GetInstance()->mainQueue) {
    if (e->typeId != typeId) continue;
    ++count;
    if (param != nullptr) *param = e->param;
  }
  return count;
}

// Runs the scripts against the shared singletons. SetUp therefore has to bring the loader and the
// shipped tables to a known state, whichever test ran before, and TearDown empties the windows,
// the messages and the operation again.
class Scripts : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    vhtest::EnsureCatalogue();
    SoundMng::GetInstance();
    // The number of steps is bounded, here and in the other waits, so a load that never completes
    // fails an expectation instead of hanging the run.
    for (int i = 0; i < 100 && IsLoadPending(); ++i) LoadingMng::GetInstance()->Update();
    // Other tests drop the loader's jobs and put their own unit types in:
    // finish what they left and read the shipped tables again.
    LoadingMng* loader = LoadingMng::GetInstance();
    loader->jobs.clear();
    SoundMng* sound = SoundMng::GetInstance();
    // The wait below runs while this count is above zero. With the job list emptied, it is rebuilt
    // from what the three managers themselves still report as loading.
    loader->pendingCount = sound->loadPending + MagicMng::GetInstance()->loading +
                           CatalogueUnitMng::GetInstance()->loading;
    sound->ApplyLoopPoints();
    MagicMng::GetInstance()->Reload();
    for (int i = 0; i < 100000 && loader->pendingCount > 0; ++i) loader->Update();
    // A fatal failure in SetUp keeps the test body from running, so no script is tried against an
    // empty unit catalogue.
    ASSERT_FALSE(CatalogueUnitMng::GetInstance()->units.empty());
    PlayerMng::GetInstance()->side = 0;
    // TableShown judges by this value, so a step left over from another test must not remain.
    settings->nextStep = 0;
  }
  void TearDown() override {
    WindowMng::GetInstance()->ClearWindows();
    MessageMng::GetInstance()->queue.clear();
    OperationMng::GetInstance()->Reset();
  }

  // The story script of `number` over its own map, read as a battle reads it.
  OperationClass* Open(int number) {
    OperationMng* operation = OperationMng::GetInstance();
    operation->operation = CreateOperationClass(number);
    char name[16];
    // The number is padded to two digits: 4 gives S04.sce and 13 gives S13.sce.
    std::snprintf(name, sizeof name, "S%02d.sce", number);
    MapChipMng* map = MapChipMng::GetInstance();
    map->OpenStoryScenario(name);
    for (int i = 0; i < 1000 && IsLoadPending(); ++i) LoadingMng::GetInstance()->Update();
    EXPECT_EQ(map->GetLastError(), "") << name;
    EXPECT_FALSE(IsLoadPending()) << name;
    // Drops whatever opening the map queued, so that CountQueued later sees only effects from the
    // test's own frames.
    ProgressMng::GetInstance()->mainQueue.clear();
    // The pointer does not own the script. OperationMng's smart pointer keeps it alive, so it must
    // not be used after the operation is replaced or reset.
    return operation->operation.Get();
  }

  // Phase `phase` of its side, then one frame of the script.
  void Frame(int phase) {
    // The state is set directly instead of through NextPhase, so a test can jump from phase 1
    // straight to the limit without reinforcements, spotting or army music being processed on the
    // way.
    OperationMng* operation = OperationMng::GetInstance();
    operation->phase = phase;
    // Odd phases belong to side 0 and even ones to side 1: phase 7 gives side 0, phase 6 gives
    // side 1.
    operation->sideToMove = phase % 2 == 1 ? 0 : 1;
    operation->deploying = 0;
    // Emptied before the check, so any message found afterwards was queued by this very frame.
    MessageMng::GetInstance()->queue.clear();
    operation->operation->CheckEvents();
  }

  bool TableShown() {
    // A table counts as shown only when a message is waiting and the next step is 6 as well.
    // Reading it also clears the step, so a second call without a new frame returns false, and
    // later checks of nextStep start from 0.
    const bool shown = !MessageMng::GetInstance()->queue.empty() && settings->nextStep == 6;
    settings->nextStep = 0;
    return shown;
  }

  GameSettingMng* settings = GameSettingMng::GetInstance();
};

// What one story operation is expected to do on its own map. furtherPhases holds the phases after
// the first that show another table, and followUp is the nextStep left behind once the limit is
// reached.
struct StoryCase {
  int number;
  int blueMusic;
  int redMusic;
  int nation;
  int followUp;
  std::vector<int> furtherPhases;
};

const StoryCase kStory[] = {
    {1, music::Purisisu, music::Iberia, 3, 7, {}},
    {2, music::Purisisu, music::Iberia, 3, 11, {}},
    {3, music::Purisisu, music::Iberia, 3, 15, {3, 11}},
    {4, music::Purisisu, music::Iberia, 3, 19, {}},
    {5, music::Purisisu, music::Jaruban, 2, 23, {}},
    {6, music::Purisisu, music::Jaruban, 2, 27, {}},
    {7, music::Buritisu, music::Jaruban, 2, 31, {}},
    {8, music::Buritisu, music::Iberia, 3, 35, {}},
    {9, music::Purisisu, music::Iberia, 3, 39, {}},
    {10, music::Rengou, music::Densetu, 3, 43, {}},
    {11, music::Rengou, music::Densetu, 2, 48, {}},
    {12, music::Rengou, music::Densetu, 2, 53, {}},
    {13, music::Rengou, music::Densetu, 2, 57, {3, 7, 23}},
};

}  // namespace

TEST_F(Scripts, EveryStoryOperationShowsItsTablesAtTheirPhasesAndEndsAtTheLimit) {
  for (const StoryCase& c : kStory) {
    SCOPED_TRACE(c.number);
    OperationClass* script = Open(c.number);
    ASSERT_NE(script, nullptr);
    OperationMng* operation = OperationMng::GetInstance();
    EXPECT_EQ(script->operationNumber, c.number);
    EXPECT_EQ(operation->armyBGM[0], Music(c.blueMusic));
    EXPECT_EQ(operation->armyBGM[1], Music(c.redMusic));
    EXPECT_EQ(OpponentPlayer::GetInstance()->nation, c.nation);
    // Guards against a scenario that opened without an enemy, which would make the phases below
    // meaningless.
    ASSERT_FALSE(UnitMng::GetInstance()->redOnMap.empty());

    Frame(0);  // deployment: nothing yet
    EXPECT_FALSE(TableShown());
    Frame(1);
    EXPECT_TRUE(TableShown());
    EXPECT_EQ(SoundMng::GetInstance()->currentMusic, Music(music::EventDark));
    Frame(1);  // once only
    EXPECT_FALSE(TableShown());
    for (int phase : c.furtherPhases) {
      // A table at or past the limit would fall together with the end of the battle, and the two
      // could not be told apart.
      ASSERT_LT(phase, operation->phaseLimit);
      // Puts side 0's music back after the opening changed it. The check after the frame then
      // proves that a later table, unlike the opening, leaves the music alone.
      SoundMng::GetInstance()->PlayBGM(operation->armyBGM[0]);
      Frame(phase);
      EXPECT_TRUE(TableShown()) << "phase " << phase;
      EXPECT_EQ(SoundMng::GetInstance()->currentMusic, operation->armyBGM[0]);
      Frame(phase);
      EXPECT_FALSE(TableShown()) << "phase " << phase;
    }
    // The end belongs to the limit itself: one phase earlier no effect of type 37 is queued, at
    // the limit exactly one is, with parameter 1.
    Frame(operation->phaseLimit - 1);
    EXPECT_EQ(CountQueued(37), 0);
    Frame(operation->phaseLimit);
    int param = 0;
    EXPECT_EQ(CountQueued(37, &param), 1);
    EXPECT_EQ(param, 1);
    EXPECT_EQ(settings->nextStep, c.followUp);
    // The next operation uses the same singletons, so its counts would include this one's end
    // effect if the queue were kept.
    ProgressMng::GetInstance()->mainQueue.clear();
    vhtest::ResetBattle();
  }
}

TEST_F(Scripts, OperationFourRaisesTheEnemysSpotLevelOnce) {
  Open(4);
  std::list<sp<Unit>>& red = UnitMng::GetInstance()->redOnMap;
  // With two units or more, front and back are different units, so each can carry its own starting
  // value.
  ASSERT_GE(red.size(), 2u);
  red.front()->searchPoint = 2.5;
  red.back()->searchPoint = 0.0;
  // The raise already happens during deployment. 2.5 becomes 3.0 and not 3.5, while 0.0 becomes
  // 1.0; a second raise in the next frame would show as 2.0 on the last unit.
  Frame(0);
  EXPECT_DOUBLE_EQ(red.front()->searchPoint, 3.0);
  EXPECT_DOUBLE_EQ(red.back()->searchPoint, 1.0);
  Frame(1);
  EXPECT_DOUBLE_EQ(red.back()->searchPoint, 1.0);
}

namespace {

// Side 0 wins outright: one unit of its own, every enemy unit lost.
void SideZeroWinning() {
  // Needs a loaded map with a hex at (3, 3) and at least one enemy unit, because the new unit
  // borrows its type from the first of them.
  UnitMng* units = UnitMng::GetInstance();
  sp<Unit> ours(new Unit);
  ours->type = units->redOnMap.front()->type;
  ours->side = 0;
  ours->PlaceOnHex(MapChipMng::GetInstance()->GetChip(3, 3).Get());
  units->blueOnMap.push_back(ours);
  for (const sp<Unit>& unit : units->redOnMap) unit->lossRate = 1.0;
}

// Counts the units of a side that have not yet entered the map; each comparison adds 1 or 0.
int WaitingOfSide(int side) {
  int count = 0;
  for (const sp<Unit>& unit : UnitMng::GetInstance()->reinforcements) count += unit->side == side;
  return count;
}

}  // namespace

TEST_F(Scripts, OperationTenExtendsAWonBattleOnceWithBothColumnsAndTheEscape) {
  // The cast is unchecked and relies on number 10 creating an Operation10Class.
  auto* script = static_cast<Operation10Class*>(Open(10));
  OperationMng* operation = OperationMng::GetInstance();
  MapChipMng* map = MapChipMng::GetInstance();
  UnitMng* units = UnitMng::GetInstance();
  // The two new objectives are looked up in rows 58 and 59 further down, so the map needs at least
  // 60 rows.
  ASSERT_GE(map->RowCount(), 60);
  ASSERT_GT(WaitingOfSide(0), 0);
  ASSERT_GT(WaitingOfSide(1), 0);
  EXPECT_LE(operation->phaseLimit, 21);
  SideZeroWinning();
  const size_t blueBefore = units->blueOnMap.size();
  const size_t redWaiting = WaitingOfSide(1);
  const size_t objectivesBefore = map->objectives.size();

  Frame(1);  // the opening and the extension in the same frame
  EXPECT_EQ(script->extensionDone, 1);
  EXPECT_LE(operation->grade, 3);  // the enemy's objective points still count
  EXPECT_EQ(operation->phaseLimit, 21);
  EXPECT_EQ(settings->nextStep, 6);
  // The two columns are treated differently. All of side 0's waiting units enter the map in this
  // frame, while the enemy's stay in the reinforcement list and only have their arrival set to
  // turn 2.
  EXPECT_EQ(WaitingOfSide(0), 0);
  EXPECT_GT(units->blueOnMap.size(), blueBefore);
  EXPECT_EQ(static_cast<size_t>(WaitingOfSide(1)), redWaiting);
  for (const sp<Unit>& unit : units->reinforcements) EXPECT_EQ(unit->arrivalTurn, 2);
  int ordered = 0;
  for (const sp<Unit>& unit : units->redOnMap) {
    const int category = unit->GetCategory();
    // Units of these two categories are left out of the check; all others on the enemy side must
    // carry the same orders.
    if (category == 2 || category == 6) continue;
    ASSERT_TRUE(unit->ai);
    EXPECT_EQ(unit->ai->role, 1);
    EXPECT_EQ(unit->ai->goalMode, 1);
    EXPECT_EQ(unit->ai->searchRadius, 20);
    ++ordered;
  }
  // Without this the loop would also pass if it had skipped every unit.
  EXPECT_GT(ordered, 0);
  EXPECT_EQ(map->objectives.size(), objectivesBefore + 2);
  const sp<ObjectiveHEX> reach = map->GetChip(0, 59)->objective;
  const sp<ObjectiveHEX> take = map->GetChip(0, 58)->objective;
  ASSERT_TRUE(reach && take);
  EXPECT_EQ(reach->kind, kObjectiveReach);
  EXPECT_EQ(reach->owner, 0);
  EXPECT_EQ(take->kind, kObjectiveCapture);
  EXPECT_EQ(take->owner, 2);

  // Never twice, and the new limit ends it.
  for (int phase = 2; phase <= 5; ++phase) {
    // OnPhaseStart is called while the phase number is still the previous one, then Frame moves it
    // on. Four rounds give the script several chances to extend again, and the limit must still be
    // 21.
    operation->phase = phase - 1;
    script->OnPhaseStart();
    Frame(phase);
  }
  EXPECT_EQ(operation->phaseLimit, 21);
  Frame(21);
  EXPECT_EQ(CountQueued(37), 1);
}

TEST_F(Scripts, OperationTenAtItsLimitEndsALostBattleOneFrameLater) {
  auto* script = static_cast<Operation10Class*>(Open(10));
  OperationMng* operation = OperationMng::GetInstance();
  const int limit = operation->phaseLimit;
  // An odd limit means the last phase is side 0's, which is the side Frame will set to move.
  ASSERT_EQ(limit % 2, 1);
  // Marks the opening as done, since the test jumps to the limit without passing through phase 1.
  script->openingShown = 1;
  Frame(limit);  // no unit of side 0: the test fails and only the check runs
  // Grade 4 is the even result and higher numbers are worse, so 4 or more means the battle is not
  // won and no extension is due.
  EXPECT_GE(operation->grade, 4);
  EXPECT_EQ(CountQueued(37), 0);
  // The same phase is run a second time: the first frame only settled the grade, this one queues
  // the end. The limit stays as it was.
  Frame(limit);
  EXPECT_EQ(CountQueued(37), 1);
  EXPECT_EQ(operation->phaseLimit, limit);
  EXPECT_EQ(script->extensionDone, 0);
}

TEST_F(Scripts, OperationThirteenEndsTheCampaignOnAnyEnemyScoreInSideZerosPhase) {
  auto* script = static_cast<Operation13Class*>(Open(13));
  MapChipMng* map = MapChipMng::GetInstance();
  // The score has to start at 0, so that the change of owner below is the only thing that can set
  // off the early end.
  EXPECT_EQ(map->GetRedScore(), 0);
  script->openingShown = 1;
  Frame(3);
  EXPECT_TRUE(TableShown());
  // The enemy takes a seal stone in its own phase: nothing until ours.
  ASSERT_FALSE(map->objectives.empty());
  map->objectives.front()->objective->owner = 1;
  ASSERT_GT(map->GetRedScore(), 0);
  // Phase 6 is even and so the enemy's. The score is already above 0, yet the step must stay at
  // the 0 that TableShown left.
  Frame(6);
  EXPECT_EQ(script->earlyEndDone, 0);
  EXPECT_EQ(settings->nextStep, 0);
  Frame(7);
  EXPECT_EQ(script->earlyEndDone, 1);
  EXPECT_FALSE(MessageMng::GetInstance()->queue.empty());
  EXPECT_EQ(settings->nextStep, 1000);
  EXPECT_EQ(SoundMng::GetInstance()->currentMusic, Music(music::Interval));
  // Neither the phase-7 table nor the end at the limit replaces it.
  Frame(7);
  EXPECT_TRUE(MessageMng::GetInstance()->queue.empty());
  // Phase 7 would normally bring a table, but its flag stays 0 because the early end came first.
  // The same holds at the limit, where no end effect is queued and the step remains 1000.
  EXPECT_EQ(script->phase7Shown, 0);
  Frame(OperationMng::GetInstance()->phaseLimit);
  EXPECT_EQ(CountQueued(37), 0);
  EXPECT_EQ(settings->nextStep, 1000);
}

TEST_F(Scripts, SingleAndPlayByMailBattlesEndAtTheLimitWithoutMessages) {
  OperationMng* operation = OperationMng::GetInstance();
  for (int number : {14, 15}) {
    operation->operation = CreateOperationClass(number);
    operation->phaseLimit = 9;
    // 5 is only a marker: script 14 must leave it alone, while script 15 replaces it with 1000 at
    // the limit.
    settings->nextStep = 5;
    Frame(1);
    EXPECT_TRUE(MessageMng::GetInstance()->queue.empty());
    EXPECT_EQ(CountQueued(37), 0);
    Frame(9);
    EXPECT_EQ(CountQueued(37), 1);
    EXPECT_EQ(settings->nextStep, number == 15 ? 1000 : 5);
    ProgressMng::GetInstance()->mainQueue.clear();
  }
  EXPECT_EQ(operation->armyBGM[1], Music(music::Iberia));
}

// Grade 1 is the best and 7 the worst. A share exactly on a threshold earns the better grade:
// 0.333 gives 6, while 0.3329 still gives 7.
TEST(Grade, ThresholdsBelongToTheBetterGradeAndMirrorForSideOne) {
  const struct {
    double share;
    int grade;
  } cases[] = {{0.0, 7},  {0.3329, 7}, {0.333, 6}, {0.4, 5},  {0.47, 4}, {0.5, 4},
               {0.53, 3}, {0.6, 2},    {0.666, 1}, {0.75, 1}, {1.0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(OperationMng::GradeOfShare(c.share), c.grade) << c.share;
  }
}

namespace {

// The inputs of one battle and the results expected from them. share and blueGrade are seen from
// side 0.
struct ShareCase {
  double blueLost, redLost;
  int blueTotal, redTotal, blueScore, redScore;
  double share;
  int blueGrade, research, formation;
};

}  // namespace

TEST(Grade, ShareGradeAndRewardsFromLossesAndPoints) {
  vhtest::BattleScope scope;
  const ShareCase cases[] = {
      {0, 0, 100, 100, 0, 0, 0.5, 4, 1000, 149},      // nothing lost, no points
      {0, 0, 100, 100, 100, 0, 0.75, 1, 1125, 168},   // all the points ours
      {100, 0, 100, 100, 0, 0, 0.0, 7, 750, 112},     // we lost everything
      {100, 100, 100, 100, 0, 0, 0.5, 4, 1000, 149},  // both lost everything
      {0, 0, 0, 0, 0, 0, 0.5, 4, 1000, 149},          // no value at all
      {250, 0, 100, 100, 0, 0, 0.0, 7, 750, 112},     // losses above the value
      {0, 100, 100, 100, 0, 0, 1.0, 1, 1250, 187},
  };
  OperationMng* operation = OperationMng::GetInstance();
  UnitMng* units = UnitMng::GetInstance();
  for (const ShareCase& c : cases) {
    units->blueLost = c.blueLost;
    units->redLost = c.redLost;
    units->blueTotal = c.blueTotal;
    units->redTotal = c.redTotal;
    operation->blueScore = c.blueScore;
    operation->redScore = c.redScore;
    EXPECT_DOUBLE_EQ(operation->CalcShare(), c.share);
    operation->CalcGrade(0);
    EXPECT_EQ(operation->grade, c.blueGrade);
    operation->CalcGrade(1);
    // The other side's grade mirrors the first around 4: 1 becomes 7, and 4 stays 4.
    EXPECT_EQ(operation->grade, 8 - c.blueGrade);
    EXPECT_EQ(operation->CalcResearchReward(), c.research);
    EXPECT_EQ(operation->CalcFormationReward(), c.formation);
  }
  operation->Reset();
}

TEST_F(Scripts, RewardsAreGrantedOnceEvenAfterTheFinishedBattleIsLoadedAgain) {
  OperationMng* operation = OperationMng::GetInstance();
  PlayerMng* player = PlayerMng::GetInstance();
  operation->operation = CreateOperationClass(1);
  const int research = player->researchPoints;
  const int formation = player->formationPoints;
  const int skill = player->skillPoints;
  // With battleFinished still 0 the call must do nothing, so it may run in any frame of a battle.
  operation->operation->OnBattleFinished();  // not ended yet
  EXPECT_EQ(player->skillPoints, skill);
  operation->battleFinished = 1;
  operation->operation->OnBattleFinished();
  // The second call finds finishHandled set, so the skill point and both rewards are added once
  // and not twice.
  operation->operation->OnBattleFinished();
  EXPECT_EQ(operation->operation->finishHandled, 1);
  EXPECT_EQ(player->skillPoints, skill + 1);
  EXPECT_EQ(player->researchPoints - research, operation->CalcResearchReward());
  EXPECT_EQ(player->formationPoints - formation, operation->CalcFormationReward());
  EXPECT_EQ(SoundMng::GetInstance()->currentMusic, Music(music::Roll));

  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(operation->Save(file));
  std::rewind(file);
  ASSERT_TRUE(operation->Load(file));
  std::fclose(file);
  EXPECT_EQ(operation->battleFinished, 1);
  // The file brings back battleFinished but not finishHandled, so after loading the handler runs
  // once more. That is wanted for the result window, but must not pay out again.
  EXPECT_EQ(operation->operation->finishHandled, 0);
  operation->operation->OnBattleFinished();
  EXPECT_EQ(operation->operation->finishHandled, 1);  // the result shows again
  EXPECT_EQ(player->skillPoints, skill + 1);          // but grants nothing
  // The player is shared with the other tests, so the points granted here are taken back.
  player->researchPoints = research;
  player->formationPoints = formation;
  player->skillPoints = skill;

  // Single battles show the result and grant nothing.
  operation->operation = CreateOperationClass(15);
  operation->battleFinished = 1;
  operation->operation->OnBattleFinished();
  EXPECT_EQ(operation->operation->finishHandled, 1);
  EXPECT_EQ(player->skillPoints, skill);
}

TEST(ScriptState, FlagsRoundTripAndDamagedBytesAreRefused) {
  const struct {
    int number;
    // The size of the saved state in bytes, which differs from script to script.
    size_t bytes;
  } sizes[] = {{1, 1}, {3, 3}, {4, 2}, {10, 3}, {13, 4}, {14, 1}, {15, 1}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.number);
    sp<OperationClass> script = CreateOperationClass(s.number);
    script->openingShown = 1;
    FILE* file = std::tmpfile();
    ASSERT_TRUE(script->SaveState(file));
    EXPECT_EQ(static_cast<size_t>(std::ftell(file)), s.bytes);
    std::rewind(file);
    sp<OperationClass> loaded = CreateOperationClass(s.number);
    EXPECT_TRUE(loaded->LoadState(file));
    EXPECT_EQ(loaded->openingShown, 1);
    std::fclose(file);

    // A short file and a byte other than 0 or 1 keep nothing.
    for (int damage = 0; damage < 2; ++damage) {
      // Every byte starts as a valid 1. One round drops the last byte, which leaves an empty file
      // for a one-byte state, and the other turns the last byte into 2. In longer states the bytes
      // before it are still good, yet openingShown must stay 0: a refused load may not leave half
      // a state behind.
      std::vector<unsigned char> bytes(s.bytes, 1);
      if (damage == 0) bytes.pop_back();
      if (damage == 1) bytes.back() = 2;
      file = std::tmpfile();
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::rewind(file);
      sp<OperationClass> refused = CreateOperationClass(s.number);
      EXPECT_FALSE(refused->LoadState(file)) << damage;
      EXPECT_EQ(refused->openingShown, 0) << damage;
      std::fclose(file);
    }
  }
  OperationMng::GetInstance()->Reset();
}

namespace {

// The frame's queued effects, applied in order (effects may queue more).
void ApplyQueued() {
  std::list<sp<Effect>>& queue = ProgressMng::GetInstance()->mainQueue;
  // The guard ends the loop after 100 effects, in case effects keep queueing new ones.
  for (int guard = 0; guard < 100 && !queue.empty(); ++guard) {
    // The effect is held and taken off the list before it is applied, so it stays alive and
    // anything it queues simply joins the list for a later round.
    sp<Effect> effect = queue.front();
    queue.pop_front();
    effect->Apply();
  }
}

}  // namespace

// Plays each operation through NextPhase, the script and the effect queue together, where the
// tests above set phases by hand and only count the effects.
TEST_F(Scripts, EveryStoryOperationRunsToItsLimitWithAnIdleEnemyAndGrantsOnce) {
  PlayerMng* player = PlayerMng::GetInstance();
  for (const StoryCase& c : kStory) {
    SCOPED_TRACE(c.number);
    OperationClass* script = Open(c.number);
    ASSERT_NE(script, nullptr);
    OperationMng* operation = OperationMng::GetInstance();
    const int limit = operation->phaseLimit;
    const int skill = player->skillPoints;
    int tables = 0;
    auto* menu = dynamic_cast<MenuWindow*>(WindowMng::GetInstance()->menuWindow);
    ASSERT_NE(menu, nullptr);
    operation->deploying = 0;
    // Two frames a phase need about twice the limit, so four times the limit leaves room to finish
    // and still stops a battle that never ends.
    for (int frame = 0; frame < 4 * limit && operation->battleFinished == 0; ++frame) {
      if (frame % 2 == 0) operation->NextPhase();  // two frames a phase
      MessageMng::GetInstance()->queue.clear();
      script->CheckEvents();
      // The queue was emptied just before the check, so this adds 1 for each frame that shows
      // something, not for each message.
      tables += !MessageMng::GetInstance()->queue.empty();
      script->OnBattleFinished();
      ApplyQueued();
    }
    // The loop stops as soon as battleFinished is set. If ApplyQueued set it, the handler had
    // already run in that frame with nothing to do, so it is called once more here.
    script->OnBattleFinished();
    EXPECT_EQ(operation->phase, operation->phaseLimit);
    EXPECT_EQ(operation->battleFinished, 1);
    EXPECT_EQ(script->finishHandled, 1);
    EXPECT_EQ(settings->nextStep, c.followUp);
    // The opening plus the later tables: 3 for operation 3, 4 for operation 13, and 1 where
    // furtherPhases is empty.
    EXPECT_EQ(tables, 1 + static_cast<int>(c.furtherPhases.size()));
    EXPECT_EQ(player->skillPoints, skill + 1);
    ASSERT_FALSE(menu->children.empty());
    // The result window has to be the last child added to the menu window.
    EXPECT_NE(dynamic_cast<FinishBattleWindowObject*>(menu->children.back().Get()), nullptr);
    operation->CalcGrade(0);
    EXPECT_GE(operation->grade, 1);
    EXPECT_LE(operation->grade, 7);
    ProgressMng::GetInstance()->mainQueue.clear();
    WindowMng::GetInstance()->ClearWindows();
    vhtest::ResetBattle();
  }
}
