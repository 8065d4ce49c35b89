// Pieces of battle-log lines and the lines stored in replay records.
// Minimal for now: the fields and the saved piece record; drawing and the
// line builders come with the battle log itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>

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

  void Save(FILE* file) const;
  // Reads the record after the kind; false when the file ends early or the
  // text cannot be there.
  bool Load(FILE* file);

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
};

class CombatLog : public Log {
 public:
  CombatLog() { kind = 1; }
};

class UnitNameLog : public Log {
 public:
  UnitNameLog() { kind = 2; }
};

class MagicNameLog : public Log {
 public:
  MagicNameLog() { kind = 3; }
};

// A new piece of a kind 0 to 3; any other kind is a fatal data error.
Log* LoadLogClass(int kind);

// One line as stored in a replay record.
class LogList {
 public:
  virtual ~LogList();
  // Reads the piece count and the pieces; false when the file ends early.
  bool Load(FILE* file);
  void Save(FILE* file) const;

  std::list<sp<Log>> pieces;
};
