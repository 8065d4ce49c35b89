// The unit records of scenario and save files, and the links they resolve.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ai/unit_ai.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"

namespace {

using namespace record_io;

// Inclusive: CheckRecord accepts turn 1000 and refuses 1001.
constexpr int kMaxArrivalTurn = 1000;
// Load refuses a larger count before it builds the first entry, so a damaged length cannot make it
// allocate entries without bound.
constexpr int kMaxSearchMemory = 10000;

// Facing into (-pi, pi]; false for a value that is not a number.
bool NormaliseFacing(double* facing) {
  if (!std::isfinite(*facing)) return false;
  // The remainder lies between -pi and pi, both ends included: three quarters of a turn, 1.5 pi,
  // becomes -0.5 pi.
  double f = std::remainder(*facing, 2.0 * std::numbers::pi);
  // Only the lower end is moved, from -pi to pi, so that this one direction has a single value.
  if (f <= -std::numbers::pi) f += 2.0 * std::numbers::pi;
  *facing = f;
  return true;
}

// -1 (no hex) or a whole hex coordinate of the 100 x 100 grid.
bool IsHexCoordinate(double value) {
  return value == -1.0 || (std::isfinite(value) && value >= 0.0 && value < 100.0);
}

// The byte is unsigned, so the upper bound is the whole test.
bool IsFlag(uint8_t value) {
  return value <= 1;
}

// The result is false whatever the reason, so a caller can report and leave in one statement. The
// error pointer is written through and must not be null.
bool Fail(std::string* error, const char* reason) {
  *error = reason;
  return false;
}

// Turns saved coordinates into a hex of the current map, or null. The record check only knows the
// 100 x 100 grid, so a position it accepts can still lie beyond a smaller map. A fraction is cut
// off: 12.7 gives column 12.
MapChip* HexAt(double x, double y) {
  if (x < 0 || y < 0) return nullptr;
  MapChipMng* map = MapChipMng::GetInstance();
  const int column = static_cast<int>(x);
  const int row = static_cast<int>(y);
  if (column >= map->ColumnCount() || row >= map->RowCount()) return nullptr;
  return map->GetChip(column, row).Get();
}

}  // namespace

// The checks both loaders share. They call it after copying the fields into the unit, so it judges
// members, and when it fails the unit already holds the refused values. Positions and the link are
// judged in their saved form, since Relink resolves them later.
bool Unit::CheckRecord(std::string* error) const {
  if (type == nullptr) return Fail(error, "unit record: unknown unit type");
  if (side != 0 && side != 1) return Fail(error, "unit record: side is neither 0 nor 1");
  if (arrivalTurn < 0 || arrivalTurn > kMaxArrivalTurn) {
    return Fail(error, "unit record: arrival turn out of range");
  }
  if (!std::isfinite(reactionDistance) || reactionDistance < 0) {
    return Fail(error, "unit record: bad reaction distance");
  }
  // The two coordinates must be -1 together or not at all: (-1, -1) means no hex, while (-1, 5) is
  // refused.
  if (!IsHexCoordinate(savedHexX) || !IsHexCoordinate(savedHexY) ||
      (savedHexX == -1.0) != (savedHexY == -1.0)) {
    return Fail(error, "unit record: hex outside the map");
  }
  if (!IsHexCoordinate(savedBombardmentX) || !IsHexCoordinate(savedBombardmentY) ||
      (savedBombardmentX == -1.0) != (savedBombardmentY == -1.0)) {
    return Fail(error, "unit record: bombardment hex outside the map");
  }
  if (reactFlags < 0 || reactFlags > 15) return Fail(error, "unit record: bad reaction classes");
  // LoadFromScenario adds kRankHQ after this check, but a save carries the bit already, so Load
  // tests it against this same limit.
  if (commandRank < 0 || commandRank > 7) return Fail(error, "unit record: bad command rank");
  // A unit may not be linked to itself. The id comparison needs savedLinkPresent: without it, a
  // unit with id 0 and no link would be refused, as its unused link id is 0 too.
  if (savedLinkId < 0 || (savedLinkPresent && savedLinkId == id)) {
    return Fail(error, "unit record: bad linked unit");
  }
  // Orders are optional. The range of the fire reserve is left to the loaders, which treat it
  // differently; here it only has to be finite.
  if (ai) {
    if (ai->role < 0 || ai->role > 4 || ai->goalMode < 0 || ai->goalMode > 2 ||
        ai->searchRadius < 0 || !std::isfinite(ai->fireReserveRatio) ||
        !std::isfinite(ai->defenderActivation)) {
      return Fail(error, "unit record: bad orders");
    }
  }
  return true;
}

