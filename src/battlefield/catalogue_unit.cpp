/*
 * Turns a 7-digit unit id into nation, type, move type, flags and picture, and moves whole unit
 * types to and from the fixed-size army record. The table of kinds is the common source: DecodeId
 * looks it up by the id's second and third digits, and StemOfType searches it by type number. The
 * picture getters derive their index from the stem that DecodeId stored. Save and Load must agree
 * on the order of fields; Load decodes the id into a scratch object and checks the whole record
 * before it changes its own.
 */
#include "battlefield/catalogue_unit.h"

#include "battlefield/magic.h"
#include "battlefield/magic_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/table_line.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"

namespace {

// Picture stems in the image store's order.
enum Stem {
  // The position of a stem is its number, and the picture index is worked out from it, so a stem
  // inserted in the middle would shift the pictures of all that follow.
  kHq,
  kSummonScout,
  kInfantry,
  kEngineer,
  kFort,
  kScout,
  kLightBeast,
  kMiddleBeast,
  kHeavyBeast,
  kLightDestroyer,
  kHeavyDestroyer,
  kArt,
  kSupport,
  kSummonTransport,
  kBeastTransport,
  kArtBeast
};

struct KindRow {
  int type;
  int moveType;
  int flags;
  int stem;
};

// By the id's digits 2-3.
constexpr KindRow kKinds[18] = {
    {0, 0, 0, kHq},                      // 00 headquarters
    {1, 0, 0, kInfantry},                // 01 infantry
    {10, 3, 0, kMiddleBeast},            // 02 middle beast
    {11, 3, 0, kHeavyBeast},             // 03 heavy beast
    {12, 3, 0, kLightDestroyer},         // 04 light destroyer beast
    {13, 3, 0, kHeavyDestroyer},         // 05 heavy destroyer beast
    {6, 0, kArtilleryFlag, kArt},        // 06 fire-shot mage
    {7, 0, kArtilleryFlag, kArt},        // 07 ice-mist mage
    {15, 3, kArtilleryFlag, kArtBeast},  // 08 beast mage
    {2, 0, kEngineerFlag, kEngineer},    // 09 engineer
    {3, 0, 0, kScout},                   // 10 scout infantry
    {9, 3, 0, kLightBeast},              // 11 light beast
    {8, 2, 0, kSummonScout},             // 12 scout summon
    {4, 0, 0, kSupport},                 // 13 gale mage
    {5, 0, 0, kSupport},                 // 14 lightning mage
    {17, 3, 0, kBeastTransport},         // 15 transport beast
    {16, 2, 0, kSummonTransport},        // 16 transport summon
    {18, 0, 0, kFort},                   // 17 fortress
};

// Each stem owns three pictures in a row from here: kInfantry, stem 2, has 57 + 3 x 2 = 63, its
// red one 64 and its grey one 65.
constexpr int kFirstUnitPicture = 57;

}  // namespace

CatalogueUnit::~CatalogueUnit() = default;

// For example, "3020015" gives nation 2 and kind 02, hence type 10 with move type 3. Nation digits
// run from 1 to 6 but are stored from 0 to 5. The fields are written after the checks, so a
// refused id leaves the object as it was.
bool CatalogueUnit::DecodeId(const std::string& idText) {
  if (!IsDigitId(idText, 7)) return false;
  const int nationDigit = idText[0] - '0';
  const int code = TableInt(idText.substr(1, 2));
  if (nationDigit < 1 || nationDigit > 6 || code < 0 || code > 17) return false;
  nation = nationDigit - 1;
  type = kKinds[code].type;
  moveType = kKinds[code].moveType;
  // Flags are added to those already set, so decoding a second id into the same object would keep
  // the first one's flags; callers here decode into a new object.
  typeFlags |= kKinds[code].flags;
  pictureStem = kKinds[code].stem;
  return true;
}

int CatalogueUnit::CategoryOfType(int type) {
  switch (type) {
    case 1:
      return 0;
    case 10:
    case 11:
    case 12:
    case 13:
      return 1;
    case 6:
    case 7:
    case 15:
      return 2;
    case 2:
      return 3;
    case 3:
    case 8:
    case 9:
      return 4;
    case 4:
    case 5:
      return 5;
    // Types 0, 16, 17 and 18 of the kind table end here: headquarters, both summon and beast
    // transports, and the fortress.
    default:
      return kUnitCategoryOther;
  }
}

int CatalogueUnit::StemPictureIndex(int stem) {
  return stem >= 0 && stem < 16 ? kFirstUnitPicture + 3 * stem : -1;
}

int CatalogueUnit::StemOfType(int type) {
  for (const KindRow& row : kKinds) {
    if (row.type == type) return row.stem;
  }
  return -1;
}

int CatalogueUnit::GetImage() const {
  const int index = StemPictureIndex(pictureStem);
  // Without a valid stem the getters return 0 and do not ask the image store, since -1 plus an
  // offset could look like a real index.
  return index < 0 ? 0 : GraphMng::GetInstance()->GetPicture(index);
}

