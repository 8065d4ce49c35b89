/*
 * Drives OperationMng through phase changes, text and step lookups, and a save and load of its
 * section. The managers are process-wide singletons, so state set in one test outlives it; the
 * phase fixture therefore rebuilds the field, queues and mode before each of its tests. NextPhase
 * is observed from outside, through the effects it queues, the sight counts, the spotting memories
 * and the step it requests. The last two tests use no fixture and put back by hand part of what
 * they changed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "flow/game_mode.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "support/battle_reset.h"

namespace {

// An open 6 x 1 field where every hex sees every other.
void OpenRow() {
  MapChipMng* map = MapChipMng::GetInstance();
  map->Reset();
  map->columns = 6;
  map->rows = 1;
  // Empties the whole grid, not just the six slots filled below, so no hex of an earlier, larger
  // field remains.
  for (auto& slot : map->grid) slot = sp<MapChip>();
  for (int x = 0; x < 6; ++x) {
    sp<MapChip> hex(new MapChip);
    hex->column = x;
    for (int t = 0; t < 6; ++t) hex->visibility.Set(t, 0, true);
    map->grid[HexIndex(x, 0)] = hex;
  }
}

CatalogueUnit* Infantry() {
  return vhtest::PlainInfantry();
}

Unit* Place(int side, int x) {
  return vhtest::PlacePlainUnit(side, x);
}

// Reading is destructive: the whole main queue is emptied, other effects included. Each call
// therefore reports only the music queued since the call before, which lets a test check one phase
// at a time.
std::vector<int> MusicQueued() {
  std::vector<int> music;
  for (const sp<Effect>& e : ProgressMng::GetInstance()->mainQueue) {
    if (e->typeId == 16) music.push_back(e->param);
  }
  ProgressMng::GetInstance()->mainQueue.clear();
  return music;
}

class Phases : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    OpenRow();
    UnitMng::GetInstance()->Reset();
    OperationMng* op = OperationMng::GetInstance();
    op->Reset();
    op->phaseLimit = 5;
    // Two distinct numbers, so the number found in the queue tells which side's music was chosen.
    op->armyBGM[0] = 101;
    op->armyBGM[1] = 202;
    ProgressMng::GetInstance()->mainQueue.clear();
    ProgressMng::GetInstance()->deferredQueue.clear();
    PlayerMng::GetInstance()->side = 0;
    platform::ClearScriptedRand();
    GameSettingMng::GetInstance()->gameMode.Reset(new SingleMode);
  }
  // Drops the mode and the operation state so that tests without this fixture do not inherit them.
  void TearDown() override {
    GameSettingMng::GetInstance()->gameMode.Reset();
    OperationMng::GetInstance()->Reset();
  }
};

}  // namespace

// The first phase queues no music. After that the choice depends on what is playing: with 999 side
// 0's 101 is queued, and with 101 playing the next phase queues 202.
TEST_F(Phases, SidesPhasesAndArmyMusic) {
  OperationMng* op = OperationMng::GetInstance();
  SoundMng::GetInstance()->currentMusic = 999;  // neither army's
  op->NextPhase();
  EXPECT_EQ(op->phase, 1);
  EXPECT_EQ(op->sideToMove, 0);
  EXPECT_TRUE(MusicQueued().empty());
  op->NextPhase();
  EXPECT_EQ(op->phase, 2);
  EXPECT_EQ(op->sideToMove, 1);
  EXPECT_EQ(MusicQueued(), std::vector<int>{101});  // neither playing: side 0's
  SoundMng::GetInstance()->currentMusic = 101;
  op->NextPhase();
  EXPECT_EQ(op->sideToMove, 0);
  EXPECT_EQ(MusicQueued(), std::vector<int>{202});
}

TEST_F(Phases, ReinforcementsRefreshSightAndSpottingInOrder) {
  OperationMng* op = OperationMng::GetInstance();
  Unit* blue = Place(0, 0);
  Unit* red = Place(1, 1);
  // Arrives in side 0's first phase, on a hex only it will see from.
  sp<Unit> late(new Unit);
  late->type = Infantry();
  late->side = 0;
  late->arrivalTurn = 1;
  late->hex = MapChipMng::GetInstance()->GetChip(5, 0).Get();
  // OpenRow let this hex see the entire row. Cut down to itself, it adds one to the count of (5,
  // 0), and the unit on (0, 0) adds the other, giving 2.
  late->hex->visibility.Clear();
  late->hex->visibility.Set(5, 0, true);
  UnitMng::GetInstance()->reinforcements.push_back(late);
  // Spotted last phase with an old threshold that would fail.
  red->searchPoint = 3;
  // If this entry survived the phase change, its 0.9999 would fail the final check for a threshold
  // below 0.5.
  blue->searchMemory.push_back(sp<searchmemory>(new searchmemory{red, 0.9999, red->id}));
  // Zeros make the spotting draws repeatable. The count is generous, and what is left over is
  // cleared right after the phase.
  for (int i = 0; i < 64; ++i) platform::PushScriptedRand(0);
  op->NextPhase();
  platform::ClearScriptedRand();
  LOSMng* los = LOSMng::GetInstance();
  // The reinforcement counts in the new sight: (5, 0) seen by both blue units.
  EXPECT_EQ(los->GetSightCount(0, HexIndex(5, 0)), 2);
  EXPECT_EQ(UnitMng::GetInstance()->blueOnMap.size(), 2u);
  // The side to move forgot its thresholds before the mutual spotting drew new ones.
  EXPECT_GE(red->searchPoint, 1);
  EXPECT_GE(blue->searchPoint, 1);
  ASSERT_FALSE(blue->searchMemory.empty());
  EXPECT_LT(blue->searchMemory.front()->threshold, 0.5);
}

TEST_F(Phases, PlayByMailHandsOverExceptAtTheLastPhase) {
  OperationMng* op = OperationMng::GetInstance();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->gameMode.Reset(new PBEMMode);
  op->deploying = 0;
  PlayerMng* player = PlayerMng::GetInstance();
  for (int phase = 1; phase <= 5; ++phase) {
    // Each phase is ended on the machine of the player who moves in it.
    player->side = op->sideToMove;
    settings->requestedStep = 0;
    // 77 is a marker: a hand-over shows as nextStep copied into requestedStep. Phases 1 to 4 give
    // 77, while phase 5 equals phaseLimit and leaves 0.
    settings->nextStep = 77;
    op->NextPhase();
    EXPECT_EQ(op->phase, phase);
    EXPECT_EQ(settings->requestedStep, phase < 5 ? 77 : 0) << phase;
  }
  player->side = 0;
  // Still deploying: no hand-over.
  op->Reset();
  // Keeps phase 1 below the limit, so that deploying alone explains the missing request. nextStep
  // still holds 77 from the loop, so a hand-over would show.
  op->phaseLimit = 5;
  settings->requestedStep = 0;
  op->NextPhase();
  EXPECT_EQ(settings->requestedStep, 0);
}

TEST(OperationMng, TextsAndComingOperations) {
  OperationMng* op = OperationMng::GetInstance();
  // Indexed by visibility: 1 to 5 have a text, while 0 and 6, just outside that range, give an
  // empty string rather than a null pointer.
  const char* texts[] = {"", "最高", "良好", "平常", "支障", "劣悪", ""};
  for (int v = 0; v <= 6; ++v) {
    op->visibility = v;
    EXPECT_STREQ(op->GetVisibilityText(), texts[v]) << v;
  }
  op->visibility = 3;
  GameSettingMng* settings = GameSettingMng::GetInstance();
  // Pairs of step and expected operation number. Neighbouring steps can share a number, as 9 and
  // 10 do, and 1000 gives 2 as well.
  const int steps[][2] = {{9, 2}, {10, 2}, {13, 3}, {41, 10}, {46, 11}, {55, 13}, {1000, 2}};
  for (const auto& [step, number] : steps) {
    settings->currentStep = step;
    EXPECT_EQ(op->GetOperationNumberForStep(), number) << step;
  }
  settings->currentStep = 0;
}

TEST(OperationMng, SectionRoundTripAndBadNumbers) {
  OperationMng* op = OperationMng::GetInstance();
  op->operation = CreateOperationClass(15);
  op->operation->openingShown = 1;
  op->phaseLimit = 21;
  op->phase = 7;
  op->sideToMove = 0;
  op->visibility = 4;
  op->blueScore = 120;
  op->redScore = 30;
  op->battleFinished = 1;
  op->deploying = 0;
  op->researchRewardBase = 900;
  op->formationRewardBase = 140;
  op->grade = 5;
  FILE* file = std::tmpfile();
  ASSERT_TRUE(op->Save(file));
  // 42 bytes: the operation number, one byte of script state, then nine ints and one single byte
  // for the ten other stored fields.
  EXPECT_EQ(std::ftell(file), 4 + 1 + 7 * 4 + 1 + 2 * 4);
  std::rewind(file);
  // Wipes the values set above, so the checks below can pass only on what Load read from the file.
  op->Reset();
  ASSERT_TRUE(op->Load(file));
  ASSERT_TRUE(op->operation);
  EXPECT_EQ(op->operation->operationNumber, 15);
  EXPECT_EQ(op->operation->openingShown, 1);
  EXPECT_EQ(op->phaseLimit, 21);
  EXPECT_EQ(op->phase, 7);
  EXPECT_EQ(op->sideToMove, 0);
  EXPECT_EQ(op->visibility, 4);
  EXPECT_EQ(op->blueScore, 120);
  EXPECT_EQ(op->redScore, 30);
  EXPECT_EQ(op->battleFinished, 1);
  EXPECT_EQ(op->deploying, 0);
  EXPECT_EQ(op->researchRewardBase, 900);
  EXPECT_EQ(op->formationRewardBase, 140);
  EXPECT_EQ(op->grade, 0);  // not stored
  std::fclose(file);

  // A number of no script, and a section cut short, are refused.
  for (const std::vector<int32_t>& words : {std::vector<int32_t>{0}, std::vector<int32_t>{16},
                                            std::vector<int32_t>{-1}, std::vector<int32_t>{3}}) {
    op->phase = 7;
    FILE* bad = std::tmpfile();
    std::fwrite(words.data(), 4, words.size(), bad);
    // 3 is a valid number, so this case gets past the number check and must fail on the missing
    // fields: the file holds just 5 bytes.
    if (words[0] == 3) std::fputc(1, bad);  // the state, then nothing more
    std::rewind(bad);
    EXPECT_FALSE(op->Load(bad)) << words[0];
    std::fclose(bad);
  }
  op->Reset();
}
