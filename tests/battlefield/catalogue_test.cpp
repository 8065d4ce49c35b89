/*
 * Checks how the unit and magic tables turn text lines into objects, and how those objects compute
 * levels, penetration, research bonuses and saved records. The Tables tests read the real files
 * once, weapons before types, and compare the managers' contents with kKinds and kStems, a second
 * description of the same ids kept here by hand. The Magic and Catalogue tests mostly feed single
 * lines or ids to the parsers and need no loaded table. The managers are singletons shared by all
 * tests, so a test that replaces a table or raises the exit flag has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic.h"
#include "battlefield/magic_mng.h"
#include "battlefield/table_line.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/player_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// The media managers move the current folder; the tables are read from the
// base folder, as in the game.
void UseSourceBase() {
  vhtest::EnsureHeadless();
  // A base folder that is already set is kept. Otherwise VH_SOURCE_DIR wins, and the current
  // folder serves when the variable is missing.
  if (baseDirectory.empty()) {
    const char* source = std::getenv("VH_SOURCE_DIR");
    baseDirectory = source != nullptr ? source : platform::GetCurrentDir();
  }
}

// Loading is split into steps that a caller has to drive, so each loop runs until its manager
// stops loading. The weapons are read to the end first because the types hold pointers to them.
void LoadTables() {
  UseSourceBase();
  SoundMng::GetInstance()->loadPending = 0;
  MagicMng* magic = MagicMng::GetInstance();
  magic->tablePath = "data/csv/magicdata.csv";
  magic->Reload();
  while (magic->loading) magic->LoadStep();
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  catalogue->Reload();
  while (catalogue->loading) catalogue->LoadStep();
}

// Returns the raw lines with the leading ones that hold no unit, so callers start at index 2. Only
// a negative result ends the loop; a length of 0 still adds a line, which keeps the indices in
// step with the file.
std::vector<std::string> TableLines(const char* path) {
  std::vector<std::string> lines;
  UseSourceBase();
  const int file = platform::FileOpenForLines((baseDirectory + "/" + path).c_str());
  char buffer[256];
  while (platform::FileReadLine(buffer, sizeof buffer, file) >= 0) lines.push_back(buffer);
  platform::FileClose(file);
  return lines;
}

// Digits 2-3 of a unit id -> internal type, category, move type, flags, stem.
struct Kind {
  // The expected results of decoding, as plain numbers, so that a renumbered constant in the game
  // code shows up as a failure.
  int type, category, moveType, flags;
  const char* stem;
};
const std::map<int, Kind> kKinds = {
    {0, {0, 6, 0, 0, "hq"}},
    {1, {1, 0, 0, 0, "infantry"}},
    {2, {10, 1, 3, 0, "middlebeast"}},
    {3, {11, 1, 3, 0, "heavybeast"}},
    {4, {12, 1, 3, 0, "lightdestroyer"}},
    {5, {13, 1, 3, 0, "heavydestroyer"}},
    {6, {6, 2, 0, 1, "art"}},
    {7, {7, 2, 0, 1, "art"}},
    {8, {15, 2, 3, 1, "artbeast"}},
    {9, {2, 3, 0, 2, "engineer"}},
    {10, {3, 4, 0, 0, "scout"}},
    {11, {9, 4, 3, 0, "lightbeast"}},
    {12, {8, 4, 2, 0, "summonscout"}},
    {13, {4, 5, 0, 0, "support"}},
    {14, {5, 5, 0, 0, "support"}},
    {15, {17, 6, 3, 0, "beasttransport"}},
    {16, {16, 6, 2, 0, "summontransport"}},
    {17, {18, 6, 0, 0, "fort"}},
};
// The image store's order of unit pictures, three per stem from index 57.
const char* kStems[] = {"hq",         "summonscout",     "infantry",       "engineer",
                        "fort",       "scout",           "lightbeast",     "middlebeast",
                        "heavybeast", "lightdestroyer",  "heavydestroyer", "art",
                        "support",    "summontransport", "beasttransport", "artbeast"};

// Gives the first of a stem's three pictures: "hq" is 57, "infantry" at position 2 is 63,
// "artbeast" at position 15 is 102. The bound 16 is the length of kStems and has to change with
// it. An unknown stem gives -1.
int StemIndex(const std::string& stem) {
  for (int i = 0; i < 16; ++i) {
    if (stem == kStems[i]) return 57 + 3 * i;
  }
  return -1;
}

class Tables : public testing::Test {
 protected:
  // Runs once before the first test of the suite, not before each one, so these tests see the same
  // loaded objects.
  static void SetUpTestSuite() { LoadTables(); }
};

TEST_F(Tables, EveryUnitIdDecodesToItsKindAndPicture) {
  // A flag left over from an earlier test would fail the closing check, which is meant to catch
  // only an exit requested during this one.
  ProgressMng::GetInstance()->exitRequested = 0;
  const std::vector<std::string> lines = TableLines("data/csv/unitdata.csv");
  ASSERT_GT(lines.size(), 2u);
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  EXPECT_EQ(catalogue->units.size(), lines.size() - 2);
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string idText = SplitTableFields(lines[i].c_str())[0];
    CatalogueUnit unit;
    std::string error;
    ASSERT_TRUE(CatalogueUnitMng::ParseLine(lines[i].c_str(), &unit, &error)) << idText << error;
    // For "1010000" the two characters after the first are "01", so entry 1, infantry, applies. An
    // id with a kind outside the map makes at() throw, which fails the test.
    const Kind& kind = kKinds.at(std::stoi(idText.substr(1, 2)));
    // Nations count from 0 while the first digit counts from 1: '1' gives nation 0.
    EXPECT_EQ(unit.nation, idText[0] - '1') << idText;
    EXPECT_EQ(unit.type, kind.type) << idText;
    EXPECT_EQ(unit.GetCategory(), kind.category) << idText;
    EXPECT_EQ(unit.moveType, kind.moveType) << idText;
    EXPECT_EQ(unit.typeFlags, kind.flags) << idText;
    // The picture is reached by two routes, the stem read from the line and the stem derived from
    // the type, and both have to lead to the same index.
    EXPECT_EQ(CatalogueUnit::StemPictureIndex(unit.pictureStem), StemIndex(kind.stem)) << idText;
    EXPECT_EQ(CatalogueUnit::StemPictureIndex(CatalogueUnit::StemOfType(unit.type)),
              StemIndex(kind.stem));
    // Every weapon a type names is in the weapon table.
    const auto f = SplitTableFields(lines[i].c_str());
    // Fields 13 and 14 hold weapon ids, with 0 for no weapon. An id that the weapon table lacks
    // would leave the pointer null and fail here.
    EXPECT_EQ(unit.weaponA != nullptr, TableInt(f[13]) != 0) << idText;
    EXPECT_EQ(unit.weaponB != nullptr, TableInt(f[14]) != 0) << idText;
    EXPECT_EQ(catalogue->TryFindCatalogueUnit(unit.id) != nullptr, true) << idText;
  }
  EXPECT_FALSE(ProgressMng::GetInstance()->IsExitRequested());
}

TEST_F(Tables, RostersWeaponKindsAndPricesArePresent) {
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  for (int id : {1000000, 1010000, 1020000, 1020100, 1120000, 1060000, 2000000, 2010000, 2020000,
                 2060000, 2080000, 2100000, 2110000, 2130000, 2140000, 2160000, 3000000, 3010000,
                 3010100, 3020000, 3060000, 3070000, 3090000, 3110000, 3130000, 3140100, 3160000,
                 4000000, 4010300, 4020000, 4030000, 4060000, 4110000, 3170000, 4170000}) {
    EXPECT_NE(catalogue->TryFindCatalogueUnit(id), nullptr) << id;
  }
  std::map<int, int> kinds;
  for (auto& [id, magic] : MagicMng::GetInstance()->magics) {
    ++kinds[magic->kind];
    EXPECT_GE(Magic::PictureIndexOfKind(magic->kind), 0) << id;
    EXPECT_GE(Magic::SoundIndexOfKind(magic->kind), 0) << id;
  }
  // The index operator inserts a 0 for a kind that was not counted, so a missing kind fails the
  // comparison instead of reading past the map.
  for (int kind : {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 20}) EXPECT_GT(kinds[kind], 0) << kind;
  EXPECT_GT(FormationMng::GetInstance()->rightPrices[0], 0);
  EXPECT_GT(FormationMng::GetInstance()->rightPrices[11], 0);
}

TEST(Magic, LevelInDoubleArithmetic) {
  // From 80 on, ten more in the last three digits is one level more: 100 gives 4, 105 still 4, 120
  // gives 6. Lower values stay at 1. The exact tens matter most, since a small rounding error in
  // the double would cost a level there.
  const struct {
    int digits;
    int level;
  } cases[] = {{0, 1}, {70, 1}, {79, 1}, {80, 2}, {100, 4}, {105, 4}, {120, 6}, {150, 9}};
  for (auto c : cases) {
    Magic magic;
    char id[8];
    // Padding to three digits keeps the id at seven characters, so 70 becomes "0512070"; the
    // buffer has room for these and the terminator.
    std::snprintf(id, sizeof id, "0512%03d", c.digits);
    ASSERT_TRUE(MagicMng::DecodeMagicId(&magic, id));
    EXPECT_EQ(magic.GetLevel(), c.level) << id;
  }
}

// Each hex of distance multiplies by 0.975: 100 x 0.975^10 is about 77.63. A negative distance is
// not clamped to 0, so -2 divides twice and gives about 105.19.
TEST(Magic, PenetrationFallsWithDistance) {
  Magic magic;
  magic.penetration = 100;
  EXPECT_DOUBLE_EQ(magic.GetPenetrationAt(0), 100.0);
  EXPECT_NEAR(magic.GetPenetrationAt(10), 77.63, 0.005);
  EXPECT_DOUBLE_EQ(magic.GetPenetrationAt(-2), 100.0 / (0.975 * 0.975));
}

TEST(Magic, IdKindsAndBadLines) {
  Magic magic;
  ASSERT_TRUE(MagicMng::DecodeMagicId(&magic, "2012080"));
  EXPECT_EQ(Magic::PictureIndexOfKind(magic.kind), 112);  // misticon.png
  EXPECT_EQ(Magic::SoundIndexOfKind(magic.kind), 4);      // se_magic_2.ogg
  EXPECT_DOUBLE_EQ(magic.coefficient, 0.8);
  EXPECT_EQ(Magic::PictureIndexOfKind(7), -1);
  std::string error;
  // Six digits, eight digits, and seven characters with a letter among them: all three are refused
  // with the same message.
  for (const char* line :
       {"012345,火球,型,1,1,1,1,1", "01234567,火球,型,1,1,1,1,1", "01a3456,火球,型,1,1,1,1,1"}) {
    Magic bad;
    EXPECT_FALSE(MagicMng::ParseLine(line, &bad, &error)) << line;
    EXPECT_EQ(error, "魔法IDは7桁でなければいけません。");
  }
  Magic shortLine;
  EXPECT_FALSE(MagicMng::ParseLine("0112090,火球,型,1,1", &shortLine, &error));
  Magic ok;
  // The empty field between the suffix and 55 vanishes, which leaves eight fields. The id is
  // stored as a number, so its leading zero is lost.
  ASSERT_TRUE(MagicMng::ParseLine("0512105,火球,・型,,55,30,1,18,60", &ok, &error));
  EXPECT_EQ(ok.id, 512105);
  EXPECT_EQ(ok.GetFullName(), "火球・型");
  EXPECT_EQ(ok.damage, 55);  // a run of commas is one separator
  EXPECT_EQ(MagicMng::GetInstance()->FindMagic(0), nullptr);
}

TEST(Magic, DuplicateIdKeepsTheFirstAndEndsTheProgram) {
  vhtest::EnsureHeadless();
  SoundMng::GetInstance()->loadPending = 0;
  const std::string path = testing::TempDir() + "magic_duplicate.csv";
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fputs(
      "id,name,suffix,damage,penetration,shots,range,accuracy,role\n"
      "0001075,一,甲,1,1,1,1,1\n0001075,二,乙,2,2,2,2,2\n",
      file);
  std::fclose(file);
  MagicMng* magic = MagicMng::GetInstance();
  // Cleared first so that the flag seen after the load comes from the duplicate, and cleared again
  // afterwards so that it does not reach later tests.
  ProgressMng::GetInstance()->exitRequested = 0;
  magic->tablePath = path;
  magic->Reload();
  while (magic->loading) magic->LoadStep();
  ASSERT_EQ(magic->magics.size(), 1u);
  EXPECT_EQ(magic->magics.begin()->second->damage, 1);
  EXPECT_TRUE(ProgressMng::GetInstance()->IsExitRequested());
  ProgressMng::GetInstance()->exitRequested = 0;
  // The shared manager still points at the temporary file and holds its single entry. This
  // restores the real path and reads both tables again.
  LoadTables();
}

TEST(Catalogue, BadLinesAreRefused) {
  vhtest::EnsureHeadless();
  // The line has 24 fields. Both weapon fields are 0, so it parses without the weapon table.
  const std::string good = "1010000,歩兵,r,10,8,2,0,0,0,0,4,2,50,0,0,0,1,1,0,0,0,0,5,0";
  CatalogueUnit unit;
  std::string error;
  ASSERT_TRUE(CatalogueUnitMng::ParseLine(good.c_str(), &unit, &error)) << error;
  EXPECT_EQ(unit.researchFields, 1);                  // one field named twice: one bit
  EXPECT_EQ(unit.features, kClosedTransportFeature);  // 5 sets the bit like 1
  EXPECT_EQ(unit.weaponA, nullptr);
  // Each line breaks a single rule and is otherwise acceptable, so a refusal can be traced to that
  // rule.
  const char* bad[] = {
      "101000,歩兵,r,10,8,2,0,0,0,0,4,2,50,0,0,0,0,0,0,0,0,0,0,0",   // 6 digits
      "7010000,歩兵,r,10,8,2,0,0,0,0,4,2,50,0,0,0,0,0,0,0,0,0,0,0",  // nation 7
      "1180000,歩兵,r,10,8,2,0,0,0,0,4,2,50,0,0,0,0,0,0,0,0,0,0,0",  // kind 18
      "1010000,歩兵,r,0,8,2,0,0,0,0,4,2,50,0,0,0,0,0,0,0,0,0,0,0",   // no men
      "1010000,歩兵,r,10,8,2,0,0,0,0,4,6,50,0,0,0,0,0,0,0,0,0,0,0",  // size 6
      "1010000,歩兵,r,10,8,2,0,0,0,0,4,2,50,0,0,0,9,0,0,0,0,0,0,0",  // field 9
      "1010000,歩兵,r,10,8,2,0,0,0,0,4,2,50,0,0,0,0,0,0,0,0,0,0",    // 23 fields
  };
  for (const char* line : bad) {
    CatalogueUnit refused;
    EXPECT_FALSE(CatalogueUnitMng::ParseLine(line, &refused, &error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

TEST(Catalogue, ResearchBonus) {
  PlayerMng* player = PlayerMng::GetInstance();
  player->Reset();
  CatalogueUnit unit;
  EXPECT_EQ(unit.CalcResearchCost(), 0);
  unit.researchFields = 1;  // 歩兵
  player->skills[6] = 3;
  EXPECT_EQ(unit.CalcResearchCost(), 1000);
  // 4500 / 21 is 214.28, and the fraction is dropped.
  unit.researchFields = 1 | 128;  // 歩兵 and アドル派: (2+1) x 500 x 3 / (3 x 7)
  EXPECT_EQ(unit.CalcResearchCost(), 214);
  player->Reset();
  // The unit still names both fields, so the 0 comes from the player's skills having been reset.
  EXPECT_EQ(unit.CalcResearchCost(), 0);
}

TEST_F(Tables, ArmyRecordRoundTrip) {
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  for (int id : {1060000, 1120000}) {  // with and without a first weapon
    CatalogueUnit* type = catalogue->TryFindCatalogueUnit(id);
    ASSERT_NE(type, nullptr);
    FILE* file = std::tmpfile();
    ASSERT_TRUE(type->Save(file));
    // Saving leaves the position at the end of what was written, so it equals the record's length.
    // The rewind is needed before reading.
    EXPECT_EQ(std::ftell(file), kArmyRecordBytes);
    std::rewind(file);
    int32_t storedId, weaponA;
    std::fread(&storedId, 4, 1, file);
    // The first weapon follows twelve 4-byte values, at byte 48. It is stored as an id, with 0 for
    // none, because a pointer would mean nothing in a later run.
    std::fseek(file, 4 * 12, SEEK_SET);
    std::fread(&weaponA, 4, 1, file);
    EXPECT_EQ(storedId, id);
    EXPECT_EQ(weaponA, type->weaponA != nullptr ? type->weaponA->id : 0);
    std::rewind(file);
    CatalogueUnit copy;
    std::string error;
    ASSERT_TRUE(copy.Load(file, &error)) << error;
    EXPECT_EQ(copy.type, type->type);
    EXPECT_EQ(copy.cost, type->cost);
    // Compares addresses: loading has to turn the stored id back into the very object in the
    // weapon table, not a copy of it.
    EXPECT_EQ(copy.weaponA, type->weaponA);
    EXPECT_EQ(copy.researchFields, type->researchFields);
    EXPECT_EQ(copy.features, type->features);
    std::fclose(file);
  }
}

// A reload while the tables are still being read restarts them without
// leaving the loader waiting; the types come back with the new weapons.
TEST_F(Tables, ReloadDuringAReadKeepsThePendingCountAndTheWeapons) {
  LoadingMng* loader = LoadingMng::GetInstance();
  // Compared with the count after both loads finish. A restart that counted itself again without
  // settling the interrupted read would leave it higher.
  const int before = loader->pendingCount;
  MagicMng* magic = MagicMng::GetInstance();
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  magic->Reload();  // the types too
  catalogue->Reload();
  magic->LoadStep();
  catalogue->Reload();  // again, before either has finished
  while (magic->loading) magic->LoadStep();
  while (catalogue->loading) catalogue->LoadStep();
  EXPECT_EQ(loader->pendingCount, before);
  ASSERT_FALSE(catalogue->units.empty());
  for (const auto& [id, type] : catalogue->units) {
    if (type->weaponA == nullptr) continue;
    auto weapon = magic->magics.find(type->weaponA->id);
    ASSERT_NE(weapon, magic->magics.end()) << id;
    // An equal id is not enough: the type has to point at the object the table holds now, since
    // one from before the reload could carry the same id.
    EXPECT_EQ(weapon->second.Get(), type->weaponA) << id;
  }
}

}  // namespace
