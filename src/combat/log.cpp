/*
 * Draws, measures, clicks and saves the pieces of text that make up a log line. Loading runs in
 * two stages: ReadSavedLogLine reads plain SavedLogPiece values, then MakeSavedLogLine builds the
 * matching classes and resolves their ids to live objects. Between the two, a save can be checked
 * with SavedLogLineFits without creating anything. LoadLogClass ties a saved kind to its class and
 * serves both loading and copying. Save and ReadPieceFields must keep the same field order.
 */
#include "combat/log.h"

#include <vector>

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

// Must rise together with the switch in LoadLogClass, or SavedLogKindsKnown will refuse records of
// a new kind.
constexpr int kLastLogKind = 3;  // the kinds LoadLogClass knows

namespace {

// Smallest piece record: kind, colour, three absent flags, an empty text.
constexpr int64_t kMinPieceBytes = 4 + 4 + 1 + 1 + 1 + 4 + 1;

// The file holds these small codes instead of colour values. A colour outside the four is written
// as 0 and comes back black, so a new log colour needs an entry here and in ColourOfCode.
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

// A plain piece keeps the text it was given; the name pieces override this to follow their unit or
// weapon.
void Log::RefreshText() {}

bool Log::HitTest(double originX, double originY) const {
  // Without this test a piece of no size could still be hit at its corner, since the comparisons
  // below include the edges.
  if (width == 0 || height == 0) return false;
  const double left = originX + offsetX;
  const double top = originY + offsetY;
  return left <= mouseX && mouseX <= left + width && top <= mouseY && mouseY <= top + height;
}

void Log::OnClick(double originX, double originY) {
  if (!HitTest(originX, originY)) return;
  if (MapChip* target = hex.Get()) target->CenterMapView();
}

// Width follows the text, so after RefreshText changes a name this has to run before HitTest gives
// the right area. The measured flag forces the first measurement even when the text equals the
// initial measuredText.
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

// Builds the same class through LoadLogClass; the caller owns the result. The measuring state is
// not carried over, so the copy measures its text anew. An unknown kind gives null after the
// message and exit request.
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
  // A unit of another side whose search point is below 1 does not move the map, as that would give
  // its position away. The player's own units are centred on regardless.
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
  // The name is asked for with the unit that carries the weapon, which may be none by now.
  if (weapon != nullptr) text = weapon->GetDisplayName(unit.Get());
}

void Log::Save(FILE* file) const {
  using namespace record_io;
  WriteInt(file, kind);
  WriteInt(file, ColourCode(colour));
  // Each reference is one presence byte, followed by its id or position only when present. A unit
  // that has died reads as none and is written as absent.
  WriteByte(file, unit != nullptr);
  if (unit != nullptr) WriteInt(file, unit->id);
  WriteByte(file, weapon != nullptr);
  if (weapon != nullptr) WriteInt(file, weapon->id);
  WriteByte(file, hex != nullptr);
  if (hex != nullptr) {
    WriteDouble(file, hex->column);
    WriteDouble(file, hex->row);
  }
  // The length counts bytes without the closing zero, which is still written: "abc" stores 3 and
  // then 4 bytes.
  WriteInt(file, static_cast<int32_t>(text.size()));
  std::fwrite(text.c_str(), 1, text.size() + 1, file);
}

namespace {

// The fields of a piece after its kind; false when the file ends early or
// the text cannot be there.
bool ReadPieceFields(FILE* file, SavedLogPiece* piece) {
  using namespace record_io;
  uint8_t present = 0;
  if (!ReadInt(file, &piece->code) || !ReadByte(file, &present)) return false;
  piece->hasUnit = present != 0;
  if (piece->hasUnit && !ReadInt(file, &piece->unitId)) return false;
  if (!ReadByte(file, &present)) return false;
  piece->hasWeapon = present != 0;
  if (piece->hasWeapon && !ReadInt(file, &piece->weaponId)) return false;
  if (!ReadByte(file, &present)) return false;
  piece->hasHex = present != 0;
  if (piece->hasHex && (!ReadDouble(file, &piece->column) || !ReadDouble(file, &piece->row))) {
    return false;
  }
  int32_t length = 0;
  // The length is checked before memory is taken for it. Adding 1LL widens the sum, so the largest
  // 32-bit length cannot overflow.
  if (!ReadInt(file, &length) || length < 0 || length + 1LL > BytesLeft(file)) return false;
  std::string read(static_cast<std::size_t>(length) + 1, '\0');
  if (std::fread(read.data(), 1, read.size(), file) != read.size()) return false;
  // Drops the closing zero that was read along with the text.
  read.resize(static_cast<std::size_t>(length));
  piece->text = std::move(read);
  return true;
}

}  // namespace

