// The 13 story battles: their armies' music, opponents, messages and the
// special rules of operations 3, 4, 10 and 13.
#include <algorithm>

#include "ai/unit_ai.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/game_setting_mng.h"
#include "flow/message_mng.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "media/sound_mng.h"
#include "ui/window_mng.h"

namespace {

constexpr int kMessageStep = 6;   // plays side 0's army music again
constexpr int kTitleStep = 1000;  // back to the title: the campaign is lost

// Besides opening the window this sends the game to kMessageStep, so a caller that wants another
// step must set nextStep afterwards.
void ShowMessages(const char* table) {
  MessageMng::GetInstance()->LoadMessages(table);
  WindowMng::GetInstance()->CreateMessageWindow(kNoPicture);
  GameSettingMng::GetInstance()->nextStep = kMessageStep;
}

int Music(int index) {
  return SoundMng::GetInstance()->GetMusic(index);
}

// Replaces the hex's objective; the list names each hex once.
void PlaceObjective(int column, int row, int kind, int owner) {
  MapChipMng* map = MapChipMng::GetInstance();
  // Row 59 needs a map of at least 60 rows; on a smaller one the call changes nothing.
  if (column >= map->ColumnCount() || row >= map->RowCount()) return;
  sp<MapChip> hex = map->GetChip(column, row);
  if (!hex) return;
  sp<ObjectiveHEX> objective(new ObjectiveHEX);
  objective->kind = kind;
  // With no points, DrawMng marks the hex only when the kind is kObjectiveReach.
  objective->points = 0;
  objective->owner = owner;
  objective->lost = 0;
  hex->objective = objective;
  auto& list = map->objectives;
  if (std::find(list.begin(), list.end(), hex) == list.end()) map->AddObjective(hex);
}

}  // namespace

// Creating an operation already writes shared state: the music of both armies and the opponent's
// nation.
StoryOperationClass::StoryOperationClass(int number, int blueMusic, int redMusic, int nation,
                                         const char* openingTable, int followUpStep)
    : openingTable(openingTable), followUpStep(followUpStep) {
  operationNumber = number;
  OperationMng* operation = OperationMng::GetInstance();
  operation->armyBGM[0] = Music(blueMusic);
  operation->armyBGM[1] = Music(redMusic);
  OpponentPlayer::GetInstance()->nation = nation;
}

// The pointers lead into this object and must not outlive it. An override replaces the whole list,
// so it has to name openingShown again.
std::vector<uint8_t*> StoryOperationClass::StateFlags() {
  return {&openingShown};
}

bool StoryOperationClass::CheckOpening() {
  if (openingShown != 0 || OperationMng::GetInstance()->phase != 1) return false;
  openingShown = 1;
  ShowMessages(openingTable);
  SoundMng::GetInstance()->PlayBGM(Music(music::EventDark));
  return true;
}

// Shows the table on the first call made in exactly that phase and marks the caller's flag; a
// phase that passes without a call is not caught up later. Only the call that shows the table
// returns true.
bool StoryOperationClass::CheckMessageAt(uint8_t* flag, int atPhase, const char* table) {
  if (*flag != 0 || OperationMng::GetInstance()->phase != atPhase) return false;
  *flag = 1;
  ShowMessages(table);
  return true;
}

void StoryOperationClass::CheckEvents() {
  CheckOpening();
  CheckBattleEnd(followUpStep);
}

void StoryOperationClass::OnBattleFinished() {
  // Points are paid only on a call where ShowResultOnce returns true, and rewardsGranted keeps
  // them from being added twice.
  if (!ShowResultOnce() || rewardsGranted != 0) return;
  rewardsGranted = 1;
  OperationMng* operation = OperationMng::GetInstance();
  PlayerMng* player = PlayerMng::GetInstance();
  player->formationPoints += operation->CalcFormationReward();
  player->researchPoints += operation->CalcResearchReward();
  player->skillPoints += 1;
}

// The last argument is the step after the battle. These steps rise by 4 from 7 to 43, then run 48,
// 53 and 57; the step at which GetBriefingFileForStep finds the next operation's table lies 2 or 3
// further on, as 9 does after 7.
Operation01Class::Operation01Class()
    : StoryOperationClass(1, music::Purisisu, music::Iberia, 3, "operation01A.csv", 7) {}
Operation02Class::Operation02Class()
    : StoryOperationClass(2, music::Purisisu, music::Iberia, 3, "Operation02A.csv", 11) {}
Operation03Class::Operation03Class()
    : StoryOperationClass(3, music::Purisisu, music::Iberia, 3, "Operation03A.csv", 15) {}
Operation04Class::Operation04Class()
    : StoryOperationClass(4, music::Purisisu, music::Iberia, 3, "operation04A.csv", 19) {}
Operation05Class::Operation05Class()
    : StoryOperationClass(5, music::Purisisu, music::Jaruban, 2, "operation05A.csv", 23) {}
Operation06Class::Operation06Class()
    : StoryOperationClass(6, music::Purisisu, music::Jaruban, 2, "operation06A.csv", 27) {}
Operation07Class::Operation07Class()
    : StoryOperationClass(7, music::Buritisu, music::Jaruban, 2, "operation07A.csv", 31) {}
Operation08Class::Operation08Class()
    : StoryOperationClass(8, music::Buritisu, music::Iberia, 3, "operation08A.csv", 35) {}
Operation09Class::Operation09Class()
    : StoryOperationClass(9, music::Purisisu, music::Iberia, 3, "operation09A.csv", 39) {}
Operation10Class::Operation10Class()
    : StoryOperationClass(10, music::Rengou, music::Densetu, 3, "operation10A.csv", 43) {}
