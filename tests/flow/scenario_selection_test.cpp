// The scenario section of play-by-e-mail files: the name, the first player's
// army and the unit and weapon definitions checked against the local tables.
#include "flow/scenario_selection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic.h"
#include "battlefield/magic_mng.h"
#include "battlefield/table_line.h"
#include "core/progress_mng.h"
#include "flow/formation.h"
#include "flow/formation_mng.h"
#include "flow/load_mng.h"
#include "support/battle_reset.h"
#include "support/headless.h"

namespace {

// The tables are maps, so the key order kHQ, kFoot, kMage is also the order of the records in the
// section. kFoot and kFire are the same number but live in separate tables.
constexpr int kHQ = 1000000, kFoot = 1010000, kMage = 1060000;
constexpr int kFire = 1010000, kBolt = 1020000;

sp<Magic> MakeMagic(int id, int damage) {
  sp<Magic> magic(new Magic);
  // The id is decoded from its decimal text first; the plain fields are then set over whatever the
  // decoding left.
  MagicMng::DecodeMagicId(magic.Get(), std::to_string(id));
  magic->id = id;
  magic->damage = damage;
  magic->penetration = 3;
  magic->shots = 2;
  magic->range = 6;
  magic->accuracy = 70;
  magic->name = "炎弾";
  return magic;
}

// The weapons are passed as raw pointers, so the Magic objects must stay in the weapon table for
// as long as the type is used. A null pointer means no weapon and is written as 0.
sp<CatalogueUnit> MakeType(int id, Magic* weaponA, Magic* weaponB) {
  sp<CatalogueUnit> type(new CatalogueUnit);
  type->DecodeId(std::to_string(id));
  type->id = id;
  type->name = "歩兵";
  type->researchPoints = 100;
  type->men = 12;
  type->experience = 3;
  type->cost = 50;
  type->frontDefence = 4;
  type->sideDefence = 3;
  type->rearDefence = 2;
  type->movePoints = 8;
  type->size = 2;
  type->transportCapacity = 1;
  type->transportCost = 2;
  type->weaponA = weaponA;
  type->weaponB = weaponB;
  // The section holds these bits as one byte each, lowest bit first: 0x85 becomes 1 0 1 0 0 0 0 1,
  // and the features 0x5 become 1 0 1.
  type->researchFields = 0x85;
  type->features = 0x5;
  return type;
}

std::vector<unsigned char> Bytes(FILE* file) {
  std::vector<unsigned char> bytes;
  std::rewind(file);
  // c is an int so that a byte of 0xFF is not taken for EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

// Returns a temporary file standing at its first byte; the caller closes it. The data pointer of
// an empty vector may be null, so nothing is written then.
FILE* FileOf(const std::vector<unsigned char>& bytes) {
  FILE* file = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

// Reads four bytes, lowest first: 50 69 0F 00 in hex is 1010000. The top byte is made unsigned
// before the shift, since it can reach the sign bit.
int32_t IntAt(const std::vector<unsigned char>& bytes, size_t at) {
  return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                              static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// Overwrites four bytes in place and leaves the length alone, so the offsets behind it still hold.
// The value -1 becomes four bytes of 0xFF.
void PutInt(std::vector<unsigned char>* bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Gives each test three unit types, two weapons and an army of one line. Some tests change the
// tables and call SetUp again to get the first state back, so SetUp has to rebuild everything it
// relies on and not just add to it.
class ScenarioSelectionTest : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
    MagicMng* magic = MagicMng::GetInstance();
    // Table reads still under way are dropped before the maps are filled, so that they do not add
    // rows to these small tables.
    AbandonTableRead(&catalogue->loading, &catalogue->file, catalogue->lineBuffer);
    AbandonTableRead(&magic->loading, &magic->file, magic->lineBuffer);
    magic->magics.clear();
    catalogue->units.clear();
    // The weapons come before the unit types, because MakeType takes pointers to them.
    magic->magics[kFire] = MakeMagic(kFire, 20);
    magic->magics[kBolt] = MakeMagic(kBolt, 35);
    catalogue->units[kHQ] = MakeType(kHQ, nullptr, nullptr);
    catalogue->units[kFoot] = MakeType(kFoot, magic->magics[kFire].Get(), nullptr);
    catalogue->units[kMage] =
        MakeType(kMage, magic->magics[kBolt].Get(), magic->magics[kFire].Get());
    ScenarioSelection* selection = Selection();
    selection->scenarioName = "fords.sce";
    selection->armyList.clear();
    selection->unitDefinitions.clear();
    selection->magicDefinitions.clear();
    sp<Formation> line(new Formation);
    // The line points into the catalogue and does not own the type.
    line->unit = catalogue->units[kFoot].Get();
    line->count = 9;
    line->captains = 1;
    line->leaders = 2;
    selection->armyList[kFoot] = line;
    // The flag is shared by the whole program, and a load with differing tables sets it; left
    // standing, it would spoil the next check.
    ProgressMng::GetInstance()->exitRequested = 0;
  }
  void TearDown() override {
    ProgressMng::GetInstance()->exitRequested = 0;
    CatalogueUnitMng::GetInstance()->units.clear();
    MagicMng::GetInstance()->magics.clear();
    FormationMng::GetInstance()->formations.clear();
    Selection()->armyList.clear();
    Selection()->unitDefinitions.clear();
    Selection()->magicDefinitions.clear();
  }

  static ScenarioSelection* Selection() { return ScenarioSelection::GetInstance(); }

  // Writes the selection and tables as they stand at the call, so a test changes them first.
  // Saving also fills unitDefinitions, which a test must clear if it wants them empty afterwards.
  std::vector<unsigned char> Saved() {
    FILE* file = std::tmpfile();
    EXPECT_TRUE(Selection()->Save(file));
    std::vector<unsigned char> bytes = Bytes(file);
    std::fclose(file);
    return bytes;
  }

  // Loads the bytes; the messages it printed go to *said.
  bool LoadBytes(const std::vector<unsigned char>& bytes, std::string* said = nullptr,
                 std::string* error = nullptr) {
    FILE* file = FileOf(bytes);
    std::string reason;
    // Only the Load call is captured, so the text holds the messages of the load and nothing else.
    testing::internal::CaptureStderr();
    const bool ok = Selection()->Load(file, &reason);
    const std::string printed = testing::internal::GetCapturedStderr();
    std::fclose(file);
    if (said != nullptr) *said = printed;
    if (error != nullptr) *error = reason;
    return ok;
  }

  // Besides the answer, it holds CheckSection to its contract: an accepted section is read exactly
  // to its end, and a refused one comes with a reason.
  static bool CheckBytes(const std::vector<unsigned char>& bytes) {
    FILE* file = FileOf(bytes);
    std::string reason;
    const bool ok = ScenarioSelection::CheckSection(file, &reason);
    const bool consumedAll = std::fgetc(file) == EOF;
    std::fclose(file);
    if (ok) {
      EXPECT_TRUE(consumedAll);
    } else {
      EXPECT_FALSE(reason.empty());
    }
    return ok;
  }
};

// Offsets in the section as the fixture writes it.
constexpr size_t kNameBytes = 4 + 9 + 1;             // "fords.sce"
// The name takes 4 + 9 + 1 = 14 bytes, so the army count is at 14, its one record at 18 to 33 and
// the count of unit definitions at 34.
constexpr size_t kArmyAt = kNameBytes;               // count, then one record
constexpr size_t kUnitsAt = kArmyAt + 4 + 16;        // count of unit definitions
constexpr size_t kUnitEntry = 4 + kArmyRecordBytes;  // key and record
// Three entries because the fixture has three unit types; another type in SetUp would move this
// and all that follows.
constexpr size_t kMagicsAt = kUnitsAt + 4 + 3 * kUnitEntry;
// Each weapon takes 28 bytes: its key and six fields of four bytes.
constexpr size_t kSectionBytes = kMagicsAt + 4 + 2 * 28;

TEST_F(ScenarioSelectionTest, WritesTheSectionFieldByFieldAndReadsItBackByteForByte) {
  const std::vector<unsigned char> bytes = Saved();
  ASSERT_EQ(bytes.size(), kSectionBytes);
  // The length leaves out the closing zero byte, which is checked at offset 13.
  EXPECT_EQ(IntAt(bytes, 0), 9);
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 13), "fords.sce");
  EXPECT_EQ(bytes[13], 0);
  EXPECT_EQ(IntAt(bytes, kArmyAt), 1);
  EXPECT_EQ(IntAt(bytes, kArmyAt + 4), kFoot);
  EXPECT_EQ(IntAt(bytes, kArmyAt + 8), 9);
  EXPECT_EQ(IntAt(bytes, kArmyAt + 12), 1);
  EXPECT_EQ(IntAt(bytes, kArmyAt + 16), 2);
  EXPECT_EQ(IntAt(bytes, kUnitsAt), 3);
  // The headquarters first (key order): no weapons are written as 0.
  const size_t hq = kUnitsAt + 4;
  EXPECT_EQ(IntAt(bytes, hq), kHQ);
  // The order is id, research points, men, experience, cost, front, side and rear defence, move
  // points, size, transport capacity, transport cost, weapon A and weapon B.
  const int32_t expected[] = {kHQ, 100, 12, 3, 50, 4, 3, 2, 8, 2, 1, 2, 0, 0};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(IntAt(bytes, hq + 4 + 4 * i), expected[i]) << i;
  // The flags start after the key (4 bytes) and fourteen integers (56 bytes), at 60: eight for the
  // research fields, then three for the features.
  const std::vector<unsigned char> flags(bytes.begin() + hq + 60, bytes.begin() + hq + 71);
  EXPECT_EQ(flags, (std::vector<unsigned char>{1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1}));
  const size_t mage = hq + 2 * kUnitEntry;
  // Weapons A and B are the 13th and 14th integers of the record, at 48 and 52 behind the key.
  // They are stored as ids, not as pointers.
  EXPECT_EQ(IntAt(bytes, mage + 4 + 48), kBolt);
  EXPECT_EQ(IntAt(bytes, mage + 4 + 52), kFire);
  EXPECT_EQ(IntAt(bytes, kMagicsAt), 2);
  const int32_t fire[] = {kFire, kFire, 20, 3, 2, 6, 70};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(IntAt(bytes, kMagicsAt + 4 + 4 * i), fire[i]) << i;
  // The definitions written are copies of the local tables.
  ASSERT_EQ(Selection()->unitDefinitions.size(), 3u);
  EXPECT_NE(Selection()->unitDefinitions[kFoot].Get(),
            CatalogueUnitMng::GetInstance()->units[kFoot].Get());

  // Name and army are wiped so that the values checked below can come only from the bytes.
  Selection()->scenarioName.clear();
  Selection()->armyList.clear();
  std::string said;
  ASSERT_TRUE(LoadBytes(bytes, &said));
  EXPECT_EQ(said, "");
  EXPECT_EQ(Selection()->scenarioName, "fords.sce");
  ASSERT_EQ(Selection()->armyList.count(kFoot), 1u);
  EXPECT_EQ(Selection()->armyList[kFoot]->count, 9);
  EXPECT_EQ(Selection()->armyList[kFoot]->leaders, 2);
  // The section carries no names, so a definition read from it has an empty one.
  EXPECT_TRUE(Selection()->unitDefinitions[kHQ]->name.empty());
  EXPECT_FALSE(ProgressMng::GetInstance()->IsExitRequested());
  EXPECT_EQ(Saved(), bytes);
  EXPECT_TRUE(CheckBytes(bytes));
}

// A write that fails at any byte of the section is reported.
TEST_F(ScenarioSelectionTest, SaveFailsWhenAnyWriteFails) {
  const size_t size = Saved().size();
  std::vector<char> buffer(size + 16);
  // The stream has space for room bytes only, so the write breaks off at a different byte each
  // time round.
  for (size_t room = 0; room < size; ++room) {
    FILE* file = fmemopen(buffer.data(), room, "wb");
    if (file == nullptr) continue;  // no stream of 0 bytes
    // Without a buffer each write meets the limit inside Save; with one, the failure might show
    // only at fclose.
    std::setvbuf(file, nullptr, _IONBF, 0);
    EXPECT_FALSE(Selection()->Save(file)) << room;
    std::fclose(file);
  }
  // The same kind of stream with 16 bytes to spare succeeds, which shows that the failures above
  // came from the lack of room.
  FILE* file = fmemopen(buffer.data(), buffer.size(), "wb");
  std::setvbuf(file, nullptr, _IONBF, 0);
  EXPECT_TRUE(Selection()->Save(file));
  std::fclose(file);
}

TEST_F(ScenarioSelectionTest, TakingTheFormationsMovesTheArmyIntoTheSelection) {
  FormationMng* formations = FormationMng::GetInstance();
  // SetUp left an army line for kFoot; with the list emptied, the one entry found later is the
  // kMage line.
  Selection()->armyList.clear();
  sp<Formation> line(new Formation);
  line->unit = CatalogueUnitMng::GetInstance()->units[kMage].Get();
  line->count = 4;
  formations->formations[kMage] = line;
  Selection()->TakeFormations();
  EXPECT_TRUE(formations->formations.empty());
  ASSERT_EQ(Selection()->armyList.size(), 1u);
  EXPECT_EQ(Selection()->armyList[kMage]->count, 4);
}

// The sender's tables against ours: what differs, and what is told.
TEST_F(ScenarioSelectionTest, DifferentDefinitionsAreToldUnitsFirstAndEndTheGame) {
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  MagicMng* magic = MagicMng::GetInstance();
  struct Case {
    const char* what;
    // A plain function pointer, so the changes capture nothing and are handed both tables.
    void (*change)(CatalogueUnitMng*, MagicMng*);
    bool unitMessage;
    bool magicMessage;
  };
  const Case cases[] = {
      {"a name only",
       [](CatalogueUnitMng* c, MagicMng* m) {
         // Names are not part of the section, so the receiver has no way to see this change and
         // tells nothing.
         c->units[kFoot]->name = "別名";
         m->magics[kFire]->name = "別名";
       },
       false, false},
      {"one unit type more",
       [](CatalogueUnitMng* c, MagicMng*) {
         c->units[1020000] = MakeType(1020000, nullptr, nullptr);
       },
       true, false},
      {"a unit's front defence",
       [](CatalogueUnitMng* c, MagicMng*) { c->units[kFoot]->frontDefence = 5; }, true, false},
      {"a unit's weapon B",
       [](CatalogueUnitMng* c, MagicMng* m) { c->units[kFoot]->weaponB = m->magics[kBolt].Get(); },
       true, false},
      {"a weapon's damage", [](CatalogueUnitMng*, MagicMng* m) { m->magics[kBolt]->damage = 36; },
       false, true},
      {"both",
       [](CatalogueUnitMng* c, MagicMng* m) {
         // One difference in each table, so that both messages appear and their order can be
         // checked.
         c->units[kHQ]->features = 0;
         m->magics[kFire]->accuracy = 71;
       },
       true, true},
  };
  for (const Case& c : cases) {
    // SetUp runs twice in each case: here for the tables the case changes and Saved writes, and
    // again below for unchanged ones to load against. It refills the same managers, so the two
    // pointers taken above stay good.
    SetUp();
    c.change(catalogue, magic);
    const std::vector<unsigned char> sent = Saved();  // the sender's tables
    SetUp();                                          // ours
    std::string said;
    // Differing tables do not make Load fail: it returns true, and the difference shows in the
    // printed message and the exit request.
    EXPECT_TRUE(LoadBytes(sent, &said)) << c.what;
    const size_t unitAt = said.find("unitdata.csv");
    const size_t magicAt = said.find("magicdata.csv");
    EXPECT_EQ(unitAt != std::string::npos, c.unitMessage) << c.what << ": " << said;
    EXPECT_EQ(magicAt != std::string::npos, c.magicMessage) << c.what << ": " << said;
    if (c.unitMessage && c.magicMessage) {
      // The unit table's message has to be printed before the weapon table's.
      EXPECT_LT(unitAt, magicAt) << c.what;
    }
    EXPECT_EQ(ProgressMng::GetInstance()->IsExitRequested(), c.unitMessage || c.magicMessage)
        << c.what;
  }
}

TEST_F(ScenarioSelectionTest, RowsInAnotherOrderMatch) {
  const std::vector<unsigned char> sent = Saved();
  // Our tables read in the opposite order: the same maps.
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  std::map<int, sp<CatalogueUnit>> reread;
  for (auto it = catalogue->units.rbegin(); it != catalogue->units.rend(); ++it) {
    // Each type is copied into a new object, so a match has to come from the values and not from
    // the same pointers. The map sorts by key, which makes the order of insertion vanish.
    reread.emplace(it->first, sp<CatalogueUnit>(new CatalogueUnit(*it->second)));
  }
  catalogue->units = reread;
  std::string said;
  EXPECT_TRUE(LoadBytes(sent, &said));
  EXPECT_EQ(said, "");
  EXPECT_FALSE(ProgressMng::GetInstance()->IsExitRequested());
}

// A damaged section changes nothing and says why; CheckSection agrees.
TEST_F(ScenarioSelectionTest, TruncatedOrDamagedSectionsAreRefusedWithNoChange) {
  const std::vector<unsigned char> good = Saved();
  Selection()->scenarioName = "before.sce";
  Selection()->armyList.clear();
  // Saved has just filled the definitions, so they are emptied here for the lambda to find any
  // that a refused load leaves behind.
  Selection()->unitDefinitions.clear();
  Selection()->magicDefinitions.clear();
  auto unchanged = [&](const std::string& what) {
    EXPECT_EQ(Selection()->scenarioName, "before.sce") << what;
    EXPECT_TRUE(Selection()->armyList.empty()) << what;
    EXPECT_TRUE(Selection()->unitDefinitions.empty()) << what;
    EXPECT_TRUE(Selection()->magicDefinitions.empty()) << what;
    EXPECT_FALSE(ProgressMng::GetInstance()->IsExitRequested()) << what;
  };
  // Tries each length from 0 up to one byte short of the whole, so the cut falls inside every
  // field and also between fields.
  for (size_t size = 0; size < good.size(); ++size) {
    const std::vector<unsigned char> cut(good.begin(), good.begin() + size);
    std::string error;
    EXPECT_FALSE(LoadBytes(cut, nullptr, &error)) << size;
    EXPECT_FALSE(error.empty()) << size;
    EXPECT_FALSE(CheckBytes(cut)) << size;
    unchanged("cut at " + std::to_string(size));
  }
  struct Damage {
    const char* what;
    size_t at;
    int32_t value;
  };
  // Each row overwrites one integer. At kArmyAt + 12 stand the captains, so 10 of them exceed the
  // line's count of 9. At kUnitsAt + 4 stands the key of the first unit, kHQ, which no longer
  // agrees with the id in its record once it reads kMage.
  const Damage damages[] = {
      {"negative name length", 0, -1},
      {"name length 260", 0, 260},
      {"name length past the end", 0, 200},
      {"negative army count", kArmyAt, -1},
      {"army count past the end", kArmyAt, 1000},
      {"army unit not in the catalogue", kArmyAt + 4, 1990000},
      {"army with more captains than units", kArmyAt + 12, 10},
      {"unit count past the end", kUnitsAt, 4},
      {"huge unit count", kUnitsAt, 0x7fffffff},
      {"unit filed under another key", kUnitsAt + 4, kMage},
      {"unit weapon unknown here", kUnitsAt + 4 + 4 + 48, 1990000},
      {"magic count past the end", kMagicsAt, 3},
      {"negative magic count", kMagicsAt, -5},
      {"weapon filed under another key", kMagicsAt + 4, kBolt},
      {"weapon id that is not one", kMagicsAt + 4, 12},
  };
  for (const Damage& d : damages) {
    std::vector<unsigned char> bad = good;
    PutInt(&bad, d.at, d.value);
    // The id behind the key is set to 12 as well. Key and id then agree, so the refusal has to
    // come from the id itself and not from the mismatch that the row before it tests.
    if (d.at == kMagicsAt + 4 && d.value == 12) PutInt(&bad, d.at + 4, 12);
    std::string error, said;
    EXPECT_FALSE(LoadBytes(bad, &said, &error)) << d.what;
    EXPECT_FALSE(error.empty()) << d.what;
    // Refused in words to the caller: no table's fatal message box.
    EXPECT_EQ(said, "") << d.what;
    EXPECT_FALSE(CheckBytes(bad)) << d.what;
    unchanged(d.what);
  }
}

TEST_F(ScenarioSelectionTest, OnlyAPlainScenarioFileNameIsTaken) {
  const std::vector<unsigned char> good = Saved();
  const char* refused[] = {"../x.sce",  "a/b.sce", "a\\b.sce", "C:x.sce",      "..sce",
                           "fords.txt", ".sce",    "fo..sce",  "nosuchmap.sce"};
  for (const char* name : refused) {
    Selection()->scenarioName = name;
    // Save writes the name without judging it, so the bad names reach the file and it is Load that
    // must refuse them.
    std::vector<unsigned char> bad = Saved();
    Selection()->scenarioName = "before.sce";
    EXPECT_FALSE(LoadBytes(bad)) << name;
    EXPECT_EQ(Selection()->scenarioName, "before.sce") << name;
  }
  // A NUL inside the name, and a name not closed by its zero byte.
  std::vector<unsigned char> bad = good;
  // The name fills bytes 4 to 12, so byte 6 is the r of fords, while the stored length still says
  // 9.
  bad[6] = 0;
  EXPECT_FALSE(LoadBytes(bad));
  bad = good;
  bad[13] = 'x';
  EXPECT_FALSE(LoadBytes(bad));
  EXPECT_TRUE(IsPlainScenarioFileName("fords.sce", nullptr));
  // With the four characters of .sce this makes 259, the longest name taken; one more makes 260
  // and is refused, as the name length 260 is in the damage table.
  EXPECT_TRUE(IsPlainScenarioFileName(std::string(255, 'a') + ".sce", nullptr));
  EXPECT_FALSE(IsPlainScenarioFileName(std::string(256, 'a') + ".sce", nullptr));
  // None chosen yet travels as an empty name.
  Selection()->scenarioName.clear();
  const std::vector<unsigned char> none = Saved();
  Selection()->scenarioName = "before.sce";
  EXPECT_TRUE(LoadBytes(none));
  EXPECT_EQ(Selection()->scenarioName, "");
}

}  // namespace