int CatalogueUnit::GetRedImage() const {
  const int index = StemPictureIndex(pictureStem);
  return index < 0 ? 0 : GraphMng::GetInstance()->GetPicture(index + 1);
}

int CatalogueUnit::GetGrayImage() const {
  const int index = StemPictureIndex(pictureStem);
  return index < 0 ? 0 : GraphMng::GetInstance()->GetPicture(index + 2);
}

// The cost is the weighted mean skill level times (n + 1) x 500 / 3, where n is the number of
// research fields. With bits 0 and 5 set at levels 2 and 3, the weights are 1 + 2 = 3 and the
// score 2 + 6 = 8, so the cost is 3 x 500 x 8 / 9 = 1333.
int CatalogueUnit::CalcResearchCost() const {
  const PlayerMng* player = PlayerMng::GetInstance();
  int n = 0, weights = 0, score = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if ((researchFields & (1 << bit)) == 0) continue;
    const int weight = bit <= 4 ? 1 : (bit <= 6 ? 2 : 6);
    // Bits 0 to 7 read skills 6 to 13 in order.
    const int level = player->skills[bit <= 6 ? 6 + bit : 13];
    ++n;
    weights += weight;
    score += weight * level;
  }
  // Without a field the weights are 0 as well, and the division below would fail.
  if (n == 0) return 0;
  return (n + 1) * 500 * score / (3 * weights);
}

bool CatalogueUnit::Save(FILE* file) const {
  using namespace record_io;
  // The order is the file format: Load picks these values by position. A missing weapon is written
  // as id 0.
  const int32_t values[] = {id,
                            researchPoints,
                            men,
                            experience,
                            cost,
                            frontDefence,
                            sideDefence,
                            rearDefence,
                            movePoints,
                            size,
                            transportCapacity,
                            transportCost,
                            weaponA != nullptr ? weaponA->id : 0,
                            weaponB != nullptr ? weaponB->id : 0};
  bool ok = true;
  // After the first failed write the short circuit skips all the others.
  for (int32_t value : values) ok = ok && WriteInt(file, value);
  for (int bit = 0; bit < 8; ++bit) ok = ok && WriteByte(file, (researchFields >> bit) & 1);
  for (int bit = 0; bit < 3; ++bit) ok = ok && WriteByte(file, (features >> bit) & 1);
  return ok;
}

bool CatalogueUnit::Load(FILE* file, std::string* error) {
  using namespace record_io;
  int32_t v[14];
  uint8_t bits[11];
  bool ok = true;
  for (int32_t& value : v) ok = ok && ReadInt(file, &value);
  for (uint8_t& bit : bits) ok = ok && ReadByte(file, &bit);
  if (!ok) {
    *error = "army record: the file ends early";
    return false;
  }
  // The id is decoded into a scratch object so that a later refusal leaves this type untouched.
  CatalogueUnit read;
  if (!read.DecodeId(std::to_string(v[0]))) {
    *error = "army record: bad unit id";
    return false;
  }
  if (v[2] < 1 || v[9] < 0 || v[9] > 5) {
    *error = "army record: men or size out of range";
    return false;
  }
  for (uint8_t bit : bits) {
    if (bit > 1) {
      *error = "army record: a flag is neither 0 nor 1";
      return false;
    }
  }
  // A weapon the local table lacks refuses the record without the table's
  // fatal missing-id message: the record comes from another machine's file.
  const auto& magics = MagicMng::GetInstance()->magics;
  // Id 0 stands for no weapon and is accepted with a null pointer; another id must have a
  // non-empty entry in the table.
  auto known = [&magics](int32_t weaponId, Magic** weapon) {
    *weapon = nullptr;
    if (weaponId == 0) return true;
    auto it = magics.find(weaponId);
    if (it == magics.end() || !it->second) return false;
    *weapon = it->second.Get();
    return true;
  };
  Magic* a = nullptr;
  Magic* b = nullptr;
  if (!known(v[12], &a) || !known(v[13], &b)) {
    *error = "army record: unknown weapon";
    return false;
  }
  // The checks are over, so from here on the type may change. The record holds no name, and the
  // present one stays.
  id = v[0];
  nation = read.nation;
  type = read.type;
  moveType = read.moveType;
  typeFlags = read.typeFlags;
  pictureStem = read.pictureStem;
  researchPoints = v[1];
  men = v[2];
  experience = v[3];
  cost = v[4];
  frontDefence = v[5];
  sideDefence = v[6];
  rearDefence = v[7];
  movePoints = v[8];
  size = v[9];
  transportCapacity = v[10];
  transportCost = v[11];
  weaponA = a;
  weaponB = b;
  researchFields = 0;
  for (int bit = 0; bit < 8; ++bit) researchFields |= bits[bit] << bit;
  features = 0;
  // The three feature bytes follow the eight field bytes, hence the offset of 8.
  for (int bit = 0; bit < 3; ++bit) features |= bits[8 + bit] << bit;
  return true;
}
