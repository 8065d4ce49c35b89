// The combat section of a saved battle: the booked combats and the
// attackers of the coming execution. Shots in the air are not saved.
#include <string>
#include <vector>

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/save_check.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat.h"
#include "combat/combat_mng.h"
#include "core/bounded_read.h"
#include "core/delegate.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "flow/load_mng.h"
#include "platform/platform.h"

namespace {

// The smallest combat record: a kind and three absent flags.
constexpr int64_t kMinCombatBytes = 16;
// An id of 4 bytes and a score of 8.
constexpr int64_t kAttackingUnitBytes = 12;

// What a record needs to be carried out: every kind an attacker, the aimed
// kinds a target, the hex kinds a hex.
bool HasWhatItNeeds(const Combat& combat) {
  if (combat.attacker == nullptr) return false;
  if (combat.kind == combat_kind::DirectAttack || combat.kind == combat_kind::Bombardment) {
    return combat.targetHex != nullptr;
  }
  return combat.target != nullptr;
}

// Flags take four bytes in this section, and a value other than 0 or 1 is refused as a sign of a
// damaged file. On failure *present keeps its old value.
bool ReadFlag(FILE* in, bool* present) {
  int32_t flag = 0;
  if (!record_io::ReadInt(in, &flag) || (flag != 0 && flag != 1)) return false;
  *present = flag == 1;
  return true;
}

// A combat record as it stands in the file.
struct SavedCombat {
  int32_t kind = 0;
  // An id or position means something only while the flag before it is true. Without the flag it
  // stays 0, which must not be taken for an id or a hex.
  bool hasAttacker = false;
  int32_t attackerId = 0;
  bool hasTarget = false;
  int32_t targetId = 0;
  bool hasHex = false;
  double column = 0;
  double row = 0;
};

bool ReadSavedUnit(FILE* in, bool* present, int32_t* id, std::string* error) {
  if (!ReadFlag(in, present) || (*present && !record_io::ReadInt(in, id))) {
    // The comma expression stores the message and then yields false, so a failure is reported and
    // returned in one statement. The readers below use the same form.
    return *error = "combat section: a bad unit field", false;
  }
  return true;
}

bool ReadSavedCombat(FILE* in, SavedCombat* saved, std::string* error) {
  if (!record_io::ReadInt(in, &saved->kind)) {
    return *error = "combat section: the file ends early", false;
  }
  // Built only to learn whether the kind is known, and dropped on return. A kind that passes here
  // can be created again by ReadCombat without another null test.
  sp<Combat> probe(CreateCombatOfKind(saved->kind));
  if (!probe) return *error = "combat section: a combat of an unknown kind", false;
  if (!ReadSavedUnit(in, &saved->hasAttacker, &saved->attackerId, error) ||
      !ReadSavedUnit(in, &saved->hasTarget, &saved->targetId, error)) {
    return false;
  }
  if (!ReadFlag(in, &saved->hasHex) ||
      (saved->hasHex &&
       (!record_io::ReadDouble(in, &saved->column) || !record_io::ReadDouble(in, &saved->row)))) {
    return *error = "combat section: a bad hex field", false;
  }
  return true;
}

// A unit id resolved at once; an id that no unit has is reported by the
// unit manager itself.
bool ResolveUnitField(bool present, int32_t id, UnitHandle* unit, std::string* error) {
  // An absent unit is no failure here: the handle stays empty, and HasWhatItNeeds decides
  // afterwards whether this kind of combat can do without it.
  if (!present) return true;
  sp<Unit> found = UnitMng::GetInstance()->FindUnitById(id);
  // The reason is emptied on purpose. AbandonLoad takes an empty reason as already reported and
  // shows no second message box.
  if (!found) return error->clear(), false;
  *unit = found.Get();
  return true;
}

bool ReadCombat(FILE* in, sp<Combat>* out, std::string* error) {
  SavedCombat saved;
  if (!ReadSavedCombat(in, &saved, error)) return false;
  sp<Combat> combat(CreateCombatOfKind(saved.kind));
  if (!ResolveUnitField(saved.hasAttacker, saved.attackerId, &combat->attacker, error) ||
      !ResolveUnitField(saved.hasTarget, saved.targetId, &combat->target, error)) {
    return false;
  }
  if (saved.hasHex) {
    // Null for a position that is not whole or lies outside the map, so a damaged position ends
    // the load instead of being rounded to some hex.
    combat->targetHex = ResolveSavedHex(saved.column, saved.row);
    if (combat->targetHex == nullptr) return *error = "combat section: a hex off the map", false;
  }
  // Tested after the fields are resolved, and before *out is set, so the caller never receives a
  // combat that lacks a part its kind needs.
  if (!HasWhatItNeeds(*combat)) {
    return *error = "combat section: a combat without its attacker, target or hex", false;
  }
  *out = combat;
  return true;
}

// The same rules against the units and the map of the file being checked.
bool CheckCombat(FILE* in, const SaveCheck& check, std::string* error) {
  SavedCombat saved;
  if (!ReadSavedCombat(in, &saved, error)) return false;
  if ((saved.hasAttacker && !check.HasUnit(saved.attackerId)) ||
      (saved.hasTarget && !check.HasUnit(saved.targetId))) {
    return *error = "combat section: a unit the file does not hold", false;
  }
  if (saved.hasHex && !check.HasHex(saved.column, saved.row)) {
    return *error = "combat section: a hex off the map", false;
  }
  // The rule of HasWhatItNeeds, stated again on the saved flags because no Combat is filled in
  // here. The two must change together, or a file could pass the check and then fail to load.
  const bool hexKind =
      saved.kind == combat_kind::DirectAttack || saved.kind == combat_kind::Bombardment;
  if (!saved.hasAttacker || (hexKind ? !saved.hasHex : !saved.hasTarget)) {
    return *error = "combat section: a combat without its attacker, target or hex", false;
  }
  return true;
}

bool ReadAttackingUnit(FILE* in, sp<AttackingUnit>* out, std::string* error) {
  int32_t id = 0;
  double score = 0;
  if (!record_io::ReadInt(in, &id) || !record_io::ReadDouble(in, &score)) {
    return *error = "combat section: the file ends early", false;
  }
  sp<Unit> found = UnitMng::GetInstance()->FindUnitById(id);
  if (!found) return error->clear(), false;
  sp<AttackingUnit> entry(new AttackingUnit);
  entry->unit = found.Get();
  entry->score = score;
  *out = entry;
  return true;
}

// The file is handed on open. It is stored together with the pending flag before the delegate is
// queued, so both are in place whenever the delegate runs.
void QueueTail(FILE* file, bool save) {
  ProgressMng* progress = ProgressMng::GetInstance();
  progress->tailFile = file;
  progress->tailPending = 1;
  LoadingMng::GetInstance()->AddDelegate(Delegate<ProgressMng>::Create(
      progress, save ? &ProgressMng::SaveTail : &ProgressMng::LoadTail));
}

}  // namespace

