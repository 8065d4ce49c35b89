/*
 * Holds what the battle scripts share and builds the script for an operation number. Constructing
 * a script wipes units, operation state and sight, so it has to come first and the new battle's
 * values are filled in afterwards. A battle ends in two steps: CheckBattleEnd queues an effect at
 * the phase limit, and ShowResultOnce acts when battleFinished in OperationMng reads 1, setting
 * finishHandled, which turns both off. Script flags are saved and loaded through the list that
 * StateFlags returns, so its order and length are part of the file format.
 */
#include "flow/operation_class.h"

#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/battlefield_effects.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/sound_mng.h"
#include "ui/battle_windows.h"
#include "ui/finish_battle_window.h"
#include "ui/unit_information.h"
#include "ui/window_mng.h"

namespace {

// Side `side`'s undeployed units down column `column`, wrapping at the
// last row.
void PlaceColumn(std::list<sp<Unit>>& units, int column) {
  MapChipMng* map = MapChipMng::GetInstance();
  const int rows = map->RowCount();
  if (rows <= 0 || column < 0 || column >= map->ColumnCount()) return;
  int row = 0;
  for (const sp<Unit>& unit : units) {
    // Skipped units use up no row, so the undeployed ones stay packed from row 0 down.
    if (unit->deployed != 0) continue;
    if (MapChip* hex = map->GetChip(column, row).Get()) unit->PlaceOnHex(hex);
    row = (row + 1) % rows;
  }
}

}  // namespace

// Reset also empties OperationMng's pointer to the running script, so a new script can be
// installed there only after its construction. The reset leaves armyBGM and phaseLimit alone.
OperationClass::OperationClass() {
  UnitMng::GetInstance()->Reset();
  OperationMng::GetInstance()->Reset();
  LOSMng::GetInstance()->Clear();
}

OperationClass::~OperationClass() = default;
void OperationClass::CheckEvents() {}
void OperationClass::OnBattleFinished() {}
void OperationClass::OnPhaseStart() {}

std::vector<uint8_t*> OperationClass::StateFlags() {
  return {&openingShown};
}

// Reuses the virtual list, so a script overrides StateFlags alone for both saving and loading. The
// cast is harmless as long as StateFlags only collects addresses.
std::vector<const uint8_t*> OperationClass::ConstStateFlags() const {
  std::vector<uint8_t*> flags = const_cast<OperationClass*>(this)->StateFlags();
  return std::vector<const uint8_t*>(flags.begin(), flags.end());
}

bool OperationClass::SaveState(FILE* file) const {
  bool ok = true;
  // The write stands before "&& ok" so that it is still made after an earlier one failed.
  for (const uint8_t* flag : ConstStateFlags()) ok = record_io::WriteByte(file, *flag) && ok;
  return ok;
}

bool OperationClass::LoadState(FILE* file) {
  // Read into a buffer first: a file that ends early returns before any flag of the script
  // changes.
  std::vector<uint8_t> read(StateFlags().size(), 0);
  for (uint8_t& value : read) {
    if (!record_io::ReadByte(file, &value)) return false;
  }
  return TakeState(read);
}

bool OperationClass::TakeState(const std::vector<uint8_t>& read) {
  const std::vector<uint8_t*> flags = StateFlags();
  if (read.size() != flags.size()) return false;
  // All values are tested before the first is stored. With 1, 2, 0 the 2 refuses the set, and the
  // leading 1 is not kept either.
  for (uint8_t value : read) {
    if (value > 1) return false;
  }
  for (size_t i = 0; i < flags.size(); ++i) *flags[i] = read[i];
  return true;
}

// Must agree with the length of each script's StateFlags, or TakeState refuses the load. Number
// 13, for example, has openingShown and three phase flags, which makes 4.
int ScriptStateBytes(int number) {
  switch (number) {
    case 3:
    case 10:
      return 3;
    case 4:
      return 2;
    case 13:
      return 4;
    default:
      return number >= 1 && number <= 15 ? 1 : -1;
  }
}

void OperationClass::CheckBattleEnd(int followUpStep) {
  OperationMng* operation = OperationMng::GetInstance();
  // Until finishHandled is set, each call at the limit queues another effect, so the effect must
  // bear being applied repeatedly.
  if (operation->phase != operation->phaseLimit || finishHandled != 0) return;
  auto* effect = new ChangeFinishBattleFlagEffect;
  effect->param = 1;
  ProgressMng::GetInstance()->AddEffect(effect);
  GameSettingMng::GetInstance()->nextStep = followUpStep;
}

