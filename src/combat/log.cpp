#include "combat/log.h"

#include "battlefield/magic.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/record_io.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/effect.h"
#include "core/bounded_read.h"
#include "core/input.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/player_mng.h"
#include "platform/platform.h"

namespace {

// Smallest piece record: kind, colour, three absent flags, an empty text.
constexpr int64_t kMinPieceBytes = 4 + 4 + 1 + 1 + 1 + 4 + 1;
constexpr int kLastLogKind = 3;  // the kinds LoadLogClass knows

int ColourCode(int colour) {
  if (colour == static_cast<int>(colorRed)) return 1;
  if (colour == static_cast<int>(colorBlue)) return 2;
  if (colour == static_cast<int>(colorGreen)) return 3;
  if (colour == static_cast<int>(colorDarkGreen)) return 4;
  return 0;
}

int ColourOfCode(int code) {
  switch (code) {
    case 1:
      return static_cast<int>(colorRed);
    case 2:
      return static_cast<int>(colorBlue);
    case 3:
      return static_cast<int>(colorGreen);
    case 4:
      return static_cast<int>(colorDarkGreen);
    default:
      return static_cast<int>(colorBlack);
  }
}

}  // namespace

Log::Log() = default;
Log::~Log() = default;

void Log::Draw(double originX, double originY) const {
  platform::DrawText(static_cast<int>(originX) + static_cast<int>(offsetX),
                     static_cast<int>(offsetY) + static_cast<int>(originY), text.c_str(),
                     static_cast<platform::Color>(colour), fontHandle12);
}

void Log::RefreshText() {}

bool Log::HitTest(double originX, double originY) const {
  if (width == 0 || height == 0) return false;
  const double left = originX + offsetX;
  const double top = originY + offsetY;
  return left <= mouseX && mouseX <= left + width && top <= mouseY && mouseY <= top + height;
}

void Log::OnClick(double originX, double originY) {
  if (!HitTest(originX, originY)) return;
  if (MapChip* target = hex.Get()) target->CenterMapView();
}

void Log::Measure() {
  // Text widths cost a font lookup: the names change seldom, the drawing
  // asks every frame.
  if (!measured || text != measuredText) {
    width = platform::TextWidth(text.c_str(), fontHandle12);
    measuredText = text;
    measured = true;
  }
  height = kLogPieceHeight;
}

Log* Log::Copy() const {
  Log* copy = LoadLogClass(kind);
  if (copy == nullptr) return nullptr;
  copy->unit = unit.Get();
  copy->weapon = weapon;
  copy->text = text;
  copy->offsetX = offsetX;
  copy->offsetY = offsetY;
  copy->width = width;
  copy->height = height;
  copy->colour = colour;
  copy->hex = hex.Get();
  return copy;
}

void CombatLog::OnClick(double originX, double originY) {
  if (!HitTest(originX, originY)) return;
  const Unit* named = unit.Get();
  if (named == nullptr || named->alive == 0 || named->hex == nullptr) return;
  if (named->side != PlayerMng::GetInstance()->side && static_cast<int>(named->searchPoint) == 0) {
    return;
  }
  named->hex->CenterMapView();
}

void UnitNameLog::RefreshText() {
  // A unit gone for good keeps the last name it showed.
  if (const Unit* named = unit.Get()) text = named->GetDisplayName();
}

void MagicNameLog::RefreshText() {
  if (weapon != nullptr) text = weapon->GetDisplayName(unit.Get());
}

void Log::Save(FILE* file) const {
  using namespace record_io;
  WriteInt(file, kind);
  WriteInt(file, ColourCode(colour));
  WriteByte(file, unit != nullptr);
  if (unit != nullptr) WriteInt(file, unit->id);
  WriteByte(file, weapon != nullptr);
  if (weapon != nullptr) WriteInt(file, weapon->id);
  WriteByte(file, hex != nullptr);
  if (hex != nullptr) {
    WriteDouble(file, hex->column);
    WriteDouble(file, hex->row);
  }
  WriteInt(file, static_cast<int32_t>(text.size()));
  std::fwrite(text.c_str(), 1, text.size() + 1, file);
}

bool Log::Load(FILE* file) {
  using namespace record_io;
  int32_t code = 0;
  uint8_t present = 0;
  int32_t unitId = 0;
  int32_t weaponId = 0;
  bool hasUnit = false;
  bool hasWeapon = false;
  double column = 0;
  double row = 0;
  bool hasHex = false;
  if (!ReadInt(file, &code) || !ReadByte(file, &present)) return false;
  hasUnit = present != 0;
  if (hasUnit && !ReadInt(file, &unitId)) return false;
  if (!ReadByte(file, &present)) return false;
  hasWeapon = present != 0;
  if (hasWeapon && !ReadInt(file, &weaponId)) return false;
  if (!ReadByte(file, &present)) return false;
  hasHex = present != 0;
  if (hasHex && (!ReadDouble(file, &column) || !ReadDouble(file, &row))) return false;
  int32_t length = 0;
  if (!ReadInt(file, &length) || length < 0 || length + 1LL > BytesLeft(file)) return false;
  std::string read(static_cast<std::size_t>(length) + 1, '\0');
  if (std::fread(read.data(), 1, read.size(), file) != read.size()) return false;
  read.resize(static_cast<std::size_t>(length));
  colour = ColourOfCode(code);
  unit = hasUnit ? UnitMng::GetInstance()->FindUnitById(unitId).Get() : nullptr;
  weapon = hasWeapon ? MagicMng::GetInstance()->FindMagic(weaponId) : nullptr;
  hex = hasHex ? ResolveSavedHex(column, row) : nullptr;
  text = std::move(read);
  return true;
}

Log* LoadLogClass(int kind) {
  switch (kind) {
    case 0:
      return new Log;
    case 1:
      return new CombatLog;
    case 2:
      return new UnitNameLog;
    case 3:
      return new MagicNameLog;
    default:
      platform::ShowMessageBox("LoadLogClassでIDに該当するLogClassが見つかりませんでした。", "");
      ProgressMng::GetInstance()->RequestExit();
      return nullptr;
  }
}

LogList::~LogList() = default;

bool LogList::Load(FILE* file, bool refuseUnknown) {
  int32_t count = 0;
  if (!record_io::ReadInt(file, &count) || !CountFits(file, count, kMinPieceBytes)) return false;
  std::list<sp<Log>> read;
  for (int32_t i = 0; i < count; ++i) {
    int32_t kind = 0;
    if (!record_io::ReadInt(file, &kind)) return false;
    if (refuseUnknown && (kind < 0 || kind > kLastLogKind)) return false;
    // An unknown kind is reported and its piece dropped; its fields are read
    // past so that the file position stays right.
    sp<Log> piece(LoadLogClass(kind));
    Log scratch;
    Log* target = piece ? piece.Get() : &scratch;
    if (!target->Load(file)) return false;
    if (piece) read.push_back(piece);
  }
  pieces = std::move(read);
  return true;
}

void LogList::Save(FILE* file) const {
  int32_t count = 0;
  for (const sp<Log>& piece : pieces) {
    if (piece) ++count;
  }
  record_io::WriteInt(file, count);
  for (const sp<Log>& piece : pieces) {
    if (piece) piece->Save(file);
  }
}
