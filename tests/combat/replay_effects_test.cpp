// The replay's records applied to its copies: the move, spot levels, mines
// and flags; a recorded shot and shell flying again with copies of their
// results and lines, landing on them, and the release of the stored lines.
#include "combat/replay_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "combat/combat_graph_objects.h"
#include "combat/interface_effects.h"
#include "combat/replay_graph_objects.h"
#include "core/progress_mng.h"
#include "flow/replay_combat.h"
#include "flow/replay_map_chip.h"
#include "flow/replay_mng.h"
#include "flow/replay_move.h"
#include "flow/replay_unit.h"
#include "log_fixture.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "ui/map_chip_object.h"

namespace logtest {
namespace {

class ReplayRecords : public LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    WindowMng::GetInstance()->CreateReplayWindow();
    for (Unit* unit : {blue, blue2, red, red2}) {
      sp<ReplayUnit> copy(new ReplayUnit);
      copy->unit = unit;
      copy->hex = Chip(static_cast<int>(unit->hex->column), static_cast<int>(unit->hex->row));
      copy->shown = 1;
      replay->units.push_back(copy);
      unit->replayUnit = copy;
    }
    ScrollTo(0, 0);
  }
  void TearDown() override {
    replay->units.clear();
    replay->combat.Reset(new ReplayCombat);
    replay->frameCounter = 0;
    ReplayMove* move = ReplayMove::GetInstance();
    move->unit = nullptr;
    move->route.clear();
    move->next = 0;
    for (const sp<ReplayMapChip>& chip : replay->chips) chip->mines = 0;
    ProgressMng::GetInstance()->mainQueue.clear();
    LogTest::TearDown();
  }
  ReplayMapChip* Chip(int c, int r) { return replay->GetChip(c, r); }
  MapChip* Hex(int c, int r) { return MapChipMng::GetInstance()->GetChip(c, r).Get(); }
  void ScrollTo(int x, int y) {
    ScreenMng::GetInstance()->scrollX = x;
    ScreenMng::GetInstance()->scrollY = y;
  }
  int Scroll() const {
    return static_cast<int>(ScreenMng::GetInstance()->scrollX + ScreenMng::GetInstance()->scrollY);
  }
  // One frame of a replay's combat: every object moves, then the queue.
  void Frame() {
    std::list<sp<Object>> objects = replay->combat->objects;
    for (const sp<Object>& object : objects) object->Update();
    ProgressMng::ApplyQueue(ProgressMng::GetInstance()->mainQueue);
  }
  // A recorded shot of `firing` at `target` with two results (the second
  // destroying the target) and the attack line.
  void Record(Effect* record, Unit* firing, Unit* target) {
    record->unit = target;
    record->secondUnit = firing;
    record->magic = weapon;
    record->AddCombatResultSet(50, 1, 100, 120, {});
    record->AddCombatResultSet(52, 6, 105, 125, {target});
    AddAttackLogLine(firing, target, weapon, record, 0.6);
    log->lines.clear();
    log->lineCount = 0;
  }
  ReplayMng* replay = ReplayMng::GetInstance();
};

TEST_F(ReplayRecords, AMoveStepTakesTheCopyAndTheReplayedHexes) {
  RegisterReplayMoveEffect step;
  step.unit = blue2;
  step.route = {Hex(7, 13), Hex(8, 13)};
  step.flag = 1;
  step.Apply();
  ReplayMove* move = ReplayMove::GetInstance();
  EXPECT_EQ(move->unit.Get(), blue2->GetReplayUnit().Get());
  ASSERT_EQ(move->route.size(), 2u);
  EXPECT_EQ(move->route[0], Chip(7, 13));
  EXPECT_EQ(move->route[1], Chip(8, 13));
  EXPECT_EQ(move->next, 1);
  EXPECT_EQ(Scroll(), 0);  // on screen already
  // Into a hex out of view: the view follows only a step the watcher may see.
  step.route = {Hex(40, 44), Hex(40, 45)};
  step.flag = 0;
  step.Apply();
  EXPECT_EQ(Scroll(), 0);
  step.flag = 1;
  step.Apply();
  EXPECT_NE(Scroll(), 0);
  // A unit without a copy moves nothing.
  blue2->replayUnit = nullptr;
  step.Apply();
  EXPECT_EQ(move->unit.Get(), nullptr);
}

