/*
 * Drives the phases of a battle and reads and writes its saved section. NextPhase hands the move
 * to the other side, lets the script react, and then refreshes units, mist and sight; in play by
 * e-mail it also requests the next game step. Loading has two stages: ReadSaved parses the section
 * into a separate record, and Load then creates the script, which resets this same object, before
 * copying the values in. Script flags cross between the two as plain bytes, checked before the
 * reset.
 */
#include "flow/operation_mng.h"

#include "battlefield/los_mng.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/unit_mng.h"
#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "flow/game_mode.h"
#include "flow/operation_class.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "media/sound_mng.h"

namespace {

constexpr int kPlayByMailKind = 2;

// Gives -1 when no mode is set, which NextPhase then treats like any mode other than play by
// e-mail.
int GameModeKind() {
  sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode();
  return mode ? mode->GetKind() : -1;
}

}  // namespace

OperationMng* OperationMng::GetInstance() {
  static OperationMng instance;
  return &instance;
}

OperationMng::OperationMng() {
  Reset();
}
OperationMng::~OperationMng() = default;

// Runs from the constructor and again whenever a script is constructed. Side 2 means that neither
// side has moved yet. phaseLimit and armyBGM are not touched, so they carry over until something
// sets them.
void OperationMng::Reset() {
  sideToMove = 2;
  visibility = 3;
  blueScore = 0;
  redScore = 0;
  battleFinished = 0;
  phase = 0;
  deploying = 1;
  operation.Reset();
  researchRewardBase = 1000;
  formationRewardBase = 150;
  grade = 0;
  resultReceived = 0;
}

void OperationMng::NextPhase() {
  // Play by e-mail: a phase that has passed to the other player has been
  // ended already, and its turn file failed to be written. Ending it again
  // writes the file again.
  if (GameModeKind() == kPlayByMailKind && deploying == 0 && battleFinished == 0 &&
      sideToMove != PlayerMng::GetInstance()->side) {
    // Only the step is requested; phase and side stay as they are, so repeating this does not skip
    // a turn.
    GameSettingMng* settings = GameSettingMng::GetInstance();
    settings->requestedStep = settings->nextStep;
    return;
  }
  // Nobody has moved before the first phase, so there is no army music to switch from.
  if (sideToMove != 2) SwitchArmyBGM();
  // After Reset, side 2 becomes 0 in phase 1, then 1 in phase 2 and 0 in phase 3: side 0 has the
  // odd phases and side 1 the even ones.
  sideToMove = sideToMove == 0 ? 1 : 0;
  ++phase;
  // Held here: the script may replace itself while its phase starts.
  if (sp<OperationClass> script = operation) script->OnPhaseStart();
  UnitMng* units = UnitMng::GetInstance();
  units->ArriveReinforcements();
  units->PreparePhase();
  MapChipMng::GetInstance()->UpdateMist();
  LOSMng* sight = LOSMng::GetInstance();
  sight->RecomputeSight();
  sight->ComputeMutualSight();
  const int kind = GameModeKind();
  if (kind != kPlayByMailKind) ReplayMng::GetInstance()->PrepareReplay();
  // At the phase limit the request is left out, because that is the phase in which the script's
  // CheckBattleEnd queues the end of the battle.
  if (kind == kPlayByMailKind && deploying == 0 && phase != phaseLimit) {
    GameSettingMng* settings = GameSettingMng::GetInstance();
    settings->requestedStep = settings->nextStep;
  }
}

void OperationMng::SwitchArmyBGM() {
  const int current = SoundMng::GetInstance()->currentMusic;
  auto* effect = new PlayBGMEffect;
  // Chosen by the music now playing, not by the side to move. Anything other than armyBGM[0], a
  // jingle for example, leads to armyBGM[0].
  effect->param = current == armyBGM[0] ? armyBGM[1] : armyBGM[0];
  ProgressMng::GetInstance()->AddEffect(effect);
}

// The scores are copies of the map's values and stay as they are until the next call.
void OperationMng::RefreshScores() {
  MapChipMng* map = MapChipMng::GetInstance();
  blueScore = map->GetBlueScore();
  redScore = map->GetRedScore();
}

