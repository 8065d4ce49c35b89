/*
 * Gives a hex's terrain and objective their names and colours, and writes and reads the hex's
 * binary record. Save and Load must agree field by field: fixed fields, objective flag with its
 * optional data, packed map bits, then the visibility runs. The record carries no field tags, so a
 * change to one side alone shifts everything read after it. Load collects the values in locals and
 * checks them before it assigns the members; only the visibility table is filled in place.
 */
#include "battlefield/map_chip.h"

#include <cmath>
#include <vector>

#include "battlefield/record_io.h"

namespace {

struct TerrainInfo {
  const char* name;
  int red, green, blue;
};

// Indexed by the terrain number, which is also what the record stores, so reordering the rows
// changes the meaning of saved maps.
const TerrainInfo kTerrains[kTerrainKinds] = {
    {"草地", 192, 220, 192}, {"平地", 235, 228, 154}, {"茂み", 0, 128, 0},
    {"泥地", 128, 128, 0},   {"荒れ地", 148, 75, 54}, {"岩場", 82, 68, 50},
    {"浅瀬", 146, 184, 211}, {"水", 66, 119, 230},
};

// Bounds of the fields of a hex record; a record outside them is refused.
constexpr int kMinHeight = -99;
constexpr int kMaxHeight = 99;
constexpr int kMaxMist = 100;
// 10,000 hexes at 100,000 points make 1,000,000,000, which still fits a 32-bit int.
constexpr int kMaxObjectivePoints = 100000;  // 10,000 hexes cannot overflow a score
// The 6 edge, 4 extra and 6 road bits that Save packs.
constexpr int32_t kMapBitsMask = 0xFFFF;

bool InRange(int32_t value, int32_t low, int32_t high) {
  return value >= low && value <= high;
}

// Returns false so that a caller can report the reason and give up in one statement; error may be
// null.
bool Fail(std::string* error, const char* reason) {
  if (error != nullptr) *error = reason;
  return false;
}

}  // namespace

MapChip::MapChip() = default;
MapChip::~MapChip() = default;

const char* MapChip::GetTerrainName() const {
  return terrain >= 0 && terrain < kTerrainKinds ? kTerrains[terrain].name : "";
}

platform::Color MapChip::GetTerrainColor() const {
  if (terrain < 0 || terrain >= kTerrainKinds) return platform::GetColor(0, 0, 0);
  const TerrainInfo& info = kTerrains[terrain];
  return platform::GetColor(info.red, info.green, info.blue);
}

const char* MapChip::GetObjectiveName() const {
  // A hex without an objective and one of an unlisted kind get the same text.
  if (!objective) return "非目標";
  switch (objective->kind) {
    case kObjectiveCapture:
      return "制圧目標";
    case kObjectiveHold:
      return "死守目標";
    case kObjectiveReach:
      return "到達目標";
    default:
      return "非目標";
  }
}

bool MapChip::Save(FILE* file) const {
  using namespace record_io;
  // The && chain stops at the first failed write. The two zero bytes fill the two knowledge flags
  // up to four bytes; Load reads them and ignores their values.
  bool ok = WriteDouble(file, column) && WriteDouble(file, row) && WriteInt(file, terrain) &&
            WriteInt(file, height) && WriteInt(file, mist) && WriteInt(file, mines) &&
            WriteByte(file, minesKnown[0]) && WriteByte(file, minesKnown[1]) &&
            WriteByte(file, 0) && WriteByte(file, 0) && WriteInt(file, owner);
  if (objective) {
    ok = ok && WriteInt(file, 1) && WriteInt(file, objective->kind) &&
         WriteInt(file, objective->points) && WriteInt(file, objective->owner) &&
         WriteInt(file, objective->lost);
  } else {
    ok = ok && WriteInt(file, 0);
  }
  const int32_t mapBits = (edgeLines & 0x3F) | ((extras & 0x0F) << 6) | ((roads & 0x3F) << 10);
  ok = ok && WriteInt(file, mapBits);
  std::vector<int32_t> runs;
  visibility.EncodeRuns(&runs);
  // The runs go out in one block rather than through WriteInt, so their byte order is settled
  // here.
  for (int32_t& run : runs) run = FromLittle(run);
  return ok && std::fwrite(runs.data(), sizeof(int32_t), runs.size(), file) == runs.size();
}