void CombatMng::WriteSection(FILE* out) const {
  using namespace record_io;
  // A booking that has lost what it needs would fire nothing: it is left
  // out, so that the section always reads back.
  std::vector<const Combat*> combats;
  for (const sp<Combat>& combat : bookedCombats) {
    if (combat && HasWhatItNeeds(*combat)) combats.push_back(combat.Get());
  }
  // The count stands before the records, which is why the list is filtered first: of five bookings
  // with one lacking its target, 4 is written and four records follow.
  WriteInt(out, static_cast<int32_t>(combats.size()));
  for (const Combat* combat : combats) combat->Save(out);
  std::vector<const AttackingUnit*> entries;
  for (const sp<AttackingUnit>& entry : attackingUnits) {
    // Entries without a unit are dropped before counting too, since the loop below reads the
    // unit's id.
    if (entry && entry->unit != nullptr) entries.push_back(entry.Get());
  }
  WriteInt(out, static_cast<int32_t>(entries.size()));
  for (const AttackingUnit* entry : entries) {
    WriteInt(out, entry->unit->id);
    WriteDouble(out, entry->score);
  }
}

bool CombatMng::ReadSection(FILE* in, std::string* error) {
  int32_t n = 0;
  // The count is tested against the smallest record size before a single record is read: 3 combats
  // take at least 48 bytes.
  if (!record_io::ReadInt(in, &n) || !CountFits(in, n, kMinCombatBytes)) {
    return *error = "combat section: a bad combat count", false;
  }
  std::list<sp<Combat>> combats;
  for (int32_t i = 0; i < n; ++i) {
    sp<Combat> combat;
    if (!ReadCombat(in, &combat, error)) return false;
    combats.push_back(combat);
  }
  int32_t m = 0;
  if (!record_io::ReadInt(in, &m) || !CountFits(in, m, kAttackingUnitBytes)) {
    return *error = "combat section: a bad attacker count", false;
  }
  std::list<sp<AttackingUnit>> entries;
  for (int32_t i = 0; i < m; ++i) {
    sp<AttackingUnit> entry;
    if (!ReadAttackingUnit(in, &entry, error)) return false;
    entries.push_back(entry);
  }
  // The only change to the manager, made when both lists have been read to the end. The old
  // contents move into the locals and are released on return.
  bookedCombats.swap(combats);
  attackingUnits.swap(entries);
  return true;
}

