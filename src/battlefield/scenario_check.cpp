/*
 * Walks a scenario file from its header through its units to its last hex record and stops at the
 * first broken rule, handing the reason up through Fail. The reads follow the file's field order,
 * so each helper must consume exactly its own record for the next one to start in the right place.
 * Units are gathered as UnitPlace values first, because their positions and links can be judged
 * only once the map size, stored after them, and all the other units are known.
 */
#include "battlefield/scenario_check.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/record_io.h"

namespace {

using record_io::ReadDouble;
using record_io::ReadInt;

// Returns false in every case, so a check can store its reason and leave in one statement. A null
// error drops the reason, not the failure.
bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Both bounds count as inside: with 0 and 49, the value 49.0 passes while 49.5 and 50.0 fail. NaN
// and the infinities fail at the first test.
bool IsWhole(double value, double low, double high) {
  return std::isfinite(value) && value == std::floor(value) && value >= low && value <= high;
}

// The part of a unit record that CheckUnitPlaces needs once the whole list is read. The position
// stays in doubles so that a fractional hex can still be refused.
struct UnitPlace {
  int32_t id;
  int32_t side;
  double x, y;
  int32_t link;
  bool carrier;  // its type can carry another unit
};

bool CheckOrders(FILE* file, std::string* error) {
  int32_t role, goalMode, radius;
  double reserve, activation;
  if (!(ReadInt(file, &role) && ReadInt(file, &goalMode) && ReadInt(file, &radius) &&
        ReadDouble(file, &reserve) && ReadDouble(file, &activation))) {
    return Fail(error, "unit orders cut short");
  }
  if (role < 0 || role > 4) return Fail(error, "unit orders: role out of range");
  if (goalMode < 0 || goalMode > 2) return Fail(error, "unit orders: goal mode out of range");
  if (radius < 0 || radius > 200) return Fail(error, "unit orders: search radius out of range");
  if (!std::isfinite(reserve) || !std::isfinite(activation)) {
    return Fail(error, "unit orders: ratio is not a number");
  }
  return true;
}

// Settles what one record can show by itself and fills place only on success. Position and link
// are passed on untested against the map and the other units.
bool CheckUnit(FILE* file, UnitPlace* place, std::string* error) {
  int32_t id, catalogueId, side, arrival, reactFlags, rank, link, hasOrders;
  double facing, reaction, x, y;
  if (!(ReadInt(file, &id) && ReadInt(file, &catalogueId) && ReadInt(file, &side) &&
        ReadDouble(file, &facing) && ReadInt(file, &arrival) && ReadDouble(file, &reaction) &&
        ReadDouble(file, &x) && ReadDouble(file, &y) && ReadInt(file, &reactFlags) &&
        ReadInt(file, &rank) && ReadInt(file, &link) && ReadInt(file, &hasOrders))) {
    return Fail(error, "unit record cut short");
  }
  if (id < 0) return Fail(error, "unit id negative");
  const CatalogueUnit* type = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(catalogueId);
  if (type == nullptr) {
    return Fail(error, "unit " + std::to_string(id) + " has an unknown unit type " +
                           std::to_string(catalogueId));
  }
  if (side != 0 && side != 1) return Fail(error, "unit side not 0 or 1");
  if (!std::isfinite(facing) || !std::isfinite(reaction) || reaction < 0) {
    return Fail(error, "unit facing or reaction distance is not a number of 0 or more");
  }
  if (arrival < 0 || arrival > kMaxScenarioTurns)
    return Fail(error, "unit arrival turn out of range");
  // Four bits, one for each class from 0 to 3 that Unit::GetTargetClass returns; 15 sets them all.
  if (reactFlags < 0 || reactFlags > 15) return Fail(error, "unit reaction classes out of range");
  if (rank < 0 || rank > 7) return Fail(error, "unit command rank out of range");
  if (link < 0) return Fail(error, "linked unit id negative");
  // An orders block follows the record only when the field is 1. For another value nothing more is
  // read, and the next record starts here.
  if (hasOrders == 1 && !CheckOrders(file, error)) return false;
  *place = {id, side, x, y, link, type->transportCapacity > 0};
  return true;
}

// A link joins a transport and its passenger: both name each other, stand
// on one side, and exactly one of them can carry.
bool CheckUnitPlaces(const std::vector<UnitPlace>& units, double columns, double rows,
                     std::string* error) {
  // The pointers lead into units, which must not grow or move while the map is in use.
  std::map<int32_t, const UnitPlace*> byId;
  for (const UnitPlace& u : units) {
    if (!byId.emplace(u.id, &u).second) {
      return Fail(error, "unit id " + std::to_string(u.id) + " used twice");
    }
  }
  for (const UnitPlace& u : units) {
    // Scenario units are on the map from the start or arrive on their hex;
    // nothing places them later, so one without a hex would stand nowhere.
    if (u.x == -1.0 && u.y == -1.0) {
      // The bounds test below would refuse -1 too; taking the case first gives it a reason of its
      // own.
      return Fail(error, "unit " + std::to_string(u.id) + " stands on no hex");
    }
    // The highest index is one below the size: 40 columns allow 0 to 39.
    if (!(IsWhole(u.x, 0, columns - 1) && IsWhole(u.y, 0, rows - 1))) {
      return Fail(error, "unit " + std::to_string(u.id) + " stands outside the map");
    }
    // A link of 0 means no partner to look for.
    if (u.link == 0) continue;
    const auto other = byId.find(u.link);
    if (u.link == u.id || other == byId.end()) {
      return Fail(error, "unit " + std::to_string(u.id) + " is linked to a unit that is not there");
    }
    const UnitPlace& o = *other->second;
    // If 7 and 8 name each other and 9 also names 7, the turn of 9 finds that 7 names 8 and fails.
    // Equal carrier values mean two transports or two passengers.
    if (o.link != u.id || o.side != u.side || o.carrier == u.carrier) {
      return Fail(error, "units " + std::to_string(u.id) + " and " + std::to_string(o.id) +
                             " are linked but are not a transport and its passenger");
    }
  }
  return true;
}

}  // namespace