// Without a game mode no deployment counts as valid.
bool OperationMng::IsDeploymentValidForSide(int side) {
  sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode();
  return mode && mode->IsDeploymentValid(side);
}

void OperationMng::FinishDeploymentForSide(int side) {
  if (sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode()) {
    mode->FinishDeployment(side);
  }
}

const char* OperationMng::GetVisibilityText() const {
  switch (visibility) {
    case 1:
      return "最高";
    case 2:
      return "良好";
    case 3:
      return "平常";
    case 4:
      return "支障";
    case 5:
      return "劣悪";
    default:
      return "";
  }
}

int OperationMng::GetOperationNumberForStep() const {
  switch (GameSettingMng::GetInstance()->currentStep) {
    case 13:
      return 3;
    case 17:
      return 4;
    case 21:
      return 5;
    case 25:
      return 6;
    case 29:
      return 7;
    case 33:
      return 8;
    case 37:
      return 9;
    case 41:
      return 10;
    case 46:
      return 11;
    case 51:
      return 12;
    case 55:
      return 13;
    default:
      return 2;  // step 9 and every step not listed
  }
}

// The order of the writes must match ReadSaved exactly, as the fields carry no names. Without a
// script the number is 0 and no flags follow; ReadSaved refuses such a section.
bool OperationMng::Save(FILE* file) const {
  using namespace record_io;
  const OperationClass* script = operation.Get();
  bool ok = WriteInt(file, script != nullptr ? script->operationNumber : 0);
  if (script != nullptr) ok = script->SaveState(file) && ok;
  for (int32_t value :
       {phaseLimit, phase, sideToMove, visibility, blueScore, redScore, battleFinished}) {
    ok = WriteInt(file, value) && ok;
  }
  ok = WriteByte(file, deploying) && ok;
  ok = WriteInt(file, researchRewardBase) && ok;
  ok = WriteInt(file, formationRewardBase) && ok;
  return ok;
}

bool OperationMng::ReadSaved(FILE* file, SavedOperation* saved) {
  using namespace record_io;
  if (!ReadInt(file, &saved->number)) return false;
  // The number decides how many flag bytes follow: 10 has three, 14 has one. A wrong count would
  // shift every field after them.
  const int flags = ScriptStateBytes(saved->number);
  if (flags < 0) return false;
  saved->flags.assign(static_cast<size_t>(flags), 0);
  for (uint8_t& value : saved->flags) {
    // Refusing bad flags here keeps them from reaching TakeState, which runs after the battle has
    // been reset.
    if (!ReadByte(file, &value) || value > 1) return false;
  }
  for (int32_t* value : {&saved->phaseLimit, &saved->phase, &saved->sideToMove, &saved->visibility,
                         &saved->blueScore, &saved->redScore, &saved->battleFinished}) {
    if (!ReadInt(file, value)) return false;
  }
  return ReadByte(file, &saved->deploying) && ReadInt(file, &saved->researchRewardBase) &&
         ReadInt(file, &saved->formationRewardBase);
}

bool OperationMng::Load(FILE* file) {
  SavedOperation saved;
  if (!ReadSaved(file, &saved)) return false;
  // Creating the script resets units, this manager and sight: a new battle.
  sp<OperationClass> script = CreateOperationClass(saved.number);
  // Both number and flag values have passed ReadSaved, so what can still fail here is a flag count
  // that differs between ScriptStateBytes and StateFlags.
  if (!script || !script->TakeState(saved.flags)) return false;
  // Installed after creation, since the constructor's reset empties this pointer. The values below
  // follow for the same reason: set earlier, most would return to their defaults.
  operation = script;
  phaseLimit = saved.phaseLimit;
  phase = saved.phase;
  sideToMove = saved.sideToMove;
  visibility = saved.visibility;
  blueScore = saved.blueScore;
  redScore = saved.redScore;
  battleFinished = saved.battleFinished;
  script->rewardsGranted = battleFinished != 0 ? 1 : 0;
  // Any nonzero byte is taken as 1.
  deploying = saved.deploying != 0 ? 1 : 0;
  researchRewardBase = saved.researchRewardBase;
  formationRewardBase = saved.formationRewardBase;
  return true;
}