// Must read the same fields in the same order as ReadSection, so that on success the file stands
// right behind the section. Ids are looked up in the given check, not in the unit manager, whose
// units belong to the battle now in memory.
bool CombatMng::CheckSection(FILE* in, const SaveCheck& check, std::string* error) {
  int32_t n = 0;
  if (!record_io::ReadInt(in, &n) || !CountFits(in, n, kMinCombatBytes)) {
    return *error = "combat section: a bad combat count", false;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (!CheckCombat(in, check, error)) return false;
  }
  int32_t m = 0;
  if (!record_io::ReadInt(in, &m) || !CountFits(in, m, kAttackingUnitBytes)) {
    return *error = "combat section: a bad attacker count", false;
  }
  for (int32_t i = 0; i < m; ++i) {
    int32_t id = 0;
    double score = 0;
    if (!record_io::ReadInt(in, &id) || !record_io::ReadDouble(in, &score)) {
      return *error = "combat section: the file ends early", false;
    }
    if (!check.HasUnit(id)) return *error = "combat section: a unit the file does not hold", false;
  }
  return true;
}

void CombatMng::SaveStep() {
  // Without a pending request the step does nothing, so running it again after it has finished is
  // harmless.
  if (savePending == 0) return;
  if (file != nullptr) WriteSection(file);
  // Queued even when there is no file: the section is then skipped, but the remaining step still
  // gets its turn with a null file.
  QueueTail(file, true);
  savePending = 0;
}

void CombatMng::LoadStep() {
  if (savePending == 0) return;
  std::string error;
  if (file == nullptr || !ReadSection(file, &error)) {
    // A null file must be caught before ReadSection, and it gets a reason of its own because error
    // is still empty at this point, which would mean no message.
    AbandonLoad(file == nullptr ? "combat section: no file" : error);
    return;
  }
  QueueTail(file, false);
  savePending = 0;
}

// A section that breaks a rule: nothing of it is kept, the file is closed
// and the battle is not started on half a save. An empty reason has been
// reported already (a missing unit).
void CombatMng::AbandonLoad(const std::string& reason) {
  savePending = 0;
  if (file != nullptr) {
    // These managers may hold the same FILE pointer. Each copy is emptied before the close, since
    // using or closing it afterwards would be undefined; a holder with a different file keeps it.
    for (FILE** holder : {&UnitMng::GetInstance()->file, &MapChipMng::GetInstance()->file,
                          &LoadMng::GetInstance()->file}) {
      if (*holder == file) *holder = nullptr;
    }
    std::fclose(file);
    file = nullptr;
  }
  if (!reason.empty()) {
    const std::string text = "戦闘データの読み込みに失敗しました。(" + reason + ")";
    platform::ShowMessageBox(text.c_str(), "");
  }
  ProgressMng::GetInstance()->RequestExit();
  LoadingMng::GetInstance()->LowerPending();
}
