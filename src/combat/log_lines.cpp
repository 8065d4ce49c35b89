// The nine line builders of the battle log.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "combat/effect.h"
#include "combat/log.h"
#include "combat/log_mng.h"
#include "combat/log_object.h"
#include "core/shell.h"
#include "flow/player_mng.h"
#include "ui/battle_windows.h"

namespace {

// Names and numbers go in as arguments: a name is never read as a format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) return std::string();
  if (static_cast<size_t>(length) < sizeof buffer) return std::string(buffer, length);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.resize(static_cast<size_t>(length));
  return text;
}

bool IsLocal(int side) {
  return side == PlayerMng::GetInstance()->side;
}

// Damage as a whole percentage, rounded up (0.011 shows 2).
std::string DamagePercent(double loss) {
  return Format("%.0f", std::ceil(loss * 100.0));
}

const char* PlateName(int plate) {
  static const char* const kPlates[] = {"正面", "側面", "背面"};
  return plate >= 0 && plate < 3 ? kPlates[plate] : "";
}

Log* Piece(Log* piece, std::string text, platform::Color colour) {
  piece->text = std::move(text);
  piece->colour = static_cast<int>(colour);
  piece->Measure();
  return piece;
}

Log* Plain(std::string text, MapChip* hex = nullptr) {
  Log* piece = Piece(new Log, std::move(text), colorBlack);
  piece->hex = hex;
  return piece;
}

Log* UnitName(Unit* unit) {
  auto* piece = new UnitNameLog;
  piece->unit = unit;
  const bool red = unit != nullptr && unit->side == 1;
  return Piece(piece, unit != nullptr ? unit->GetDisplayName() : std::string(),
               red ? colorRed : colorBlue);
}

// The weapon as the attacker's side lets the viewer know it.
Log* WeaponName(Magic* weapon, Unit* attacker) {
  auto* piece = new MagicNameLog;
  piece->weapon = weapon;
  piece->unit = attacker;
  return Piece(piece, weapon != nullptr ? weapon->GetDisplayName(attacker) : std::string(),
               colorDarkGreen);
}

// A new line at the top of the panel; with a record, the same pieces also
// go into a stored line of the record.
class LineBuilder {
 public:
  explicit LineBuilder(Effect* record) : record_(record), line_(new LogObject) {
    AddLogLineRef(line_);
    if (record_ != nullptr) stored_.Reset(new LogList);
  }
  LineBuilder(const LineBuilder&) = delete;
  LineBuilder& operator=(const LineBuilder&) = delete;
  ~LineBuilder() {
    if (record_ != nullptr) record_->logLines.push_back(stored_);
    // Also for the lines without a record: a mine line shows at once.
    if (LogWindow* log = GetLogWindow()) log->LayoutLines();
  }

  LineBuilder& Add(Log* made) {
    sp<Log> piece(made);
    static_cast<LogObject*>(line_.Get())->AddPieceRef(piece);
    if (stored_) stored_->pieces.push_back(piece);
    return *this;
  }

 private:
  Effect* record_;
  sp<Object> line_;
  sp<LogList> stored_;
};

}  // namespace

void AddAttackLogLine(Unit* attacker, Unit* target, Magic* weapon, Effect* record, double p) {
  // The chance is shown whole and cut, never above 100 (1.7 shows 100, 0.999 shows 99).
  const double shown = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) * 100.0 : 0.0;
  LineBuilder(record)
      .Add(UnitName(attacker))
      .Add(Plain("が"))
      .Add(UnitName(target))
      .Add(Plain("に"))
      .Add(WeaponName(weapon, attacker))
      .Add(Plain(Format("%d％", static_cast<int>(shown))));
}

void AddHexAttackLogLine(Unit* attacker, MapChip* hex, Magic* weapon) {
  const int column = hex != nullptr ? static_cast<int>(hex->column) : 0;
  const int row = hex != nullptr ? static_cast<int>(hex->row) : 0;
  LineBuilder(nullptr)
      .Add(UnitName(attacker))
      .Add(Plain("が"))
      .Add(Plain(Format("座標(%d,%d)を", column, row), hex))
      .Add(WeaponName(weapon, attacker))
      .Add(Plain("で攻撃"));
}

void AddMineLogLine(Unit* unit, MapChip* hex) {
  const int column = hex != nullptr ? static_cast<int>(hex->column) : 0;
  const int row = hex != nullptr ? static_cast<int>(hex->row) : 0;
  LineBuilder(nullptr)
      .Add(UnitName(unit))
      .Add(Plain("が"))
      .Add(Plain(Format("座標(%d,%d)で", column, row), hex))
      .Add(Plain("地雷を踏みました"));
}

// A loss of 0 is the hidden form: the caller passes 0 when the viewer may
// not know the damage.
void AddTargetDamageLogLine(Effect* record, double loss) {
  LineBuilder(record).Add(
      Plain(loss == 0 ? std::string("損害を与えました")
                      : Format("%s％の損害を与えました", DamagePercent(loss).c_str())));
}

void AddOtherDamageLogLine(Unit* unit, Effect* record, double loss) {
  const std::string name = unit != nullptr ? unit->GetDisplayName() : std::string();
  LineBuilder(record).Add(Plain(
      loss == 0 ? Format("%sに損害を与えました", name.c_str())
                : Format("%sに%s％の損害を与えました", name.c_str(), DamagePercent(loss).c_str())));
}

void AddTargetHitLogLine(int side, Effect* record, int plate, double loss) {
  LineBuilder(record).Add(Plain(IsLocal(side)
                                    ? Format("%sに命中し、%s％の損害を与えました", PlateName(plate),
                                             DamagePercent(loss).c_str())
                                    : Format("%sに命中しました", PlateName(plate))));
}

void AddOtherHitLogLine(Unit* unit, Effect* record, int plate, double loss) {
  const std::string name = unit != nullptr ? unit->GetDisplayName() : std::string();
  const bool local = unit != nullptr && IsLocal(unit->side);
  LineBuilder(record).Add(
      Plain(local ? Format("%sの%sに命中し、%s％の損害を与えました", name.c_str(), PlateName(plate),
                           DamagePercent(loss).c_str())
                  : Format("%sの%sに命中しました", name.c_str(), PlateName(plate))));
}

namespace {

// Losses are told only of units the viewer knows of.
void AddLossLine(Unit* unit, Effect* record, const char* words) {
  if (unit == nullptr || (static_cast<int>(unit->searchPoint) == 0 && !IsLocal(unit->side))) {
    return;
  }
  LineBuilder(record).Add(UnitName(unit)).Add(Plain(words));
}

}  // namespace

void AddAnnihilatedLogLine(Unit* unit, Effect* record) {
  AddLossLine(unit, record, "は壊滅しました");
}

void AddDestroyedLogLine(Unit* unit, Effect* record) {
  AddLossLine(unit, record, "は破壊されました");
}
