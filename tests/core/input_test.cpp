/*
 * Feeds hand-written mouse and key samples through UpdateInputFrom and compares inputEvent,
 * mouseState and IsKeyReleased with expected values. Events drives the mouse cases: it resets the
 * input, plays one sample per frame and collects the event left after each. The input state is
 * global, so it is reset before a run, and mouseState can still be read after Events returns
 * because it keeps the last frame's value.
 */
#include "core/input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Sample {
  int x, y, buttons, wheel;
};

// Runs the samples from a clean state and returns the event of each frame.
std::vector<int> Events(const std::vector<Sample>& samples) {
  ResetInput();
  // The mouse starts where the first sample is, so frame one sees no movement. Without this a case
  // starting at 10,10 could look like a jump from the old position. An empty list starts at 0,0
  // and returns no events.
  mouseX = samples.empty() ? 0 : samples.front().x;
  mouseY = samples.empty() ? 0 : samples.front().y;
  char keys[256] = {};
  std::vector<int> events;
  for (const Sample& s : samples) {
    UpdateInputFrom(s.x, s.y, s.buttons, s.wheel, keys);
    events.push_back(inputEvent);
  }
  return events;
}

TEST(Input, EventTable) {
  struct Case {
    const char* name;
    std::vector<Sample> samples;
    std::vector<int> events;
  };
  // Movement is measured from the previous frame, not from the press: 0,0 to 2,2 to 4,4 moves 2 px
  // per axis each time and still ends as a click (1). A single move of 3 px on one axis starts a
  // drag (6), later held frames give 7 even without movement, and the release gives 9.
  const std::vector<Case> cases = {
      {"click on release", {{10, 10, 1, 0}, {10, 10, 1, 0}, {10, 10, 0, 0}}, {0, 0, 1}},
      {"right click", {{0, 0, 2, 0}, {0, 0, 0, 0}}, {0, 2}},
      {"drag at 3 px, steps, drop",
       {{0, 0, 1, 0}, {3, 0, 1, 0}, {9, 4, 1, 0}, {9, 4, 1, 0}, {9, 4, 0, 0}},
       {0, 6, 7, 7, 9}},
      {"2 px per frame is no drag",
       {{0, 0, 1, 0}, {2, 2, 1, 0}, {4, 4, 1, 0}, {4, 4, 0, 0}},
       {0, 0, 0, 1}},
      {"vertical drag", {{0, 0, 1, 0}, {0, 3, 1, 0}}, {0, 6}},
      {"wheel wins over a held button",
       {{0, 0, 1, 0}, {0, 0, 1, 1}, {0, 0, 1, 0}, {0, 0, 0, 0}},
       {0, 10, 0, 1}},
      {"wheel down", {{0, 0, 0, -2}}, {11}},
      {"right button cancels a drag",
       {{0, 0, 1, 0}, {5, 0, 1, 0}, {5, 0, 2, 0}, {5, 0, 2, 0}, {5, 0, 0, 0}},
       {0, 6, 0, 0, 2}},
      {"both buttons during a drag",
       {{0, 0, 1, 0}, {5, 0, 1, 0}, {5, 0, 3, 0}, {5, 0, 0, 0}},
       {0, 6, 0, 0}},
      {"left up from both", {{0, 0, 3, 0}, {0, 0, 2, 0}}, {0, 4}},
      {"right up from both", {{0, 0, 3, 0}, {0, 0, 1, 0}}, {0, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Events(c.samples), c.events) << c.name;
  }
}

TEST(Input, DragStatesFollowTheMachine) {
  Events({{0, 0, 1, 0}, {5, 0, 1, 0}});
  EXPECT_EQ(mouseState, mouse_state::DragStarted);
  Events({{0, 0, 1, 0}, {5, 0, 1, 0}, {6, 0, 1, 0}});
  EXPECT_EQ(mouseState, mouse_state::Dragging);
  Events({{0, 0, 1, 0}, {5, 0, 1, 0}, {5, 0, 3, 0}});
  EXPECT_EQ(mouseState, mouse_state::BothInDrag);
  Events({{0, 0, 1, 0}, {5, 0, 1, 0}, {5, 0, 2, 0}});
  EXPECT_EQ(mouseState, mouse_state::None);
}

TEST(Input, KeysActOnReleaseOnce) {
  ResetInput();
  char down[256] = {};
  char up[256] = {};
  down[57] = 1;
  // Holding the key for five frames reports nothing; the release shows in the first frame with the
  // key up and is gone in the next.
  for (int i = 0; i < 5; ++i) {
    UpdateInputFrom(0, 0, 0, 0, down);
    EXPECT_FALSE(IsKeyReleased(57));
  }
  UpdateInputFrom(0, 0, 0, 0, up);
  EXPECT_TRUE(IsKeyReleased(57));
  UpdateInputFrom(0, 0, 0, 0, up);
  EXPECT_FALSE(IsKeyReleased(57));
  // Codes just outside the 256-entry key table must answer false.
  EXPECT_FALSE(IsKeyReleased(-1));
  EXPECT_FALSE(IsKeyReleased(256));
}

TEST(Input, PointInRect) {
  struct Case {
    double x, y, w, h, px, py;
    bool inside;
  };
  // Both edges count as inside, so 10 + 20 = 30 is a hit and 30.01 is not. Two negative sides span
  // backwards: 10,10 with -20,-10 covers -10..10 by 0..10, which holds 0,5. A zero side or a
  // single negative side contains nothing.
  const Case cases[] = {
      {10, 10, 20, 10, 15, 15, true},    {10, 10, 20, 10, 30, 20, true},  // right-bottom edge
      {10, 10, 20, 10, 10, 10, true},    {10, 10, 20, 10, 30.01, 15, false},
      {10, 10, 20, 10, 15, 9.9, false},  {10, 10, 0, 10, 10, 10, false},   // zero width
      {10, 10, 20, 0, 10, 10, false},    {10, 10, -20, 10, 5, 15, false},  // one side negative
      {10, 10, 20, -10, 15, 5, false},   {10, 10, -20, -10, 0, 5, true},   // both negative
      {10, 10, -20, -10, 15, 15, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPointInRect(c.x, c.y, c.w, c.h, c.px, c.py), c.inside)
        << c.x << "," << c.y << " " << c.w << "x" << c.h << " @ " << c.px << "," << c.py;
  }
}

}  // namespace
