/*
 * Keeps weapons in a map by id, filled from a comma-separated table. Construction queues the read;
 * the base class then calls ReadEntry for each non-blank line, and a weapon enters the map only
 * when its line is valid and its id is new. Kind, picture, sound and coefficient come from the
 * digits of the id, not from columns. The map owns the weapons and FindMagic lends out plain
 * pointers, so emptying it means whoever keeps such pointers must fetch them again.
 */
#include "battlefield/magic_mng.h"

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/table_line.h"
#include "core/shell.h"
#include "media/graph_mng.h"
#include "media/sound_mng.h"

namespace {
// The ninth column, role, is not read, so a line may leave it out.
constexpr size_t kMagicFields = 8;
constexpr const char* kHeader = "id,name,suffix,damage,penetration,shots,range,accuracy,role";
}  // namespace

MagicMng* MagicMng::GetInstance() {
  static MagicMng instance;
  return &instance;
}

MagicMng::MagicMng() : TableLoader("magicdata.csv", kHeader) {
  StartLoad();
}

void MagicMng::StartLoad() {
  magics.clear();
  BeginRead();
}

void MagicMng::Reload() {
  AbandonTableRead(&loading, &file, lineBuffer);
  StartLoad();
  // The unit types point at the weapons just dropped: read them again too
  // (their reading waits for the weapons).
  CatalogueUnitMng::GetInstance()->Reload();
}

bool MagicMng::ReadyToRead() const {
  return SoundMng::GetInstance()->loadPending == 0;
}

void MagicMng::ReadEntry() {
  sp<Magic> magic(new Magic);
  std::string error;
  if (!ParseLine(lineBuffer, magic.Get(), &error)) {
    ReportTableError(error);
    return;
  }
  // emplace leaves an existing entry alone: of two lines with one id the first stays and the
  // second is reported.
  if (!magics.emplace(magic->id, magic).second) {
    ReportTableError("魔法のID = " + SplitTableFields(lineBuffer)[0] + " が重複しました。");
  }
}

bool MagicMng::ParseLine(const char* line, Magic* magic, std::string* error) {
  const std::vector<std::string> fields = SplitTableFields(line);
  if (fields.size() < kMagicFields) {
    *error = "魔法データの列が足りません。";
    return false;
  }
  const std::string idText = fields[0].substr(0, 7);
  if (!DecodeMagicId(magic, fields[0])) {
    *error = "魔法IDは7桁でなければいけません。";
    return false;
  }
  magic->id = TableInt(idText);
  magic->name = fields[1];
  magic->suffix = fields[2];
  magic->damage = TableInt(fields[3]);
  magic->penetration = TableInt(fields[4]);
  magic->shots = TableInt(fields[5]);
  magic->range = TableInt(fields[6]);
  magic->accuracy = TableInt(fields[7]);
  // Id 0 is refused because FindMagic takes 0 to mean no weapon.
  if (magic->id == 0 || magic->damage < 0 || magic->penetration < 0 || magic->shots < 0 ||
      magic->range < 0 || magic->accuracy < 0) {
    *error = "魔法ID = " + idText + " の値が不正です。";
    return false;
  }
  return true;
}

bool MagicMng::DecodeMagicId(Magic* magic, const std::string& idText) {
  if (!IsDigitId(idText, 7)) return false;
  magic->kind = TableInt(idText.substr(0, 2));
  const int pictureIndex = Magic::PictureIndexOfKind(magic->kind);
  const int soundIndex = Magic::SoundIndexOfKind(magic->kind);
  magic->picture = pictureIndex >= 0 ? GraphMng::GetInstance()->GetPicture(pictureIndex) : 0;
  magic->sound = soundIndex >= 0 ? SoundMng::GetInstance()->GetShotResultSound(soundIndex) : 0;
  // The last three digits are hundredths: id 1203150 gives kind 12 and coefficient 1.5.
  magic->coefficient = TableInt(idText.substr(4, 3)) / 100.0;
  return true;
}

Magic* MagicMng::FindMagic(int id) {
  if (id == 0) return nullptr;
  auto it = magics.find(id);
  if (it != magics.end()) return it->second.Get();
  ReportTableError("指定されたIDの魔法が見つかりませんでした。");
  return nullptr;
}