TEST_F(ReplayRecords, SpotLevelsMinesAndFlagsActOnTheCopies) {
  ReplayUnit* copy = red->GetReplayUnit().Get();
  SetReplaySearchPointEffect spot;
  spot.unit = red;
  spot.value = 2;
  spot.Apply();
  EXPECT_EQ(copy->searchPoint, 2);
  EXPECT_EQ(red->searchPoint, 0);  // the live unit is left alone
  spot.value = 7;
  spot.Apply();
  EXPECT_EQ(copy->searchPoint, 3);
  spot.value = std::nan("");
  spot.Apply();
  EXPECT_EQ(copy->searchPoint, 3);

  RegisterChangeAttackingFlag attacking;
  RegisterChangeEndFlag ending;
  SetPassengerFlagEffect passenger;
  for (Effect* flagged : std::initializer_list<Effect*>{&attacking, &ending, &passenger}) {
    flagged->unit = red;
    flagged->flag = 1;
    flagged->Apply();
  }
  EXPECT_EQ(copy->attackingFlag, 1);
  EXPECT_EQ(copy->endFlag, 1);
  EXPECT_EQ(copy->passenger, 1);
  attacking.flag = 0;
  attacking.Apply();
  EXPECT_EQ(copy->attackingFlag, 0);
  EXPECT_EQ(copy->endFlag, 1);

  RegisterReplayPlaceMine mine;
  mine.hex = Hex(5, 6);
  mine.param = 3;
  mine.Apply();
  mine.Apply();
  EXPECT_EQ(Chip(5, 6)->mines, 6);
  EXPECT_EQ(Hex(5, 6)->mines, 0);
  mine.param = INT_MAX;
  mine.Apply();
  EXPECT_EQ(Chip(5, 6)->mines, INT_MAX);

  // Copies gone: nothing happens.
  red->replayUnit = nullptr;
  spot.value = 1;
  spot.Apply();
  passenger.flag = 0;
  passenger.Apply();
  EXPECT_EQ(copy->searchPoint, 3);
  EXPECT_EQ(copy->passenger, 1);
}

TEST_F(ReplayRecords, AShotRecordBuildsItsShotWithCopiesOfResultsAndLines) {
  RegisterReplayActiveCombatEffect record;
  Record(&record, blue2, red2);
  replay->frameCounter = 40;
  record.Apply();
  ASSERT_EQ(replay->combat->objects.size(), 1u);
  auto* shot = dynamic_cast<ReplayCombatGraphObject*>(replay->combat->objects.front().Get());
  ASSERT_NE(shot, nullptr);
  const Object* from = Chip(7, 13)->cell.Get();
  const Object* to = Chip(14, 35)->cell.Get();
  EXPECT_EQ(shot->x, from->x);
  EXPECT_EQ(shot->y, from->y);
  EXPECT_EQ(shot->targetObject.Get(), to);
  EXPECT_DOUBLE_EQ(shot->heading, std::atan2(to->y - from->y, to->x - from->x));
  EXPECT_DOUBLE_EQ(shot->flightDistance, std::hypot(to->x - from->x, to->y - from->y));
  EXPECT_EQ(shot->picture, weapon->picture);
  EXPECT_EQ(shot->boundDouble, &weapon->coefficient);
  EXPECT_EQ(replay->frameCounter, 0);
  EXPECT_EQ(replay->combat->markedUnit.Get(), nullptr);  // only reaction fire marks
  EXPECT_NE(Scroll(), 0);                                // the view went to the target
  ASSERT_EQ(shot->resultSets.size(), 2u);
  EXPECT_EQ(shot->resultSets.back()->picture, 52);
  // The lines are fresh, marked new, with pieces of their own.
  ASSERT_EQ(shot->logLines.size(), 1u);
  const sp<Object>& line = shot->logLines.front();
  EXPECT_EQ(line->flag, 1);
  const std::list<sp<Log>>& stored = record.logLines.front()->pieces;
  ASSERT_EQ(line->pieces.size(), stored.size());
  auto copy = line->pieces.begin();
  for (const sp<Log>& piece : stored) {
    EXPECT_NE(copy->Get(), piece.Get());
    EXPECT_EQ((*copy)->kind, piece->kind);
    EXPECT_EQ((*copy)->text, piece->text);
    EXPECT_EQ((*copy)->colour, piece->colour);
    EXPECT_EQ((*copy)->unit.Get(), piece->unit.Get());
    EXPECT_EQ((*copy)->weapon, piece->weapon);
    EXPECT_EQ((*copy)->offsetX, piece->offsetX);
    ++copy;
  }
  EXPECT_TRUE(log->lines.empty());  // shown when the shot lands
  // Released: the record's lines lose their pieces, the shown copies keep theirs.
  const size_t count = stored.size();
  record.Release();
  EXPECT_TRUE(record.logLines.front()->pieces.empty());
  EXPECT_EQ(line->pieces.size(), count);
}

