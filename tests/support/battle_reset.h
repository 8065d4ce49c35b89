// An empty battle before and after every test that puts units, hexes or
// sight into the battle managers: units keep plain pointers to their hexes,
// so they have to go before the next test lays down another map.
#pragma once

#include <gtest/gtest.h>

namespace vhtest {

// Ends the move in progress; drops queued effects, combats, replay records,
// every unit, the sight and every hex (units before hexes).
void ResetBattle();

// For a plain TEST that changes the battle: resets on entry and on exit.
struct BattleScope {
  BattleScope() { ResetBattle(); }
  ~BattleScope() { ResetBattle(); }
  BattleScope(const BattleScope&) = delete;
  BattleScope& operator=(const BattleScope&) = delete;
};

// Base of the battle fixtures: the reset runs before the fixture's SetUp
// and after its TearDown, whatever those do.
class BattleTest : public ::testing::Test {
 protected:
  BattleTest() { ResetBattle(); }
  ~BattleTest() override { ResetBattle(); }
};

}  // namespace vhtest
