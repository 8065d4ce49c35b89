// The text form of a scenario: directives, grid blocks and per-hex lines.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "scenario.h"

namespace scenario {
namespace {

constexpr double kPi = 3.141592653589793;
// The game refuses a next unit id above this (later ids count on from it).
constexpr long kMaxNextUnitId = 1000000000;
// A letter's position is the terrain number written to the hex, g being 0 and w 7, so the order
// must not change.
const char kTerrainLetters[] = "gpbmrksw";  // grass flat bush mud rough rocks shallows water
// Entry i is bit 1 << i in a hex's roads and edge lines, from ul = 1 to lr = 32. NeighbourSide
// counts the sides in the same order.
const char* const kSideNames[6] = {"ul", "ur", "l", "r", "ll", "lr"};

// Thrown from any depth of the parser and caught in Parse, which hands the text to its caller.
struct Error {
  std::string text;
};

// Being noreturn lets functions such as SideBit end in a call to it without returning a value.
[[noreturn]] void Throw(int line, const std::string& what) {
  throw Error{"line " + std::to_string(line) + ": " + what};
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// The whole word must be used up, so 12x is refused. The empty test is needed for options such as
// arrival= with nothing after the sign, where strtol stops at the terminator and would pass as 0.
// A number too big for long comes back as the largest or smallest long and fails the range test,
// as the ranges used here are narrower.
long ToInt(const std::string& word, int line, long low, long high, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0')
    Throw(line, std::string(what) + " is not a whole number: " + word);
  if (value < low || value > high) {
    Throw(line, std::string(what) + " " + word + " is outside " + std::to_string(low) + " to " +
                    std::to_string(high));
  }
  return value;
}

double ToDouble(const std::string& word, int line, const char* what) {
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  // strtod also accepts inf and nan, and gives infinity on overflow; none of these may get into a
  // scenario.
  if (word.empty() || *end != '\0' || !std::isfinite(value)) {
    Throw(line, std::string(what) + " is not a number: " + word);
  }
  return value;
}

int SideBit(const std::string& word, int line) {
  for (int i = 0; i < 6; ++i) {
    if (word == kSideNames[i]) return 1 << i;
  }
  Throw(line, "unknown hex side " + word + " (ul ur l r ll lr)");
}

// Neighbour index (0-5) of b seen from a, or -1 when they are not adjacent.
int NeighbourSide(int ax, int ay, int bx, int by) {
  const int odd = ay & 1;
  // Odd rows sit half a hex to the right, so the columns of the diagonal neighbours depend on the
  // row: the upper left of (3, 2) is (2, 1), that of (3, 3) is (3, 2).
  const int dx[2][6] = {{-1, 0, -1, 1, -1, 0}, {0, 1, -1, 1, 0, 1}};
  const int dy[6] = {-1, -1, 0, 0, 1, 1};
  for (int i = 0; i < 6; ++i) {
    if (ax + dx[odd][i] == bx && ay + dy[i] == by) return i;
  }
  return -1;
}

// Reads the text in one pass, writing into the scenario as it goes. While block_ is empty a line
// is a directive; otherwise it is a row of that grid block, until its end line. Links between
// units wait for FinishUnits, because a unit may name one further down. A fault throws and leaves
// the scenario half filled, so Parse passes in a scratch one.
class Parser {
 public:
  explicit Parser(Scenario* out) : s_(*out) {}

  void Run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
      ++line_;
      const size_t hash = raw.find('#');
      if (hash != std::string::npos) raw.erase(hash);
      // The compiler reads its input in binary, so a Windows line end leaves a carriage return
      // here, which BlockLine would count as a cell.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      if (block_.empty()) {
        const auto words = Split(raw);
        if (!words.empty()) Directive(words);
      } else {
        BlockLine(raw);
      }
    }
    if (!block_.empty()) Throw(line_, "block " + block_ + " has no end");
    if (s_.columns == 0) Throw(line_, "no size given");
    // Only terrain is required; without the other blocks the hexes keep their defaults.
    if (!seen_.count("terrain")) Throw(line_, "no terrain block");
    FinishUnits();
  }

