// One side of a battle played at the screen through a HandPlayer, while the
// computer or the turn files give the other side. It decides from what the
// screen shows (its own units, the enemies it has spotted, the panel's icons,
// the move range the map marks for the selected unit) and acts with clicks:
// it clicks through every message; in the deployment it places its units with
// a click on the unit and a click on the hex, then takes the end of the
// deployment; in each of its phases an attacking player moves every unit
// toward the nearest objective it does not own (a unit with an enemy in reach
// stays and fires, unless it can take the objective this phase), books the
// fire of every unit with a target by a click on the enemy, takes the execute
// icon and then the turn end; a passive player takes the turn end at once. On
// the result window it takes the finish icon.
#pragma once

#include <cstddef>

class Unit;

namespace vhtest {

class HandPlayer;

class HandBattle {
 public:
  HandBattle(HandPlayer* hand, int side, bool attacking)
      : hand_(hand), side_(side), attacking_(attacking) {}

  // One decision; call only when the hand is ready. False when there was
  // nothing to do (no battle on screen, or it is busy).
  bool Act(int frame);
  // The side's phase is played but for its turn end, and the screen is still:
  // nothing selected, nothing moving or firing.
  bool AtPhaseEnd() const;

  bool finished = false;  // the finish icon was taken on the result window
  int grade = 0;          // the grade shown when it was taken
  int finishFrame = -1;
  int moves = 0;          // moves begun
  int volleys = 0;        // fire booked
  bool endPhases = true;  // false: it stops before each turn end

 private:
  enum class Stage { Moving, Firing, Executing, Ending };
  bool Deploy();
  bool PlayPhase();
  // The next unit's move or fire; false when every unit has had its turn.
  bool MoveNextUnit();
  // The unit from unitIndex_ on that is on the map and `wanted` (unitIndex_
  // left on it); null at the list's end.
  Unit* NextUnit(bool (*wanted)(const Unit* unit, int side));
  static bool Movable(const Unit* unit, int side);
  bool FireNextUnit();
  // Brings the unit's selection about; true when it is selected already.
  bool Select(Unit* unit);
  bool ClosePopUp();

  HandPlayer* hand_;
  int side_;
  bool attacking_;
  Stage stage_ = Stage::Moving;
  int phaseSeen_ = -1;
  size_t unitIndex_ = 0;
  int tries_ = 0;
  bool deployGuarded_ = false;
};

// True while a move, a combat, a shot, a queued effect or the computer's
// turn runs: the screen is busy and a person waits.
bool BattleBusy();

}  // namespace vhtest
