// The combat section of a saved battle: the booked combats and the
// attackers of the coming execution. Shots in the air are not saved.
#include <string>
#include <vector>

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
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

bool ReadFlag(FILE* in, bool* present) {
  int32_t flag = 0;
  if (!record_io::ReadInt(in, &flag) || (flag != 0 && flag != 1)) return false;
  *present = flag == 1;
  return true;
}

// Reads a present-flag and, when it is set, a unit id resolved at once. An
// id that no unit has is reported by the unit manager itself.
bool ReadUnit(FILE* in, UnitHandle* unit, std::string* error) {
  bool present = false;
  int32_t id = 0;
  if (!ReadFlag(in, &present) || (present && !record_io::ReadInt(in, &id))) {
    return *error = "combat section: a bad unit field", false;
  }
  if (!present) return true;
  sp<Unit> found = UnitMng::GetInstance()->FindUnitById(id);
  if (!found) return error->clear(), false;
  *unit = found.Get();
  return true;
}

bool ReadCombat(FILE* in, sp<Combat>* out, std::string* error) {
  int32_t kind = 0;
  if (!record_io::ReadInt(in, &kind)) return *error = "combat section: the file ends early", false;
  Combat* made = CreateCombatOfKind(kind);
  if (made == nullptr) return *error = "combat section: a combat of an unknown kind", false;
  sp<Combat> combat(made);
  if (!ReadUnit(in, &combat->attacker, error) || !ReadUnit(in, &combat->target, error)) {
    return false;
  }
  bool hasHex = false;
  double column = 0;
  double row = 0;
  if (!ReadFlag(in, &hasHex) ||
      (hasHex && (!record_io::ReadDouble(in, &column) || !record_io::ReadDouble(in, &row)))) {
    return *error = "combat section: a bad hex field", false;
  }
  if (hasHex) {
    combat->targetHex = ResolveSavedHex(column, row);
    if (combat->targetHex == nullptr) return *error = "combat section: a hex off the map", false;
  }
  if (!HasWhatItNeeds(*combat)) {
    return *error = "combat section: a combat without its attacker, target or hex", false;
  }
  *out = combat;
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
  WriteInt(out, static_cast<int32_t>(combats.size()));
  for (const Combat* combat : combats) combat->Save(out);
  std::vector<const AttackingUnit*> entries;
  for (const sp<AttackingUnit>& entry : attackingUnits) {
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
  bookedCombats.swap(combats);
  attackingUnits.swap(entries);
  return true;
}

void CombatMng::SaveStep() {
  if (savePending == 0) return;
  if (file != nullptr) WriteSection(file);
  QueueTail(file, true);
  savePending = 0;
}

void CombatMng::LoadStep() {
  if (savePending == 0) return;
  std::string error;
  if (file == nullptr || !ReadSection(file, &error)) {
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