// Reads a unit as the scenario describes it and fills in the state of a fresh one. The read order
// is the file format. Fields go into locals first, so a short file, bad orders or a bad facing
// leave the unit unchanged; a refusal by CheckRecord comes after the copy and does not.
bool Unit::LoadFromScenario(FILE* file, std::string* error) {
  int32_t unitId, typeId, readSide, arrival, flags, rank, linkId, hasOrders;
  double readFacing, distance, x, y;
  if (!(ReadInt(file, &unitId) && ReadInt(file, &typeId) && ReadInt(file, &readSide) &&
        ReadDouble(file, &readFacing) && ReadInt(file, &arrival) && ReadDouble(file, &distance) &&
        ReadDouble(file, &x) && ReadDouble(file, &y) && ReadInt(file, &flags) &&
        ReadInt(file, &rank) && ReadInt(file, &linkId) && ReadInt(file, &hasOrders))) {
    return Fail(error, "unit record: the file ends early");
  }
  sp<UnitAI> orders;
  // Only 1 announces orders. Any other value counts as none, and no order fields are read after
  // it.
  if (hasOrders == 1) {
    orders.Reset(new UnitAI);
    double reserve, activation;
    if (!(ReadInt(file, &orders->role) && ReadInt(file, &orders->goalMode) &&
          ReadInt(file, &orders->searchRadius) && ReadDouble(file, &reserve) &&
          ReadDouble(file, &activation))) {
      return Fail(error, "unit record: the file ends early");
    }
    // This has to precede the clamp, which would turn an infinite value into a plausible 0 or 1
    // and let a NaN through.
    if (!std::isfinite(reserve)) return Fail(error, "unit record: bad orders");
    // A scenario stores the complement of the ratio kept in memory: 0.3 in the file becomes 0.7,
    // and 1.4 gives -0.4, which is clamped to 0.
    orders->fireReserveRatio = std::clamp(1.0 - reserve, 0.0, 1.0);
    orders->defenderActivation = activation;
  }
  if (!NormaliseFacing(&readFacing)) return Fail(error, "unit record: bad facing");
  // A null result is not handled here: the first test in CheckRecord reports it as an unknown
  // type.
  CatalogueUnit* readType = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(typeId);
  id = unitId;
  type = readType;
  side = readSide;
  facing = readFacing;
  arrivalTurn = arrival;
  reactionDistance = distance;
  savedHexX = x;
  savedHexY = y;
  reactFlags = flags;
  commandRank = rank;
  savedLinkId = linkId;
  // In a scenario a link id of 0 means no link. Saves have a separate presence value instead, so
  // there 0 can be a real id.
  savedLinkPresent = linkId != 0;
  ai = orders;
  // Must come before the lines below, which use type without a null test.
  if (!CheckRecord(error)) return false;
  if (type->type == 0) commandRank |= kRankHQ;
  picture = SelectUnitImage();
  // Move points and men come from the catalogue type, as a scenario record has no fields for them;
  // a save stores the current values.
  movePoints = type->movePoints + GetMoveBonus();
  men = type->men;
  hexesMoved = 0;
  suppression = 0.0;
  searchPoint = 0.0;
  // Units arriving on turn 0 start on the map. Relink reads this flag to decide whether to enter
  // the unit in its hex's list.
  deployed = arrivalTurn == 0 ? 1 : 0;
  return true;
}

