// Side 0 of a story battle played by a test program, one step a frame, while
// the computer (AIMng) fights side 1: it clicks through every message, moves
// the units the script left outside the deployment area into it, ends the
// deployment and, on the result window, takes the finish icon. A passive player ends each of its
// phases at once; an attacking one first moves every unit toward the nearest objective side 0 does
// not own (a unit with an enemy in reach stays and fires), then books the fire of every unit that
// has a target and executes it, through the orders the map's clicks give.
#pragma once

#include <cstddef>

namespace vhtest {

class StoryPlayer {
 public:
  explicit StoryPlayer(bool attacking) : attacking_(attacking) {}

  // One step for the frame, between frames of the game's loop; nothing
  // before the first battle step or while anything is pending.
  void Act(int frame);

  bool finished = false;  // the finish icon was taken on the result window
  int grade = 0;          // the grade shown when it was taken
  int finishFrame = -1;
  int moves = 0;    // moves side 0 began
  int volleys = 0;  // fire side 0 booked

 private:
  enum class Stage { Moving, Firing, Executing, Ending };
  void PlayPhase();
  // The next unit's move; false when every unit has had its turn.
  bool MoveNextUnit();

  bool attacking_;
  Stage stage_ = Stage::Moving;
  int phaseSeen_ = -1;
  size_t unitIndex_ = 0;
  int nextClick_ = 0;
};

// True while a move, a combat, a shot, a queued effect or the computer's
// turn runs.
bool BattleBusy();

}  // namespace vhtest