TEST_F(ReplayRecords, TheFourCombatRecordsReleaseTheirStoredPieces) {
  RegisterReplayInterruptEffect reaction;
  RegisterReplayActiveCombatEffect ordered;
  RegisterReplayDirectAttackCombatEffect direct;
  RegisterReplayBombardmentCombatEffect shell;
  for (Effect* record : std::initializer_list<Effect*>{&reaction, &ordered, &direct, &shell}) {
    AddTargetDamageLogLine(record, 0.2);
    AddTargetDamageLogLine(record, 0.3);
    record->Release();
    ASSERT_EQ(record->logLines.size(), 2u) << record->typeId;
    for (const sp<LogList>& line : record->logLines) EXPECT_TRUE(line->pieces.empty());
  }
  // The lines on the panel keep theirs.
  EXPECT_EQ(log->lines.front()->pieces.size(), 1u);
  // A direct attack shows nothing again.
  direct.secondUnit = blue;
  direct.magic = weapon;
  direct.Apply();
  EXPECT_TRUE(replay->combat->objects.empty());
}

TEST_F(ReplayRecords, AReactionShotMarksItsTargetAndNeedsBothCopies) {
  RegisterReplayInterruptEffect record;
  Record(&record, red, blue);
  red->replayUnit = nullptr;
  record.Apply();
  EXPECT_TRUE(replay->combat->objects.empty());
  red->replayUnit = replay->units.back();  // any copy stands for the firing unit
  red->replayUnit.Get()->hex = Chip(3, 30);
  record.Apply();
  EXPECT_EQ(replay->combat->objects.size(), 1u);
  EXPECT_EQ(replay->combat->markedUnit.Get(), blue->GetReplayUnit().Get());
}