// Writes the fields in exactly the order in which ReadSaveFields and then Load read them, so a
// change here needs the same change there. Once a write fails, ok stays false and the remaining
// writes are skipped, but what was written before stays in the file.
bool Unit::Save(FILE* file) const {
  bool ok = WriteInt(file, id) && WriteInt(file, movePoints) && WriteInt(file, hexesMoved) &&
            WriteInt(file, men) && WriteInt(file, type != nullptr ? type->id : 0) &&
            WriteInt(file, side) && WriteDouble(file, facing) && WriteInt(file, arrivalTurn) &&
            WriteDouble(file, reactionDistance) && WriteDouble(file, suppression) &&
            WriteDouble(file, lossRate) && WriteDouble(file, searchPoint) &&
            WriteByte(file, attackingFlag) && WriteByte(file, endFlag) &&
            WriteInt(file, entrenchment) && WriteByte(file, alive) && WriteByte(file, effective) &&
            WriteByte(file, retreated) && WriteInt(file, fireSignature) &&
            WriteByte(file, alerted) && WriteByte(file, entrenchmentStarted) &&
            WriteInt(file, commandLink) && WriteByte(file, deployed) &&
            WriteInt(file, setUpCountdown);
  // Optional parts are written as a presence value of 1 or 0, followed by their data only when it
  // is 1.
  ok = ok && WriteInt(file, bombardmentHex != nullptr ? 1 : 0);
  if (bombardmentHex != nullptr) {
    ok = ok && WriteDouble(file, bombardmentHex->column) && WriteDouble(file, bombardmentHex->row);
  }
  ok = ok && WriteInt(file, hex != nullptr ? 1 : 0);
  if (hex != nullptr) ok = ok && WriteDouble(file, hex->column) && WriteDouble(file, hex->row);
  ok = ok && WriteInt(file, reactFlags) && WriteInt(file, commandRank);
  ok = ok && WriteInt(file, link != nullptr ? 1 : 0);
  // The link goes out as an id, because a pointer means nothing in a later session; Relink finds
  // the unit again.
  if (link != nullptr) ok = ok && WriteInt(file, link->id);
  ok = ok && WriteInt(file, ai ? 1 : 0);
  if (ai) {
    // The fire reserve is written as held in memory, not as the complement a scenario uses.
    ok = ok && WriteInt(file, ai->role) && WriteInt(file, ai->goalMode) &&
         WriteInt(file, ai->searchRadius) && WriteDouble(file, ai->fireReserveRatio) &&
         WriteDouble(file, ai->defenderActivation);
  }
  ok = ok && WriteInt(file, static_cast<int32_t>(searchMemory.size()));
  for (const sp<searchmemory>& entry : searchMemory) {
    // An entry whose unit Relink could not find falls back on the id it was read with, so the id
    // survives another save.
    const int observed = entry->unit != nullptr ? entry->unit->id : entry->unitId;
    ok = ok && WriteInt(file, observed) && WriteDouble(file, entry->threshold);
  }
  return ok;
}