bool ReadHexSectionSize(FILE* file, double size[4], std::string* error) {
  // All four values are consumed although only the first two are tested, which leaves the stream
  // at the first hex record.
  for (int i = 0; i < 4; ++i) {
    if (!ReadDouble(file, &size[i])) return Fail(error, "map size cut short");
  }
  // These bounds also keep the later conversion to int exact and the section at no more than
  // 10,000 records.
  if (!IsWhole(size[0], 1, 100) || !IsWhole(size[1], 1, 100)) {
    return Fail(error, "columns and rows must be whole numbers from 1 to 100");
  }
  return true;
}

bool ReadHexRecord(FILE* file, int column, int row, MapChip* hex, std::string* error) {
  std::string reason;
  if (!hex->Load(file, &reason)) {
    return Fail(error, "hex " + std::to_string(column) + "," + std::to_string(row) + ": " + reason);
  }
  // The record carries its own coordinates, so one that is out of order is noticed even when its
  // fields are valid.
  if (hex->column != column || hex->row != row) {
    return Fail(error, "hex record " + std::to_string(column) + "," + std::to_string(row) +
                           " names another place");
  }
  return true;
}

bool CheckScenarioFile(FILE* file, std::string* error, long* hexSection) {
  int32_t loadKind, visibility, turns, nextId, count;
  if (!(ReadInt(file, &loadKind) && ReadInt(file, &visibility) && ReadInt(file, &turns) &&
        ReadInt(file, &nextId) && ReadInt(file, &count))) {
    return Fail(error, "header cut short");
  }
  if (loadKind != 1) return Fail(error, "not a scenario file (load kind is not 1)");
  if (visibility < 1 || visibility > 5) return Fail(error, "visibility must be 1 to 5");
  if (turns < 1 || turns > kMaxScenarioTurns) return Fail(error, "turns must be 1 to 999");
  // Tested before the loop, so the count cannot drive more than kMaxScenarioUnits reads.
  if (count < 0 || count > kMaxScenarioUnits) return Fail(error, "unit count out of range");
  std::vector<UnitPlace> units;
  // Stays at -1 when there are no units, so a next id of 0 is then accepted.
  int32_t highest = -1;
  for (int32_t i = 0; i < count; ++i) {
    UnitPlace place;
    if (!CheckUnit(file, &place, error)) return false;
    if (place.id > highest) highest = place.id;
    units.push_back(place);
  }
  if (nextId > kMaxNextUnitId) return Fail(error, "next unit id out of range");
  // Ids 3, 12 and 7 leave highest at 12, so nextId must be 13 or more. The Unit constructor hands
  // out nextId, and a lower value could repeat an id.
  if (static_cast<int64_t>(nextId) <= highest) {
    return Fail(error, "next unit id must be above the highest unit id");
  }
  // Taken before the size is read, so a caller that seeks here starts with ReadHexSectionSize.
  const long sectionStart = std::ftell(file);
  double size[4];
  if (!ReadHexSectionSize(file, size, error)) return false;
  if (!CheckUnitPlaces(units, size[0], size[1], error)) return false;
  MapChip scratch;
  // Records run down each column in turn: 0,0 then 0,1 and so on, before 1,0. One scratch hex
  // receives them all, as only their validity matters here.
  for (int x = 0; x < static_cast<int>(size[0]); ++x) {
    for (int y = 0; y < static_cast<int>(size[1]); ++y) {
      if (!ReadHexRecord(file, x, y, &scratch, error)) return false;
    }
  }
  // Set only after the last record has passed; a failed check leaves the caller's value alone.
  if (hexSection != nullptr) *hexSection = sectionStart;
  return true;
}
