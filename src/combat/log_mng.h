// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

class Effect;
class MapChip;
class Magic;
class Unit;

class LogMng {
 public:
  static LogMng* GetInstance();
  virtual ~LogMng();

  void Update();

 private:
  LogMng() = default;
};

// The line builders. Minimal for now: the battle log proper builds the
// lines; `record` is the combat's replay record that keeps a copy of them.
void AddAttackLogLine(Unit* attacker, Unit* target, Magic* weapon, Effect* record, double p);
void AddHexAttackLogLine(Unit* attacker, MapChip* hex, Magic* weapon);
void AddMineLogLine(Unit* unit, MapChip* hex);
void AddTargetDamageLogLine(Effect* record, double loss);
void AddOtherDamageLogLine(Unit* unit, Effect* record, double loss);
// plate: 0 front, 1 side, 2 rear.
void AddTargetHitLogLine(int side, Effect* record, int plate, double loss);
void AddOtherHitLogLine(Unit* unit, Effect* record, int plate, double loss);
void AddAnnihilatedLogLine(Unit* unit, Effect* record);
void AddDestroyedLogLine(Unit* unit, Effect* record);
