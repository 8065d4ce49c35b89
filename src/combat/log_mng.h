// The battle log's manager and its line builders: who fired at whom with
// which weapon and chance, what damage was done, which unit was lost, who
// stepped on a mine. Names follow what the viewing side may know.
#pragma once

#include "core/sp.h"

class Effect;
class MapChip;
class Magic;
class Object;
class Unit;

class LogMng {
 public:
  static LogMng* GetInstance();
  virtual ~LogMng();

  // Once the shots are over, the lines of the last combat keep their mark
  // and the older ones lose it.
  void Update();

  // The newest line at the last settled moment.
  wp<Object> lastNewest;

 private:
  LogMng() = default;
};

// The line builders. `record` is the combat's replay record that keeps a
// copy of each line (none: the line is only shown).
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