 private:
  void NeedSize(const char* what) {
    // Zero columns means that no size was read yet: the size directive accepts nothing below 1.
    if (s_.columns == 0) Throw(line_, std::string(what) + " before size");
  }
  // The limits include the directive's own word: 2 to 2 means exactly one value.
  void Count(const std::vector<std::string>& w, size_t low, size_t high) {
    if (w.size() < low || w.size() > high) Throw(line_, "wrong number of fields for " + w[0]);
  }
  // Both numbers are checked against the map, so the result can go straight to At.
  std::pair<int, int> Place(const std::string& xs, const std::string& ys) {
    NeedSize("a hex");
    const int x = ToInt(xs, line_, 0, s_.columns - 1, "column");
    const int y = ToInt(ys, line_, 0, s_.rows - 1, "row");
    return {x, y};
  }

  void Directive(const std::vector<std::string>& w) {
    const std::string& key = w[0];
    if (key == "visibility") {
      Count(w, 2, 2);
      s_.visibility = ToInt(w[1], line_, 1, 5, "visibility");
    } else if (key == "turns") {
      Count(w, 2, 2);
      s_.turns = ToInt(w[1], line_, 1, 999, "turns");
    } else if (key == "next_unit_id") {
      Count(w, 2, 2);
      s_.nextUnitId = ToInt(w[1], line_, 1, kMaxNextUnitId, "next unit id");
    } else if (key == "sight_range") {
      Count(w, 2, 2);
      s_.sightRange = ToInt(w[1], line_, 0, 200, "sight range");
    } else if (key == "size") {
      Count(w, 3, 3);
      // A second size would replace the hexes and lose everything already set on them.
      if (s_.columns != 0) Throw(line_, "size given twice");
      s_.columns = ToInt(w[1], line_, 1, kMaxSize, "columns");
      s_.rows = ToInt(w[2], line_, 1, kMaxSize, "rows");
      s_.hexes.assign(s_.columns * s_.rows, Hex());
    } else if (key == "extents") {
      Count(w, 3, 3);
      s_.extent1 = ToDouble(w[1], line_, "extent");
      s_.extent2 = ToDouble(w[2], line_, "extent");
    } else if (key == "terrain" || key == "heights" || key == "owners" || key == "extras") {
      Count(w, 1, 1);
      NeedSize(key.c_str());
      if (seen_.count(key)) Throw(line_, "block " + key + " given twice");
      seen_.insert(key);
      // From the next line on, Run sends the text to BlockLine instead of here.
      block_ = key;
      blockRow_ = 0;
    } else if (key == "height") {
      Count(w, 4, 4);
      auto [x, y] = Place(w[1], w[2]);
      // The heights block holds one digit a cell, so heights below 0 or above 9 need this line. It
      // has to come after that block, which overwrites the height of every hex.
      s_.At(x, y).height = ToInt(w[3], line_, -99, 99, "height");
    } else if (key == "road" || key == "edge") {
      if (w.size() < 4) Throw(line_, key + " needs a hex and at least one side");
      auto [x, y] = Place(w[1], w[2]);
      Hex& hex = s_.At(x, y);
      // Sides are added to those already set, so several lines, or a roadpath, can build up one
      // hex.
      for (size_t i = 3; i < w.size(); ++i)
        (key == "road" ? hex.roads : hex.edgeLines) |= SideBit(w[i], line_);
    } else if (key == "roadpath") {
      RoadPath(w);
    } else if (key == "mist") {
      Count(w, 4, 4);
      auto [x, y] = Place(w[1], w[2]);
      s_.At(x, y).mist = ToInt(w[3], line_, 0, 100, "mist");
    } else if (key == "mines") {
      // The sides that know the mines are optional: mines 3 4 10 0 1 puts 10 mines on hex (3, 4),
      // known to both sides.
      Count(w, 4, 6);
      auto [x, y] = Place(w[1], w[2]);
      Hex& hex = s_.At(x, y);
      hex.mines = ToInt(w[3], line_, 0, 99, "mines");
      for (size_t i = 4; i < w.size(); ++i) {
        const int side = ToInt(w[i], line_, 0, 1, "side knowing the mines");
        hex.minesKnown[side] = 1;
      }
    } else if (key == "objective") {
      ObjectiveLine(w);
    } else if (key == "unit") {
      UnitLine(w);
    } else {
      Throw(line_, "unknown directive " + key);
    }
  }