Operation11Class::Operation11Class()
    : StoryOperationClass(11, music::Rengou, music::Densetu, 2, "operation11A.csv", 48) {}
Operation12Class::Operation12Class()
    : StoryOperationClass(12, music::Rengou, music::Densetu, 2, "operation12A.csv", 53) {}
Operation13Class::Operation13Class()
    : StoryOperationClass(13, music::Rengou, music::Densetu, 2, "operation13A.csv", 57) {}

std::vector<uint8_t*> Operation03Class::StateFlags() {
  return {&openingShown, &phase3Shown, &phase11Shown};
}

// Phases 1, 3 and 11 exclude each other, so the three message checks show at most one table per
// call.
void Operation03Class::CheckEvents() {
  CheckOpening();
  CheckMessageAt(&phase3Shown, 3, "Operation03C.csv");
  CheckMessageAt(&phase11Shown, 11, "Operation03D.csv");
  CheckBattleEnd(followUpStep);
}

std::vector<uint8_t*> Operation04Class::StateFlags() {
  return {&openingShown, &spottingRaised};
}

void Operation04Class::CheckEvents() {
  // One pass only, since a second would raise the same units again. Red units that reach the map
  // later are not raised.
  if (spottingRaised == 0) {
    spottingRaised = 1;
    for (const sp<Unit>& unit : UnitMng::GetInstance()->redOnMap) {
      // The cap turns 2.5 into 3.0, while 1.0 becomes 2.0.
      unit->searchPoint = std::min(unit->searchPoint + 1.0, 3.0);
    }
  }
  StoryOperationClass::CheckEvents();
}

std::vector<uint8_t*> Operation10Class::StateFlags() {
  return {&openingShown, &extensionCheckDone, &extensionDone};
}

void Operation10Class::OnPhaseStart() {
  // Reopens the check in CheckEvents until ExtendBattle has set extensionDone, so the battle is
  // extended at most once.
  if (extensionDone == 0) extensionCheckDone = 0;
}

void Operation10Class::CheckEvents() {
  CheckOpening();
  OperationMng* operation = OperationMng::GetInstance();
  // In an odd phase the first call with the check open only grades the battle and perhaps extends
  // it, then returns; later calls go on to the end check. Even phases go there directly.
  if (extensionCheckDone == 0 && operation->phase % 2 == 1) {
    extensionCheckDone = 1;
    operation->RefreshScores();
    UnitMng* units = UnitMng::GetInstance();
    units->CalcBlueLostValue();
    units->CalcBlueTotalValue();
    units->CalcRedLostValue();
    units->CalcRedTotalValue();
    operation->CalcGrade(0);
    if (operation->grade >= 4) return;
    ExtendBattle();
    return;
  }
  CheckBattleEnd(followUpStep);
}

void Operation10Class::ExtendBattle() {
  extensionDone = 1;
  ShowMessages("Operation10C.csv");
  OperationMng* operation = OperationMng::GetInstance();
  UnitMng* units = UnitMng::GetInstance();
  for (const sp<Unit>& unit : units->reinforcements) {
    // The phase is odd here, so this is the current turn: in phase 21, (21 + 1) / 2 = 11.
    if (unit->side == 0) unit->arrivalTurn = (operation->phase + 1) / 2;
  }
  for (const sp<Unit>& unit : units->reinforcements) {
    // One turn after side 0: in phase 21, (21 + 3) / 2 = 12.
    if (unit->side == 1) unit->arrivalTurn = (operation->phase + 3) / 2;
  }
  for (const sp<Unit>& unit : units->redOnMap) {
    const int category = unit->GetCategory();
    if (category == 2 || category == kUnitCategoryOther) continue;
    // An existing AI is kept, and just the three fields below change.
    if (!unit->ai) unit->ai = sp<UnitAI>(new UnitAI);
    unit->ai->role = 1;
    unit->ai->goalMode = 1;
    unit->ai->searchRadius = 20;
  }
  // Must follow the loops above, which set the arrival turns. The AI orders were given before it,
  // so they reach only red units already on the map.
  units->ArriveReinforcements();
  // Twenty phases are ten more turns: an extension in phase 21 moves the limit to 41.
  operation->phaseLimit = operation->phase + 20;
  PlaceObjective(0, 59, kObjectiveReach, 0);
  PlaceObjective(0, 58, kObjectiveCapture, 2);
}

std::vector<uint8_t*> Operation13Class::StateFlags() {
  return {&openingShown, &phase3Shown, &phase7Shown, &phase23Shown};
}

void Operation13Class::CheckEvents() {
  OperationMng* operation = OperationMng::GetInstance();
  // A red score gained while side 1 moves ends the campaign only if it is still above 0 when side
  // 0 is to move.
  if (earlyEndDone == 0 && MapChipMng::GetInstance()->GetRedScore() > 0 &&
      operation->sideToMove == 0) {
    earlyEndDone = 1;
    ShowMessages("Operation13F.csv");
    SoundMng::GetInstance()->PlayBGM(Music(music::Interval));
    // Has to come after ShowMessages, which sets the step to kMessageStep.
    GameSettingMng::GetInstance()->nextStep = kTitleStep;
    return;
  }
  // After the early end no other table may replace the lost campaign's.
  if (earlyEndDone != 0) return;
  if (CheckOpening()) return;
  // The chain stops at the first table shown, and the end check then waits for the next call. Once
  // finishHandled is set, none of the three appears.
  if (finishHandled == 0 && (CheckMessageAt(&phase3Shown, 3, "Operation13C.csv") ||
                             CheckMessageAt(&phase7Shown, 7, "Operation13D.csv") ||
                             CheckMessageAt(&phase23Shown, 23, "Operation13E.csv"))) {
    return;
  }
  CheckBattleEnd(followUpStep);
}