// Overwrites every reference, so one absent from the record becomes none. Ids are looked up in the
// live managers, which means units and map must be in place first.
void Log::TakeSaved(const SavedLogPiece& saved) {
  colour = ColourOfCode(saved.code);
  unit = saved.hasUnit ? UnitMng::GetInstance()->FindUnitById(saved.unitId).Get() : nullptr;
  weapon = saved.hasWeapon ? MagicMng::GetInstance()->FindMagic(saved.weaponId) : nullptr;
  hex = saved.hasHex ? ResolveSavedHex(saved.column, saved.row) : nullptr;
  text = saved.text;
}

// Starts after the kind, which the caller has already used to choose the class. Reading into a
// local first leaves the piece unchanged when the record fails.
bool Log::Load(FILE* file) {
  SavedLogPiece saved;
  if (!ReadPieceFields(file, &saved)) return false;
  TakeSaved(saved);
  return true;
}

bool ReadSavedLogLine(FILE* file, std::vector<SavedLogPiece>* pieces) {
  int32_t count = 0;
  // The count is tested against the smallest piece size, 16 bytes, before the vector grows: 100
  // pieces need at least 1600 bytes. On a later failure the vector holds partly read pieces that
  // must not be used.
  if (!record_io::ReadInt(file, &count) || !CountFits(file, count, kMinPieceBytes)) return false;
  pieces->assign(static_cast<size_t>(count), SavedLogPiece());
  for (SavedLogPiece& piece : *pieces) {
    if (!record_io::ReadInt(file, &piece.kind) || !ReadPieceFields(file, &piece)) return false;
  }
  return true;
}

// Compares numbers instead of calling LoadLogClass, which would show a message and request an exit
// for an unknown kind.
bool SavedLogKindsKnown(const std::vector<SavedLogPiece>& pieces) {
  for (const SavedLogPiece& piece : pieces) {
    if (piece.kind < 0 || piece.kind > kLastLogKind) return false;
  }
  return true;
}

bool SavedLogLineFits(const std::vector<SavedLogPiece>& pieces, const SaveCheck& check) {
  if (!SavedLogKindsKnown(pieces)) return false;
  for (const SavedLogPiece& piece : pieces) {
    // Only references marked present are checked; the id of an absent one was never read.
    if (piece.hasUnit && !check.HasUnit(piece.unitId)) return false;
    if (piece.hasWeapon && !check.HasWeapon(piece.weaponId)) return false;
    if (piece.hasHex && !check.HasHex(piece.column, piece.row)) return false;
  }
  return true;
}

sp<LogList> MakeSavedLogLine(const std::vector<SavedLogPiece>& pieces) {
  sp<LogList> line(new LogList);
  for (const SavedLogPiece& saved : pieces) {
    // An unknown kind is reported and its piece dropped.
    sp<Log> piece(LoadLogClass(saved.kind));
    if (!piece) continue;
    piece->TakeSaved(saved);
    line->pieces.push_back(piece);
  }
  return line;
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

bool LogList::Load(FILE* file) {
  std::vector<SavedLogPiece> saved;
  if (!ReadSavedLogLine(file, &saved)) return false;
  // Replaced only after the whole line was read, so a failed load keeps the old pieces.
  pieces = MakeSavedLogLine(saved)->pieces;
  return true;
}

void LogList::Save(FILE* file) const {
  // Empty handles are left out of both the count and the writing. Three handles with one empty
  // store a count of 2 and two records; a mismatch would shift everything read afterwards.
  int32_t count = 0;
  for (const sp<Log>& piece : pieces) {
    if (piece) ++count;
  }
  record_io::WriteInt(file, count);
  for (const sp<Log>& piece : pieces) {
    if (piece) piece->Save(file);
  }
}
