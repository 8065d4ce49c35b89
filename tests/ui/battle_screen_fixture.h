// The battle screen on the river valley of map_view_demo.txt: map view,
// menu and log panels, frames of the battle loop, clicks, and what the
// frame's effects queued.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/effect.h"
#include "core/progress_mng.h"

class HexWindow;
class Object;
class Unit;
class UnitInformationWindowObject;

namespace vhtest {

class BattleScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // One frame of the battle loop: input, movement, drawing, combats, effects.
  void Frame();
  // buttons: 1 left, 2 right.
  void Click(int x, int y, int buttons = 1);
  // Clicks the hex of a unit on the map.
  void ClickUnit(const Unit* unit, int buttons = 1);
  void ClickHex(int column, int row, int buttons = 1);
  // Moves the mouse there and runs a frame.
  void Hover(int x, int y);
  // The unit of this id given another catalogue type.
  Unit* Retyped(int id, int catalogueId);
  // Selects a unit directly and draws a frame, so the panel shows it.
  void Show(Unit* unit);
  UnitInformationWindowObject* Information() const;
  // The captions and x of the panel's icons, "caption@x" in order.
  std::vector<std::string> IconRow() const;
  // The panel's element with this caption, or null.
  Object* Icon(const char* caption) const;
  // The sound files of the queued forced sounds, oldest first.
  std::vector<std::string> QueuedSounds() const;
  // Runs the queued effects (and those they queue).
  void ApplyQueue();
  void ClearQueue();

  HexWindow* view = nullptr;
};

// How many effects of a kind wait on the main queue.
template <class T>
int Queued() {
  int n = 0;
  for (const sp<Effect>& effect : ProgressMng::GetInstance()->mainQueue) {
    if (dynamic_cast<T*>(effect.Get()) != nullptr) ++n;
  }
  return n;
}

}  // namespace vhtest
