// The scenario compiler's text form as anyone could write it: any bytes, any
// length. A text that is taken must give a whole scenario: the grid it
// named, units on it, links that name each other; a refused one says which
// line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  scenario::Scenario parsed;
  std::string error;
  if (!scenario::Parse(text, &parsed, &error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  const int columns = parsed.columns;
  const int rows = parsed.rows;
  if (columns < 1 || rows < 1 || columns > scenario::kMaxSize || rows > scenario::kMaxSize ||
      parsed.hexes.size() != static_cast<size_t>(columns * rows)) {
    std::abort();
  }
  std::map<int32_t, const scenario::UnitRecord*> byId;
  for (const scenario::UnitRecord& unit : parsed.units) {
    if (unit.hexX < 0 || unit.hexX >= columns || unit.hexY < 0 || unit.hexY >= rows) std::abort();
    if (!byId.emplace(unit.id, &unit).second || unit.id >= parsed.nextUnitId) std::abort();
  }
  for (const scenario::UnitRecord& unit : parsed.units) {
    if (unit.linkId == 0) continue;
    auto other = byId.find(unit.linkId);
    if (other == byId.end() || other->second->linkId != unit.id) std::abort();
  }
  for (const scenario::Hex& hex : parsed.hexes) {
    if (hex.terrain < 0 || hex.terrain > 7 || (hex.roads & ~63) != 0 || (hex.edgeLines & ~63) != 0)
      std::abort();
  }
  return 0;
}