TEST_F(ReplayRecords, AReplayedShotFliesBecomesCurrentAndLandsOnItsResults) {
  RegisterReplayActiveCombatEffect record;
  Record(&record, blue2, red2);
  record.Apply();
  const sp<Object> held = replay->combat->objects.front();  // read after it has left the list
  auto* shot = static_cast<ReplayCombatGraphObject*>(held.Get());
  const double length = shot->flightDistance;
  ASSERT_GT(length, 400);
  // A short shot becomes current at once; the long one then waits in the air.
  RegisterReplayActiveCombatEffect other;
  Record(&other, blue, red);
  other.Apply();
  const sp<Object> nearHeld = replay->combat->objects.back();
  auto* near = static_cast<ReplayCombatGraphObject*>(nearHeld.Get());
  near->Aim(near->x, near->y, Chip(1, 0)->cell.Get());
  Frame();
  EXPECT_EQ(replay->combat->current.Get(), near);
  const double stalledX = shot->x;
  for (int frame = 0; frame < 4; ++frame) Frame();
  EXPECT_EQ(shot->x, stalledX);
  EXPECT_EQ(near->alive, 0);
  // Its results gone, the long shot goes on; it takes the view in the
  // update in which it starts within 250 px, and lands once it has passed
  // its target.
  replay->combat->objects.remove_if([&](const sp<Object>& o) { return o.Get() != shot; });
  replay->combat->current = nullptr;
  log->lines.clear();
  log->lineCount = 0;
  ScrollTo(0, 0);
  int moved = 1;  // the first frame
  while (replay->combat->current.Get() == nullptr && moved < 100) {
    Frame();
    ++moved;
  }
  EXPECT_EQ(replay->combat->current.Get(), shot);
  EXPECT_EQ(moved, static_cast<int>(std::floor((length - 250) / 12.5)) + 2);
  EXPECT_NE(Scroll(), 0);
  while (shot->alive != 0 && moved < 400) {
    Frame();
    ++moved;
  }
  ASSERT_EQ(shot->alive, 0);
  EXPECT_EQ(moved, static_cast<int>(std::floor(length / 12.5)) + 1);
  // Landed: two result pictures, the last one current; the destroyed
  // target's copy hidden; the stored line on top of the log.
  ASSERT_EQ(replay->combat->objects.size(), 2u);
  auto* result = dynamic_cast<CombatResultGraphObject*>(replay->combat->objects.back().Get());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->picture, GraphMng::GetInstance()->GetPicture(52));
  EXPECT_EQ(result->x, 105);
  EXPECT_EQ(replay->combat->current.Get(), result);
  EXPECT_EQ(red2->GetReplayUnit().Get()->shown, 0);
  EXPECT_EQ(red2->alive, 1);
  ASSERT_EQ(log->lineCount, 1);
  EXPECT_EQ(log->lines.front()->flag, 1);
  EXPECT_EQ(log->lines.front()->y, 5);
  EXPECT_EQ(NewestPiece(0)->text, blue2->GetName());
}

TEST_F(ReplayRecords, AShellFallsOntoItsHexWithItsLineBuiltAgain) {
  RegisterReplayBombardmentCombatEffect record;
  record.secondUnit = blue2;
  record.magic = weapon;
  record.hex = Hex(9, 10);
  const Object* to = Chip(9, 10)->cell.Get();
  record.point = {to->x, to->y - 187.5};
  record.AddCombatResultSet(135, 2, to->x, to->y, {});
  record.Apply();
  EXPECT_EQ(Scroll(), 0);  // on screen: the view stays
  ASSERT_EQ(log->lineCount, 1);
  EXPECT_EQ(NewestText(), blue2->GetName() + "が座標(9,10)を" + weapon->GetFullName() + "で攻撃");
  const sp<Object> held = replay->combat->objects.front();
  auto* shell = dynamic_cast<ReplayBombardmentGraphObject*>(held.Get());
  ASSERT_NE(shell, nullptr);
  // Shells fall whatever is current, 6.25 px a frame: 30 frames to land.
  Object blocker;
  replay->combat->current = &blocker;
  int frames = 0;
  while (shell->alive != 0 && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 31);
  ASSERT_EQ(replay->combat->objects.size(), 1u);
  EXPECT_NE(dynamic_cast<CombatResultGraphObject*>(replay->combat->objects.front().Get()), nullptr);
  // Off screen, the view goes to the hex.
  record.hex = Hex(50, 50);
  record.Apply();
  EXPECT_NE(Scroll(), 0);
}

TEST_F(ReplayRecords, AShotAimedAtItsOwnPositionStillLands) {
  RegisterReplayActiveCombatEffect record;
  Record(&record, blue2, red2);
  red2->GetReplayUnit().Get()->hex = Chip(7, 13);
  record.Apply();
  const sp<Object> held = replay->combat->objects.front();
  auto* shot = static_cast<ReplayCombatGraphObject*>(held.Get());
  EXPECT_EQ(shot->flightDistance, 0);
  Frame();
  Frame();
  EXPECT_EQ(shot->alive, 0);
  EXPECT_EQ(log->lineCount, 1);
}

}  // namespace
}  // namespace logtest
