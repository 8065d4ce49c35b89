// Pieces of battle-log lines and the lines stored in replay records. A
// piece draws its text where its line placed it; name pieces take their
// text from what the viewing side knows now, at every drawing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "battlefield/save_check.h"
#include "combat/effect.h"
#include "core/sp.h"

class MapChip;
class Magic;
class Unit;

// One text piece. Kinds: 0 plain, 1 combat, 2 unit name, 3 weapon name.
class Log {
 public:
  Log();
  virtual ~Log();

  // The text at the line's origin plus the piece's offset.
  virtual void Draw(double originX, double originY) const;
  virtual void RefreshText();
  // The mouse lies on the piece (edges included); never for a zero size.
  virtual bool HitTest(double originX, double originY) const;
  // Called for every piece of a clicked line: acts only when hit.
  virtual void OnClick(double originX, double originY);

  // Width and height with the log font. The width is measured again only
  // when the text has changed since the last measure.
  void Measure();
  // The same kind with every field copied.
  Log* Copy() const;

  void Save(FILE* file) const;
  // Reads the record after the kind; false when the file ends early or the
  // text cannot be there.
  bool Load(FILE* file);
  // The fields of a read piece, its references resolved.
  void TakeSaved(const SavedLogPiece& saved);

  int kind = 0;
  Observed<Unit> unit;  // a name of a unit that has died since reads as none
  Magic* weapon = nullptr;
  std::string text;
  double offsetX = 0;
  double offsetY = 0;
  double width = 0;
  double height = 0;
  int colour = 0;
  Observed<MapChip> hex;

 private:
  std::string measuredText;
  bool measured = false;
};

// Names a unit; a click centres the map on it while it stands and the
// viewing side may know of it.
class CombatLog : public Log {
 public:
  CombatLog() { kind = 1; }
  void OnClick(double originX, double originY) override;
};

class UnitNameLog : public CombatLog {
 public:
  UnitNameLog() { kind = 2; }
  void RefreshText() override;
};

class MagicNameLog : public Log {
 public:
  MagicNameLog() { kind = 3; }
  void RefreshText() override;
};

constexpr double kLogPieceHeight = 12.0;

// A new piece of a kind 0 to 3; any other kind is a fatal data error.
Log* LoadLogClass(int kind);

// A line's count and pieces as they stand; false when the file ends early.
bool ReadSavedLogLine(FILE* file, std::vector<SavedLogPiece>* pieces);
// Only known kinds, and units, weapons and hexes the file being loaded has.
// False when a piece is of a kind no log class has.
bool SavedLogKindsKnown(const std::vector<SavedLogPiece>& pieces);
bool SavedLogLineFits(const std::vector<SavedLogPiece>& pieces, const SaveCheck& check);

// One line as stored in a replay record.
class LogList {
 public:
  virtual ~LogList();
  // Reads the piece count and the pieces; false when the file ends early.
  // A piece of an unknown kind is reported and dropped.
  bool Load(FILE* file);
  void Save(FILE* file) const;

  std::list<sp<Log>> pieces;
};

// A line of read pieces, their references resolved.
sp<LogList> MakeSavedLogLine(const std::vector<SavedLogPiece>& pieces);