  void RoadPath(const std::vector<std::string>& w) {
    if (w.size() < 3) Throw(line_, "roadpath needs at least two hexes");
    std::vector<std::pair<int, int>> hexes;
    for (size_t i = 1; i < w.size(); ++i) {
      const size_t comma = w[i].find(',');
      if (comma == std::string::npos) Throw(line_, "roadpath hex is not x,y: " + w[i]);
      // Only the first comma splits, so 1,2,3 leaves 2,3 as the row and is refused as a number.
      hexes.push_back(Place(w[i].substr(0, comma), w[i].substr(comma + 1)));
    }
    for (size_t i = 0; i + 1 < hexes.size(); ++i) {
      auto [ax, ay] = hexes[i];
      auto [bx, by] = hexes[i + 1];
      const int side = NeighbourSide(ax, ay, bx, by);
      // Word 0 is the directive, so hex i came from word i + 1. A hex repeated in a row is refused
      // here too, as it is no neighbour of itself.
      if (side < 0)
        Throw(line_, "roadpath hexes " + w[i + 1] + " and " + w[i + 2] + " are not neighbours");
      // Each hex stores its own half of the road: from (2, 2) to (3, 2) sets r, bit 8, on the
      // first and l, bit 4, on the second.
      s_.At(ax, ay).roads |= 1 << side;
      s_.At(bx, by).roads |= 1 << NeighbourSide(bx, by, ax, ay);
    }
  }

  void ObjectiveLine(const std::vector<std::string>& w) {
    Count(w, 6, 7);
    auto [x, y] = Place(w[1], w[2]);
    Hex& hex = s_.At(x, y);
    if (hex.hasObjective) Throw(line_, "hex already has an objective");
    static const std::map<std::string, int> kinds{{"capture", 0}, {"hold", 1}, {"reach", 2}};
    const auto kind = kinds.find(w[3]);
    if (kind == kinds.end()) Throw(line_, "objective kind must be capture, hold or reach");
    hex.hasObjective = true;
    hex.objective.kind = kind->second;
    hex.objective.points = ToInt(w[4], line_, 0, 100000, "points");
    // 2 means no owner, the same value a dot gives in the owners block.
    hex.objective.owner = w[5] == "none" ? 2 : ToInt(w[5], line_, 0, 2, "objective owner");
    hex.objective.lost = 0;
    if (w.size() == 7) {
      if (w[6] != "lost") Throw(line_, "unknown objective flag " + w[6]);
      hex.objective.lost = 1;
    }
  }

  void UnitLine(const std::vector<std::string>& w) {
    if (w.size() < 6) Throw(line_, "unit needs id, catalogue id, side, column and row");
    UnitRecord u;
    // One below the limit, so that the highest id plus 1 is still accepted as the next id.
    u.id = ToInt(w[1], line_, 1, kMaxNextUnitId - 1, "unit id");
    u.catalogueId = ToInt(w[2], line_, 0, 9999999, "catalogue id");
    u.side = ToInt(w[3], line_, 0, 1, "side");
    // Tested before Place, which would only complain that the column is not a number.
    if (w[4] == "-" && w[5] == "-") Throw(line_, "unit needs a hex: the game places none later");
    auto [x, y] = Place(w[4], w[5]);
    u.hexX = x;
    u.hexY = y;
    for (size_t i = 6; i < w.size(); ++i) UnitOption(w[i], &u);
    if (!unitIds_.insert(u.id).second) Throw(line_, "unit id " + w[1] + " used twice");
    // Kept in step with s_.units, entry for entry, so FinishUnits can name the line of a faulty
    // unit after all lines are read.
    unitLines_.push_back(line_);
    s_.units.push_back(u);
  }