bool OperationClass::ShowResultOnce() {
  if (finishHandled != 0 || OperationMng::GetInstance()->battleFinished != 1) return false;
  WindowMng* windows = WindowMng::GetInstance();
  auto* menu = dynamic_cast<MenuWindow*>(windows->menuWindow);
  if (menu != nullptr) menu->OpenBattleResult();
  // Set even when there was no menu window to open, so the music and the totals below also come
  // just once. The base flag list does not contain finishHandled.
  finishHandled = 1;
  SoundMng* sound = SoundMng::GetInstance();
  sound->PlayResultBGM(sound->GetMusic(music::Roll));
  // The row offers the finish command now: no map click may come to rebuild it.
  RebuildGeneralIcons();
  UnitMng* units = UnitMng::GetInstance();
  units->CalcBlueLostValue();
  units->CalcRedLostValue();
  units->CalcBlueTotalValue();
  units->CalcRedTotalValue();
  return true;
}

void OperationClass::PlaceStartingUnits() {
  PlaceColumn(UnitMng::GetInstance()->blueOnMap, 0);
}

int NationArmyMusic(int nation) {
  static const int kMusic[] = {music::Purisisu, music::Buritisu, music::Jaruban, music::Iberia};
  // Nation 2 gives Jaruban; a nation of -1 or 4 falls back to Purisisu instead of reading past the
  // table.
  const int index = nation >= 0 && nation <= 3 ? kMusic[nation] : music::Purisisu;
  return SoundMng::GetInstance()->GetMusic(index);
}

OperationPBEMClass::OperationPBEMClass() {
  operationNumber = 14;
  OperationMng* operation = OperationMng::GetInstance();
  PlayerMng* player = PlayerMng::GetInstance();
  OpponentPlayer* opponent = OpponentPlayer::GetInstance();
  // The side indexes a two-entry array. For any other side the entry keeps the music it had, since
  // the base constructor's reset does not clear it.
  if (player->side == 0 || player->side == 1) {
    operation->armyBGM[player->side] = NationArmyMusic(player->nation);
  }
  if (opponent->side == 0 || opponent->side == 1) {
    operation->armyBGM[opponent->side] = NationArmyMusic(opponent->nation);
  }
}

void OperationPBEMClass::CheckEvents() {
  // Passing the current nextStep back in leaves the following step as it was already set.
  CheckBattleEnd(GameSettingMng::GetInstance()->nextStep);
}

void OperationPBEMClass::OnBattleFinished() {
  ShowResultOnce();
}

void OperationPBEMClass::PlaceStartingUnits() {
  UnitMng* units = UnitMng::GetInstance();
  PlaceColumn(units->blueOnMap, 0);
  PlaceColumn(units->redOnMap, MapChipMng::GetInstance()->ColumnCount() - 1);
}

OperationSingleClass::OperationSingleClass() {
  operationNumber = 15;
  OperationMng* operation = OperationMng::GetInstance();
  PlayerMng* player = PlayerMng::GetInstance();
  if (player->side == 0 || player->side == 1) {
    operation->armyBGM[player->side] = NationArmyMusic(player->nation);
  }
  operation->armyBGM[1] = SoundMng::GetInstance()->GetMusic(music::Iberia);
}

void OperationSingleClass::CheckEvents() {
  CheckBattleEnd(1000);
}

void OperationSingleClass::OnBattleFinished() {
  ShowResultOnce();
}

// An unknown number returns before anything is constructed, so the battle in progress survives it.
// Any number from 1 to 15 resets that battle, even if the caller then drops the script.
sp<OperationClass> CreateOperationClass(int number) {
  OperationClass* script = nullptr;
  switch (number) {
    case 1:
      script = new Operation01Class;
      break;
    case 2:
      script = new Operation02Class;
      break;
    case 3:
      script = new Operation03Class;
      break;
    case 4:
      script = new Operation04Class;
      break;
    case 5:
      script = new Operation05Class;
      break;
    case 6:
      script = new Operation06Class;
      break;
    case 7:
      script = new Operation07Class;
      break;
    case 8:
      script = new Operation08Class;
      break;
    case 9:
      script = new Operation09Class;
      break;
    case 10:
      script = new Operation10Class;
      break;
    case 11:
      script = new Operation11Class;
      break;
    case 12:
      script = new Operation12Class;
      break;
    case 13:
      script = new Operation13Class;
      break;
    case 14:
      script = new OperationPBEMClass;
      break;
    case 15:
      script = new OperationSingleClass;
      break;
    default:
      return sp<OperationClass>();
  }
  return sp<OperationClass>(script);
}
