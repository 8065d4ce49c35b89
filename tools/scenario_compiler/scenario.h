// The scenario compiler: a readable text map (docs/scenario-format.md) to
// the game's .sce file, with every hex's visibility table worked out from
// heights and terrain.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace scenario {

constexpr int kMaxSize = 100;

struct UnitRecord {
  int32_t id = 0;
  int32_t catalogueId = 0;
  int32_t side = 0;
  double facing = 0.0;  // radians
  int32_t arrivalTurn = 0;
  double reactionDistance = 30.0;
  double hexX = -1.0;
  double hexY = -1.0;
  int32_t reactFlags = 0xF;
  int32_t commandRank = 0;
  int32_t linkId = 0;
  bool hasOrders = false;
  int32_t role = 0;
  int32_t goalMode = 0;
  int32_t searchRadius = 0;
  double fireReserve = 0.0;
  double defenderActivation = 0.0;
};

struct Objective {
  int32_t kind = 0;
  int32_t points = 0;
  int32_t owner = 2;
  int32_t lost = 0;
};

struct Hex {
  int32_t terrain = 0;
  int32_t height = 0;
  int32_t mist = 0;
  int32_t mines = 0;
  uint8_t minesKnown[2] = {0, 0};
  int32_t owner = 2;
  bool hasObjective = false;
  Objective objective;
  int32_t edgeLines = 0;    // bits: upper-left, upper-right, left, right, lower-left, lower-right
  int32_t extras = 0;       // bit 0 cover, bit 1 rough ground, bits 2-3 decoration
  int32_t roads = 0;        // same side order as the edge lines
  std::bitset<10000> sees;  // bit y * 100 + x
};

struct Scenario {
  int32_t visibility = 3;
  int32_t turns = 10;
  int32_t nextUnitId = -1;  // -1: one above the highest unit id
  int columns = 0;
  int rows = 0;
  double extent1 = 100.0;
  double extent2 = 100.0;
  int sightRange = 20;
  std::vector<UnitRecord> units;
  std::vector<Hex> hexes;  // column-major: column * rows + row

  Hex& At(int x, int y) { return hexes[x * rows + y]; }
  const Hex& At(int x, int y) const { return hexes[x * rows + y]; }
};

// Reads the text form; false with "line N: reason" in *error.
bool Parse(const std::string& text, Scenario* out, std::string* error);
// Fills every hex's table by the line-of-sight rule.
void ComputeVisibility(Scenario* scenario);
// The .sce bytes.
std::vector<uint8_t> WriteSce(const Scenario& scenario);
// Parse, compute and write in one go; false unless the game's own check
// takes the result (the unit types must be in the catalogue).
bool Compile(const std::string& text, std::vector<uint8_t>* sce, std::string* error);

// Reads the weapon and unit tables under `baseFolder` (the folder holding
// data/) as the game does, for the check.
bool LoadGameTables(const std::string& baseFolder, std::string* error);
// The game's check of a whole scenario file; false with its reason.
bool CheckAsTheGame(const std::vector<uint8_t>& sce, std::string* error);
// The command line: [--base FOLDER] INPUT OUTPUT; the exit status.
int RunCompiler(int argc, const char* const* argv);

// Whether hex (tx, ty) can be seen from (fx, fy): the rule itself.
bool CanSee(const Scenario& scenario, int fx, int fy, int tx, int ty);

}  // namespace scenario