  void UnitOption(const std::string& option, UnitRecord* u) {
    const size_t eq = option.find('=');
    if (eq == std::string::npos) Throw(line_, "unit option is not key=value: " + option);
    const std::string key = option.substr(0, eq);
    const std::string value = option.substr(eq + 1);
    if (key == "facing") {
      // remainder brings any angle to between -pi and pi: 270 degrees becomes -90. It can return
      // -pi itself, which the next line turns into pi.
      double radians = std::remainder(ToDouble(value, line_, "facing") * kPi / 180.0, 2 * kPi);
      if (radians <= -kPi) radians += 2 * kPi;  // keep facings in (-pi, pi]
      u->facing = radians;
    } else if (key == "arrival") {
      u->arrivalTurn = ToInt(value, line_, 0, 999, "arrival turn");
    } else if (key == "reaction") {
      u->reactionDistance = ToDouble(value, line_, "reaction distance");
      if (u->reactionDistance < 0) Throw(line_, "reaction distance " + value + " is below 0");
    } else if (key == "react") {
      u->reactFlags = ToInt(value, line_, 0, 15, "reaction classes");
    } else if (key == "rank") {
      u->commandRank = ToInt(value, line_, 0, 7, "command rank");
    } else if (key == "link") {
      u->linkId = ToInt(value, line_, 0, kMaxNextUnitId - 1, "linked unit id");
    } else if (key == "orders") {
      std::vector<std::string> parts;
      std::stringstream in(value);
      std::string part;
      while (std::getline(in, part, ',')) parts.push_back(part);
      // An empty part between two commas still counts towards the five and is then refused as a
      // number.
      if (parts.size() != 5) Throw(line_, "orders=role,goal,radius,reserve,activation");
      u->hasOrders = true;
      u->role = ToInt(parts[0], line_, 0, 4, "role");
      u->goalMode = ToInt(parts[1], line_, 0, 2, "goal mode");
      u->searchRadius = ToInt(parts[2], line_, 0, 200, "search radius");
      u->fireReserve = ToDouble(parts[3], line_, "fire reserve");
      u->defenderActivation = ToDouble(parts[4], line_, "defender activation");
    } else {
      Throw(line_, "unknown unit option " + key);
    }
  }

  void FinishUnits() {
    int32_t highest = 0;
    // The pointers into s_.units hold because no unit is added any more at this point.
    std::map<int32_t, const UnitRecord*> byId;
    for (const UnitRecord& u : s_.units) byId.emplace(u.id, &u);
    for (size_t i = 0; i < s_.units.size(); ++i) {
      const UnitRecord& u = s_.units[i];
      if (u.id > highest) highest = u.id;
      // 0 means not linked; unit ids start at 1.
      if (u.linkId == 0) continue;
      const auto other = byId.find(u.linkId);
      if (other == byId.end()) {
        Throw(unitLines_[i], "linked unit " + std::to_string(u.linkId) + " does not exist");
      }
      // A transport and its passenger name each other and fight on one side.
      if (other->second->linkId != u.id || other->second->side != u.side) {
        Throw(unitLines_[i], "unit " + std::to_string(u.linkId) +
                                 " must link back to this unit and be on its side");
      }
    }
    // Below 0 means that the text gave no next id, as the directive takes 1 or more. Units 4 and 9
    // then give 10, and no units at all give 1.
    if (s_.nextUnitId < 0) {
      s_.nextUnitId = highest + 1;
    } else if (s_.nextUnitId <= highest) {
      Throw(line_, "next_unit_id must be above the highest unit id " + std::to_string(highest));
    }
  }