namespace {

// The fields of a save record as read, kept apart until all are sound.
struct SaveFields {
  int32_t id, movePoints, hexesMoved, men, typeId, side, arrivalTurn, entrenchment, fireSignature,
      commandLink, setUpCountdown, reactFlags, commandRank, linkId = 0;
  double facing, reactionDistance, suppression, lossRate, searchPoint;
  // These defaults remain when the file marks a position as absent; -1 is what CheckRecord and
  // Relink take as no hex.
  double bombX = -1.0, bombY = -1.0, hexX = -1.0, hexY = -1.0;
  uint8_t attacking, end, alive, effective, retreated, alerted, started, deployed;
  bool hasLink = false;
};

// Returns whether the read worked, not whether the part is there; that goes to *present, and any
// value but 1 counts as absent.
bool ReadPresent(FILE* file, bool* present) {
  int32_t flag;
  if (!ReadInt(file, &flag)) return false;
  *present = flag == 1;
  return true;
}

// Reads a save record up to and including the link; the orders and search memory behind it are
// left to Load. False means only that a read failed, as the values are judged later.
bool ReadSaveFields(FILE* file, SaveFields* f) {
  if (!(ReadInt(file, &f->id) && ReadInt(file, &f->movePoints) && ReadInt(file, &f->hexesMoved) &&
        ReadInt(file, &f->men) && ReadInt(file, &f->typeId) && ReadInt(file, &f->side) &&
        ReadDouble(file, &f->facing) && ReadInt(file, &f->arrivalTurn) &&
        ReadDouble(file, &f->reactionDistance) && ReadDouble(file, &f->suppression) &&
        ReadDouble(file, &f->lossRate) && ReadDouble(file, &f->searchPoint) &&
        ReadByte(file, &f->attacking) && ReadByte(file, &f->end) &&
        ReadInt(file, &f->entrenchment) && ReadByte(file, &f->alive) &&
        ReadByte(file, &f->effective) && ReadByte(file, &f->retreated) &&
        ReadInt(file, &f->fireSignature) && ReadByte(file, &f->alerted) &&
        ReadByte(file, &f->started) && ReadInt(file, &f->commandLink) &&
        ReadByte(file, &f->deployed) && ReadInt(file, &f->setUpCountdown))) {
    return false;
  }
  bool present;
  if (!ReadPresent(file, &present)) return false;
  // The coordinates may be read only when announced; otherwise every later field would be taken
  // from the wrong place.
  if (present && !(ReadDouble(file, &f->bombX) && ReadDouble(file, &f->bombY))) return false;
  if (!ReadPresent(file, &present)) return false;
  if (present && !(ReadDouble(file, &f->hexX) && ReadDouble(file, &f->hexY))) return false;
  if (!(ReadInt(file, &f->reactFlags) && ReadInt(file, &f->commandRank))) return false;
  if (!ReadPresent(file, &f->hasLink)) return false;
  return !f->hasLink || ReadInt(file, &f->linkId);
}

// Covers the values that only a save holds. Type, side, positions, ranks and link are left to
// CheckRecord.
bool CheckSaveFields(const SaveFields& f, std::string* error) {
  const bool flagsOk = IsFlag(f.attacking) && IsFlag(f.end) && IsFlag(f.alive) &&
                       IsFlag(f.effective) && IsFlag(f.retreated) && IsFlag(f.alerted) &&
                       IsFlag(f.started) && IsFlag(f.deployed);
  if (!flagsOk) return Fail(error, "unit record: a flag is neither 0 nor 1");
  // Each range is written as a negated "inside" test because comparisons with a NaN are false, so
  // a NaN is refused as well.
  if (!(f.suppression >= 0.0 && f.suppression <= 99.99) ||
      !(f.lossRate >= 0.0 && f.lossRate <= 1.0) ||
      !(f.searchPoint >= 0.0 && f.searchPoint <= 3.0)) {
    return Fail(error, "unit record: suppression, losses or spot level out of range");
  }
  if (f.men < 0 || f.hexesMoved < 0 || f.entrenchment < 0 || f.entrenchment > 5 ||
      f.commandLink < 0 || f.commandLink > 3 || f.setUpCountdown < 0 || f.fireSignature < 0) {
    return Fail(error, "unit record: a count out of range");
  }
  return true;
}

}  // namespace