namespace {

// Reads the run-length table; false on a short file or runs that do not
// add up to exactly 10,000 bits.
// The runs cover every bit: on a cleared table only the seen runs are set.
bool LoadRuns(FILE* file, VisibilityTable* table, std::string* error) {
  // Runs alternate, beginning with seen hexes, so a table whose first bit is clear starts with a
  // run of 0. Runs 0, 150, 9850 leave bits 0-149 clear and set the rest.
  bool value = true;
  int done = 0;
  table->Clear();
  // No run count is stored: reaching exactly 10,000 bits is what ends the table, and the next
  // record follows directly.
  while (done != VisibilityTable::kBits) {
    int32_t run;
    if (!record_io::ReadInt(file, &run)) return Fail(error, "visibility table cut short");
    if (run < 0) return Fail(error, "negative visibility run");
    // Compared with the bits still left, because done + run could overflow for a huge run.
    if (run > VisibilityTable::kBits - done)
      return Fail(error, "visibility runs exceed 10000 bits");
    if (value) table->SetRange(done, done + run, true);
    done += run;
    value = !value;
  }
  return true;
}

}  // namespace

bool MapChip::Load(FILE* file, std::string* error) {
  using namespace record_io;
  double x, y;
  int32_t terrainIn, heightIn, mistIn, minesIn, ownerIn, hasObjective;
  uint8_t known0, known1, pad0, pad1;
  if (!(ReadDouble(file, &x) && ReadDouble(file, &y) && ReadInt(file, &terrainIn) &&
        ReadInt(file, &heightIn) && ReadInt(file, &mistIn) && ReadInt(file, &minesIn) &&
        ReadByte(file, &known0) && ReadByte(file, &known1) && ReadByte(file, &pad0) &&
        ReadByte(file, &pad1) && ReadInt(file, &ownerIn) && ReadInt(file, &hasObjective))) {
    return Fail(error, "hex record cut short");
  }
  // These ranges also protect later use, such as terrain as an index into kTerrains.
  if (!InRange(terrainIn, 0, kTerrainKinds - 1)) return Fail(error, "terrain out of range");
  if (!InRange(heightIn, kMinHeight, kMaxHeight)) return Fail(error, "height out of range");
  if (!InRange(mistIn, 0, kMaxMist)) return Fail(error, "mist out of range");
  if (!InRange(minesIn, 0, kMaxMines)) return Fail(error, "mine count out of range");
  if (known0 > 1 || known1 > 1) return Fail(error, "mine knowledge flag not 0 or 1");
  if (!InRange(ownerIn, 0, kNoOwner)) return Fail(error, "deployment owner out of range");
  sp<ObjectiveHEX> objectiveIn;
  // The four objective ints are in the record only after a flag of 1; otherwise objectiveIn stays
  // empty.
  if (hasObjective == 1) {
    int32_t kind, points, side, lostIn;
    if (!(ReadInt(file, &kind) && ReadInt(file, &points) && ReadInt(file, &side) &&
          ReadInt(file, &lostIn))) {
      return Fail(error, "objective cut short");
    }
    if (!InRange(kind, kObjectiveCapture, kObjectiveReach)) {
      return Fail(error, "objective kind out of range");
    }
    if (!InRange(points, 0, kMaxObjectivePoints))
      return Fail(error, "objective points out of range");
    if (!InRange(side, 0, kNoOwner)) return Fail(error, "objective owner out of range");
    if (!InRange(lostIn, 0, 1)) return Fail(error, "objective lost flag not 0 or 1");
    objectiveIn.Reset(new ObjectiveHEX{kind, points, side, lostIn});
  }
  int32_t mapBits;
  if (!ReadInt(file, &mapBits)) return Fail(error, "hex record cut short");
  if ((mapBits & ~kMapBitsMask) != 0) return Fail(error, "unused map bits set");
  // Last step that can fail: once the runs are in, the members below are all set together.
  if (!LoadRuns(file, &visibility, error)) return false;
  column = x;
  row = y;
  terrain = terrainIn;
  height = heightIn;
  mist = mistIn;
  mines = minesIn;
  minesKnown[0] = known0;
  minesKnown[1] = known1;
  owner = ownerIn;
  // Also clears an objective the hex held before when the record has none.
  objective = objectiveIn;
  edgeLines = mapBits & 0x3F;
  extras = (mapBits >> 6) & 0x0F;
  roads = (mapBits >> 10) & 0x3F;
  // Not stored in the record, so it has to be derived again from the road bits.
  hasRoad = roads != 0 ? 1 : 0;
  return true;
}