  // Spaces and tabs are dropped first, so a row may be written as gpb or g p b, and blank lines
  // inside a block do not count as rows.
  void BlockLine(std::string raw) {
    std::string cells;
    for (char c : raw) {
      if (c != ' ' && c != '\t') cells += c;
    }
    if (cells.empty()) return;
    // This cannot be mistaken for a row, since n is a valid cell in no block.
    if (cells == "end") {
      if (blockRow_ != s_.rows)
        Throw(line_, "block " + block_ + " has " + std::to_string(blockRow_) + " rows, not " +
                         std::to_string(s_.rows));
      block_.clear();
      return;
    }
    // Must come before the cells are stored: blockRow_ is used as the row for At.
    if (blockRow_ >= s_.rows)
      Throw(line_, "block " + block_ + " has more than " + std::to_string(s_.rows) + " rows");
    if (static_cast<int>(cells.size()) != s_.columns) {
      Throw(line_, "row has " + std::to_string(cells.size()) + " cells, not " +
                       std::to_string(s_.columns));
    }
    for (int x = 0; x < s_.columns; ++x) Cell(cells[x], &s_.At(x, blockRow_));
    ++blockRow_;
  }

  void Cell(char c, Hex* hex) {
    if (block_ == "terrain") {
      // strchr also finds the terminating zero, so a zero byte in the text would pass as terrain 8
      // without this test.
      const char* found = c != '\0' ? std::strchr(kTerrainLetters, c) : nullptr;
      if (found != nullptr) {
        hex->terrain = static_cast<int32_t>(found - kTerrainLetters);
      } else if (c >= '0' && c <= '7') {
        // The digits give the same numbers as the letters: 3 is m.
        hex->terrain = c - '0';
      } else {
        Throw(line_, std::string("unknown terrain '") + c + "' (g p b m r k s w or 0-7)");
      }
    } else if (block_ == "heights") {
      if (c < '0' || c > '9') Throw(line_, std::string("height must be a digit, not '") + c + "'");
      hex->height = c - '0';
    } else if (block_ == "owners") {
      if (c == '.') {
        hex->owner = 2;
      } else if (c == '0' || c == '1') {
        hex->owner = c - '0';
      } else {
        Throw(line_, std::string("owner must be 0, 1 or '.', not '") + c + "'");
      }
    } else {  // extras
      const char* digits = "0123456789abcdef";
      // A dot is looked up as 0, so it means no extras; the position found is the value, f being
      // 15.
      const char* found = std::strchr(digits, c == '.' ? '0' : c);
      if (found == nullptr || c == '\0')
        Throw(line_, std::string("extras must be a hex digit 0-f or '.', not '") + c + "'");
      hex->extras = static_cast<int32_t>(found - digits);
    }
  }

  Scenario& s_;
  // Number of the line being read, from 1, as the error messages give it.
  int line_ = 0;
  std::string block_;
  int blockRow_ = 0;
  // Names of the grid blocks begun so far; it refuses a repeated block and shows at the end
  // whether terrain was given.
  std::set<std::string> seen_;
  std::set<int32_t> unitIds_;
  std::vector<int> unitLines_;
};

}  // namespace

// Fills a local scenario and moves it out only on success, so after a failure *out is as it was.
// error may be null.
bool Parse(const std::string& text, Scenario* out, std::string* error) {
  Scenario parsed;
  try {
    Parser(&parsed).Run(text);
  } catch (const Error& e) {
    if (error != nullptr) *error = e.text;
    return false;
  }
  *out = std::move(parsed);
  return true;
}

// The order matters: sight is worked out from the finished terrain and heights, the bytes are
// written with it, and the check runs on exactly those bytes. *sce changes only when all of it
// succeeds. Unlike in Parse, error must not be null, because CheckAsTheGame writes to it untested.
bool Compile(const std::string& text, std::vector<uint8_t>* sce, std::string* error) {
  Scenario parsed;
  if (!Parse(text, &parsed, error)) return false;
  ComputeVisibility(&parsed);
  std::vector<uint8_t> bytes = WriteSce(parsed);
  if (!CheckAsTheGame(bytes, error)) return false;
  *sce = std::move(bytes);
  return true;
}

}  // namespace scenario