// Restores a unit from a save. The whole record is read and partly checked in locals, so a failure
// up to the orders check leaves the unit as it was; only CheckRecord can still refuse it after the
// copy. Hexes, the link and remembered units stay as coordinates and ids until Relink runs.
bool Unit::Load(FILE* file, std::string* error) {
  SaveFields f;
  if (!ReadSaveFields(file, &f)) return Fail(error, "unit record: the file ends early");
  int32_t hasOrders;
  if (!ReadInt(file, &hasOrders)) return Fail(error, "unit record: the file ends early");
  sp<UnitAI> orders;
  if (hasOrders == 1) {
    orders.Reset(new UnitAI);
    if (!(ReadInt(file, &orders->role) && ReadInt(file, &orders->goalMode) &&
          ReadInt(file, &orders->searchRadius) && ReadDouble(file, &orders->fireReserveRatio) &&
          ReadDouble(file, &orders->defenderActivation))) {
      return Fail(error, "unit record: the file ends early");
    }
  }
  int32_t count;
  if (!ReadInt(file, &count)) return Fail(error, "unit record: the file ends early");
  if (count < 0 || count > kMaxSearchMemory) return Fail(error, "unit record: bad search memory");
  std::list<sp<searchmemory>> memory;
  for (int i = 0; i < count; ++i) {
    sp<searchmemory> entry(new searchmemory);
    if (!(ReadInt(file, &entry->unitId) && ReadDouble(file, &entry->threshold))) {
      return Fail(error, "unit record: the file ends early");
    }
    // The negated form refuses a NaN too. The entry has just an id so far; Relink fills in its
    // unit.
    if (!(entry->threshold >= 0.0 && entry->threshold <= 0.9999)) {
      return Fail(error, "unit record: bad search memory");
    }
    memory.push_back(entry);
  }
  if (!CheckSaveFields(f, error)) return false;
  if (!NormaliseFacing(&f.facing)) return Fail(error, "unit record: bad facing");
  // The ratio is already in its in-memory form, so it is checked and not inverted: 0.7 stays 0.7.
  if (orders && !(orders->fireReserveRatio >= 0.0 && orders->fireReserveRatio <= 1.0)) {
    return Fail(error, "unit record: bad orders");
  }
  id = f.id;
  movePoints = f.movePoints;
  hexesMoved = f.hexesMoved;
  men = f.men;
  type = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(f.typeId);
  side = f.side;
  facing = f.facing;
  arrivalTurn = f.arrivalTurn;
  reactionDistance = f.reactionDistance;
  suppression = f.suppression;
  lossRate = f.lossRate;
  searchPoint = f.searchPoint;
  attackingFlag = f.attacking;
  endFlag = f.end;
  entrenchment = f.entrenchment;
  alive = f.alive;
  effective = f.effective;
  retreated = f.retreated;
  fireSignature = f.fireSignature;
  alerted = f.alerted;
  entrenchmentStarted = f.started;
  commandLink = f.commandLink;
  deployed = f.deployed;
  setUpCountdown = f.setUpCountdown;
  savedBombardmentX = f.bombX;
  savedBombardmentY = f.bombY;
  savedHexX = f.hexX;
  savedHexY = f.hexY;
  reactFlags = f.reactFlags;
  commandRank = f.commandRank;
  savedLinkId = f.linkId;
  savedLinkPresent = f.hasLink;
  ai = orders;
  searchMemory = memory;
  // The type found above may be null, so this check stands before the picture is chosen.
  if (!CheckRecord(error)) return false;
  picture = SelectUnitImage();
  return true;
}

// Turns saved coordinates and ids into pointers. The map and all units must be in place first, or
// the lookups miss them. Run it once per load: a second run would append the unit to its hex's
// list again.
void Unit::Relink() {
  UnitMng* units = UnitMng::GetInstance();
  const bool pbem = units->IsPBEMGame();
  // Outside a PBEM game, an undeployed unit with arrival turn 0 gets no hex, link or remembered
  // units.
  if (deployed == 0 && arrivalTurn == 0 && !pbem) return;
  if (savedHexX != -1.0) hex = HexAt(savedHexX, savedHexY);
  // Both ends of a transport pair can have a link; the one whose type has no capacity is the
  // passenger. It gets its hex but is not entered in the hex's list.
  const bool passenger = savedLinkPresent && type != nullptr && type->transportCapacity == 0;
  // A unit still to arrive keeps its hex without being listed there, except in a PBEM game. The
  // hex is null when the saved position lies beyond the current map.
  if (hex != nullptr && !passenger && (deployed != 0 || pbem)) hex->units.push_back(this);
  if (savedLinkPresent) link = units->FindUnitById(savedLinkId).Get();
  if (savedBombardmentX != -1.0) bombardmentHex = HexAt(savedBombardmentX, savedBombardmentY);
  for (sp<searchmemory>& entry : searchMemory) {
    entry->unit = units->FindUnitById(entry->unitId).Get();
  }
}
