// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

class MapChip;
class Unit;

class LogMng {
 public:
  static LogMng* GetInstance();
  virtual ~LogMng();

  void Update();

 private:
  LogMng() = default;
};

// Minimal for the mine rule: the log line of a unit that set off a mine
// (the battle log proper builds it).
void AddMineLogLine(Unit* unit, MapChip* hex);
