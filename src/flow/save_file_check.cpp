// The check of a whole save or turn file before anything of it is applied:
// every section is read past into temporaries, every count, id, index and
// coordinate against its range, and the sections against each other.
#include <memory>

#include "battlefield/map_chip.h"
#include "battlefield/record_io.h"
#include "battlefield/save_check.h"
#include "battlefield/scenario_check.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "core/progress_mng.h"
#include "flow/formation_mng.h"
#include "flow/load_mng.h"
#include "flow/operation_class.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "flow/save_mng.h"
#include "flow/scenario_selection.h"
#include "flow/scene_class.h"

namespace {

constexpr int kMaxStep = 1000;  // the title step is the highest
constexpr int kMaxPhaseLimit = 2 * kMaxScenarioTurns + 1;
constexpr int kMaxVisibility = 100;

struct Header {
  int32_t mode = -1, current = 0, requested = 0, next = 0;
};

// The error must not be null here. CheckFile uses this too, so its callers have to pass a string.
bool Fail(std::string* error, const std::string& reason) {
  *error = reason;
  return false;
}

bool HasBattle(int32_t kind) {
  return kind == save_kind::Battle || kind == save_kind::PBEMBattle ||
         kind == save_kind::BattleTurn;
}

bool IsPBEMKind(int32_t kind) {
  // Relies on the order of the constants: each play-by-e-mail kind must be numbered from
  // PBEMProgress up and the others below it. CheckSections has refused unknown kinds before this
  // is asked.
  return kind >= save_kind::PBEMProgress;
}

bool CheckHeader(FILE* in, int32_t kind, Header* header, std::string* error) {
  using record_io::ReadInt;
  if (!ReadInt(in, &header->mode) || !ReadInt(in, &header->current) ||
      !ReadInt(in, &header->requested) || !ReadInt(in, &header->next)) {
    return Fail(error, "header: the file ends early");
  }
  const bool pbem = header->mode == 2;
  // A play-by-e-mail kind needs mode 2, any other kind needs 0 or 3.
  if (IsPBEMKind(kind) ? !pbem : header->mode != 0 && header->mode != 3) {
    return Fail(error, "header: the game mode does not fit the kind of file");
  }
  for (int32_t step : {header->current, header->requested, header->next}) {
    if (step < 0 || step > kMaxStep) return Fail(error, "header: a step number out of range");
  }
  // The current, requested and next step of a turn file, formation first and battle second; a
  // battle turn must hold exactly 6, 6, 7.
  const int32_t fixed[2][3] = {{4, 4, 5}, {6, 6, 7}};
  if (kind == save_kind::FormationTurn || kind == save_kind::BattleTurn) {
    const int32_t* steps = fixed[kind == save_kind::BattleTurn ? 1 : 0];
    if (header->current != steps[0] || header->requested != steps[1] || header->next != steps[2]) {
      return Fail(error, "header: a turn file with other steps than its own");
    }
  }
  return true;
}

bool CheckScene(FILE* in, int32_t kind, std::string* error) {
  int32_t id = 0;
  if (!record_io::ReadInt(in, &id)) return Fail(error, "scene: the file ends early");
  // A battle is saved on the battle screen, anything else on the formation
  // screen.
  const int32_t expected = HasBattle(kind) ? kTacticsSceneId : kFormationSceneId;
  if (id != expected) return Fail(error, "scene: the scene does not fit the kind of file");
  return true;
}

bool CheckOperation(FILE* in, const Header& header, std::string* error) {
  OperationMng::SavedOperation saved;
  if (!OperationMng::ReadSaved(in, &saved)) {
    return Fail(error, "operation section: damaged or cut short");
  }
  // CheckHeader has let through only modes 0, 2 and 3, so the last branch is mode 3. Operation 13
  // fits mode 0 alone, 14 mode 2 and 15 mode 3.
  const bool fits = header.mode == 0   ? saved.number >= 1 && saved.number <= 13
                    : header.mode == 2 ? saved.number == 14
                                       : saved.number == 15;
  if (!fits) return Fail(error, "operation section: the operation does not fit the game mode");
  // The phase may equal its limit but not pass it: with a limit of 20, phase 20 is accepted and 21
  // refused.
  if (saved.phaseLimit < 1 || saved.phaseLimit > kMaxPhaseLimit || saved.phase < 0 ||
      saved.phase > saved.phaseLimit || saved.sideToMove < 0 || saved.sideToMove > 2 ||
      saved.visibility < 0 || saved.visibility > kMaxVisibility ||
      (saved.battleFinished != 0 && saved.battleFinished != 1) || saved.deploying > 1) {
    return Fail(error, "operation section: a value out of range");
  }
  return true;
}

// Only play-by-e-mail kinds hold a second record. It must be read exactly then, or the header
// after it would be read from the wrong place.
bool CheckPlayers(FILE* in, int32_t kind, std::string* error) {
  PlayerRecord first;
  PlayerRecord second;
  if (!LoadPlayerRecord(in, &first, error)) return false;
  if (!IsPBEMKind(kind)) return true;
  if (!LoadPlayerRecord(in, &second, error)) return false;
  if (first.side == second.side) return Fail(error, "player records: both players on one side");
  return true;
}

// Goes through the battle sections in file order and gathers what later ones are checked against:
// the unit ids first, then the map size. A section moved ahead of these two would be checked
// against an empty set or a map of no size.
bool CheckBattleState(FILE* in, const Header& header, std::string* error) {
  std::list<sp<Unit>> read;
  if (!UnitMng::CheckSaveSection(in, &read, error)) return false;
  SaveCheck check;
  for (const sp<Unit>& unit : read) check.unitIds.insert(unit->id);
  double size[4];
  if (!ReadHexSectionSize(in, size, error)) return false;
  check.columns = static_cast<int>(size[0]);
  check.rows = static_cast<int>(size[1]);
  for (int c = 0; c < check.columns; ++c) {
    for (int r = 0; r < check.rows; ++r) {
      // Each hex is read into a temporary and dropped; the read moves the file on and checks the
      // record. Hexes are stored column by column.
      MapChip hex;
      if (!ReadHexRecord(in, c, r, &hex, error)) return false;
    }
  }
  const bool pbem = header.mode == 2;
  // The units were read before the map size was known, so their references can be tested only now.
  if (!UnitMng::CheckSavedUnitRefs(read, check.columns, check.rows, pbem, error)) return false;
  // From here on only the ids gathered in check are needed, not the units themselves.
  read.clear();
  if (!CombatMng::CheckSection(in, check, error)) return false;
  if (!ProgressMng::CheckTailRecords(in, check)) {
    return Fail(error, "effect tail: damaged or cut short");
  }
  // Only files in mode 2 carry a replay section; in others the file ends before it.
  if (pbem && !ReplayMng::CheckSection(in, check.unitIds, check.columns, check.rows, error)) {
    return false;
  }
  return true;
}

// Runs the sections in the order they stand in the file, each check leaving the file at the start
// of the next. The kind decides which sections are expected, and the header's mode is needed by
// the operation and battle checks, so both are read before them.
bool CheckSections(FILE* in, int32_t* kindOut, std::string* error) {
  int32_t kind = 0;
  // The kind is handed out before it is tested, so the caller sees it even when the file is
  // refused.
  if (!record_io::ReadInt(in, &kind)) return Fail(error, "the file ends before its kind");
  *kindOut = kind;
  if (kind != save_kind::Battle && kind != save_kind::Progress && kind != save_kind::PBEMProgress &&
      kind != save_kind::PBEMBattle && kind != save_kind::FormationTurn &&
      kind != save_kind::BattleTurn) {
    return Fail(error, "not a save or turn file");
  }
  Header header;
  if (!CheckPlayers(in, kind, error) || !CheckHeader(in, kind, &header, error) ||
      !CheckScene(in, kind, error)) {
    return false;
  }
  if (HasBattle(kind) && !CheckOperation(in, header, error)) return false;
  if (!FormationMng::CheckSection(in, kind == save_kind::FormationTurn, error)) return false;
  if (IsPBEMKind(kind) && !ScenarioSelection::CheckSection(in, error)) return false;
  if (HasBattle(kind) && !CheckBattleState(in, header, error)) return false;
  uint8_t extra = 0;
  // A read that succeeds here means bytes are left over, so a failed read is the good outcome.
  if (record_io::ReadByte(in, &extra)) return Fail(error, "the file goes on past its last section");
  return true;
}

}  // namespace

bool LoadMng::CheckFile(const uint8_t* data, size_t size, int32_t* kind, std::string* error) {
  *kind = 0;
  // Also covers an empty buffer, before a stream is opened on it.
  if (size < sizeof(int32_t)) return Fail(error, "the file ends before its kind");
  if (size > kMaxSaveFileBytes) return Fail(error, "the file is too large for a save");
  // fmemopen only reads from the buffer, as "r" asks.
  std::unique_ptr<FILE, int (*)(FILE*)> in(fmemopen(const_cast<uint8_t*>(data), size, "r"),
                                           &std::fclose);
  // The pointer closes the stream on every way out once it has been opened.
  if (!in) return Fail(error, "out of memory");
  std::string reason;
  const bool ok = CheckSections(in.get(), kind, &reason);
  // A check may fail without giving a reason, and a general text then takes its place. On success
  // the caller's string is left as it was.
  if (!ok) *error = reason.empty() ? "a damaged section" : reason;
  return ok;
}
