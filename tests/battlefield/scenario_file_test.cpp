/*
 * Takes scenarios from text to compiled bytes, through the file check, into the map and back to
 * bytes, comparing the results with the source at each stage. Text goes through CompileText, which
 * registers the unit types first, and the bytes then reach the checker or the loader as a
 * temporary FILE. The map, the loader, the units and the combats are singletons that outlive a
 * test, so the helpers set the file, the pending flag and the load kind before stepping, and
 * DropChainJobs clears what a finished section queued. Tests that patch bytes share kTiny and
 * fixed offsets into it, so a change to that text moves the offsets.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/scenario_check.h"
#include "battlefield/unit_mng.h"
#include "battlefield/visibility_table.h"
#include "combat/combat_mng.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "flow/load_mng.h"
#include "map_fixture.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "scenario.h"
#include "support/headless.h"

using namespace hexmap_test;

namespace {

using Bytes = std::vector<uint8_t>;

// Paths are relative to VH_SOURCE_DIR, or to the working directory when it is unset. A file that
// cannot be opened gives an empty string, not a failure here.
std::string ReadText(const std::string& path) {
  const char* root = std::getenv("VH_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The unit types the fixtures name, as the catalogue would hold them.
void RegisterFixtureTypes() {
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  for (int id : {1010000, 1020000, 2010000, 2150000}) {
    // The catalogue is shared by the tests of the process, so a type that is already there is kept
    // and repeated calls change nothing.
    if (catalogue->TryFindCatalogueUnit(id) != nullptr) continue;
    sp<CatalogueUnit> type(new CatalogueUnit);
    type->id = id;
    ASSERT_TRUE(type->DecodeId(std::to_string(id)));
    if (id == 2150000) type->transportCapacity = 4;  // the transport beast
    catalogue->units[id] = type;
  }
}

// Compilation looks unit types up in the catalogue, so they must be registered before it. A failed
// compile is reported but does not stop the caller, which then gets whatever is in the byte
// vector.
Bytes CompileText(const std::string& text) {
  RegisterFixtureTypes();
  Bytes sce;
  std::string error;
  EXPECT_TRUE(scenario::Compile(text, &sce, &error)) << error;
  return sce;
}

// The stream is rewound, so the caller reads from byte 0. tmpfile deletes the file once it is
// closed; closing it is left to the caller or to the load step that takes it over.
FILE* FileOf(const Bytes& bytes) {
  FILE* file = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

// The flush pushes buffered writes out before reading starts again from byte 0. The whole file is
// returned wherever the position stood, and the stream stays open.
Bytes Contents(FILE* file) {
  std::fflush(file);
  std::rewind(file);
  Bytes bytes;
  int c;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;
}

// Offset of the hex section: after the header and the unit records.
size_t HexSectionOffset(const std::string& text) {
  scenario::Scenario s;
  std::string error;
  scenario::Parse(text, &s, &error);
  // The header takes 20 bytes, a unit record 64, or 92 when it carries orders. For kTiny with its
  // one plain unit that is 20 + 64 = 84, the number used directly in the tests that patch bytes.
  size_t offset = 20;
  for (const auto& u : s.units) offset += u.hasOrders ? 92 : 64;
  return offset;
}

// The steps the hex section queues after itself (the units' finish, the
// combat section) are not part of these tests.
void DropChainJobs() {
  // Must run after a section has finished, since that is when the follow-up jobs are queued.
  // Clearing the combat file pointer also matters because the tests close that FILE themselves.
  LoadingMng::GetInstance()->jobs.clear();
  UnitMng::GetInstance()->postLoadPending = 0;
  CombatMng::GetInstance()->savePending = 0;
  CombatMng::GetInstance()->file = nullptr;
}

// Reads the hex section from `file` through the load step, a slice at a time.
int LoadHexSection(FILE* file, int loadKind, bool oneColumnPerCall) {
  // The file must already stand at the start of the hex section, as nothing here seeks. The result
  // is the number of LoadStep calls; the limit of 1000 turns a load that makes no progress into an
  // ended loop.
  MapChipMng* map = MapChipMng::GetInstance();
  LoadMng::GetInstance()->loadKind = loadKind;
  map->file = file;
  map->pending = 1;
  int calls = 0;
  while (map->pending && calls < 1000) {
    // A start time two slices in the past means the time budget is already used up, so a call
    // stops after one column. With the current time as the start, a call may go on through as many
    // columns as fit the slice.
    LoadingMng::GetInstance()->sliceStart =
        platform::GetMicroseconds() - (oneColumnPerCall ? 2 * kLoadSliceMicroseconds : 0);
    map->LoadStep();
    ++calls;
  }
  DropChainJobs();
  return calls;
}

// Writes the current map through the same pending and file fields that loading uses, so a load and
// a save cannot overlap. The bytes are collected before the temporary file is closed and thereby
// deleted.
Bytes SaveHexSection() {
  MapChipMng* map = MapChipMng::GetInstance();
  FILE* out = std::tmpfile();
  map->file = out;
  map->pending = 1;
  while (map->pending) map->SaveStep();
  DropChainJobs();
  Bytes bytes = Contents(out);
  std::fclose(out);
  return bytes;
}

// memcpy is used because fields can lie at offsets that are not aligned for their type: kTiny has
// doubles at 44 and 52. The caller must keep the whole value inside the vector; nothing checks it
// here.
void PutInt(Bytes* b, size_t at, int32_t v) {
  std::memcpy(b->data() + at, &v, 4);
}
void PutDouble(Bytes* b, size_t at, double v) {
  std::memcpy(b->data() + at, &v, 8);
}

// One unit and two hexes, the first with an objective; offsets below.
const char kTiny[] = R"(turns 5
size 2 1
terrain
 g g
end
objective 0 0 capture 10 none
unit 3 1010000 0 1 0
)";

}  // namespace

TEST(VisibilityRuns, CodecCasesAndRoundTrip) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> seen;
    bool everything;
    // Run lengths alternate between seen and unseen, starting with seen, so a table whose bit 0 is
    // unseen begins with a 0. A hex is bit y * 100 + x. Only (1, 0) seen gives 0 seen, 1 unseen, 1
    // seen, 9998 unseen, which adds up to 10000.
    std::vector<int32_t> runs;
  };
  const Case cases[] = {
      {"nothing", {}, false, {0, 10000}},
      {"everything", {}, true, {10000}},
      {"only (1, 0)", {{1, 0}}, false, {0, 1, 1, 9998}},
      {"only (0, 0)", {{0, 0}}, false, {1, 9999}},
      {"only (99, 99)", {{99, 99}}, false, {0, 9999, 1}},
      {"(0, 1) is bit 100", {{0, 1}}, false, {0, 100, 1, 9899}},
  };
  for (const Case& c : cases) {
    VisibilityTable table;
    if (c.everything) table.Fill();
    for (auto [x, y] : c.seen) table.Set(x, y, true);
    std::vector<int32_t> runs;
    table.EncodeRuns(&runs);
    EXPECT_EQ(runs, c.runs) << c.what;
    VisibilityTable back;
    back.Fill();  // the reader does not care what was there before
    ASSERT_TRUE(back.DecodeRuns(runs.data(), runs.size())) << c.what;
    EXPECT_TRUE(back == table) << c.what;
  }
  std::mt19937 rng(3);
  for (int round = 0; round < 50; ++round) {
    VisibilityTable table;
    std::uniform_int_distribution<int> bit(0, 9999), length(0, 300);
    // Round 0 leaves the table empty, and later rounds overlay more ranges. Each third range,
    // beginning with k = 0, clears bits instead of setting them, so that runs get split as well as
    // joined.
    for (int k = 0; k < round; ++k) {
      const int begin = bit(rng);
      // The end is exclusive and capped at the table size: a start of 9900 with length 300 would
      // reach 10200 and is cut to 10000.
      table.SetRange(begin, std::min(10000, begin + length(rng)), k % 3 != 0);
    }
    std::vector<int32_t> runs;
    table.EncodeRuns(&runs);
    int sum = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
      // Only the first run may be zero, to say that the table starts unseen. A zero further on
      // would mean two neighbouring runs of the same kind that should have been one.
      if (i > 0) {
        EXPECT_GE(runs[i], 1);
      }
      sum += runs[i];
    }
    EXPECT_EQ(sum, 10000);
    VisibilityTable back;
    ASSERT_TRUE(back.DecodeRuns(runs.data(), runs.size()));
    ASSERT_TRUE(back == table) << round;
  }
}

TEST(VisibilityRuns, BadRunsAreRefused) {
  // The first two lists add up to 10000 in spite of a negative run, so a check of the sum alone
  // would accept them. The others are too long by one, too short, or empty.
  const std::vector<std::vector<int32_t>> bad = {
      {-1, 10001}, {0, -5, 10005}, {10001}, {5000, 5001}, {5000}, {}, {0, 9999}};
  for (const auto& runs : bad) {
    VisibilityTable table;
    EXPECT_FALSE(table.DecodeRuns(runs.data(), runs.size()));
  }
}

TEST(ScenarioFile, CompiledFixtureReadsAndSavesBackByteForByte) {
  const std::string text = ReadText("tests/battlefield/fixtures/small_field.txt");
  const Bytes sce = CompileText(text);
  FILE* file = FileOf(sce);
  std::string error;
  ASSERT_TRUE(CheckScenarioFile(file, &error)) << error;
  const size_t section = HexSectionOffset(text);
  // LoadStep reads from the current position, so the header and unit records have to be skipped
  // first.
  std::fseek(file, static_cast<long>(section), SEEK_SET);
  // A battle save (kind 2) keeps the file open for the combat section.
  LoadHexSection(file, 2, false);
  MapChipMng* map = MapChipMng::GetInstance();
  EXPECT_EQ(map->GetLastError(), "");
  EXPECT_EQ(map->ColumnCount(), 8);
  EXPECT_EQ(map->RowCount(), 6);
  EXPECT_EQ(Hex(2, 4)->hasRoad, 1);
  EXPECT_EQ(Hex(0, 0)->hasRoad, 0);
  EXPECT_EQ(Hex(3, 2)->terrain, 5);
  EXPECT_EQ(Hex(3, 2)->height, 3);
  EXPECT_EQ(Hex(5, 3)->mines, 2);
  EXPECT_EQ(Hex(5, 3)->minesKnown[1], 1);
  EXPECT_EQ(Hex(4, 3)->mist, 40);
  EXPECT_EQ(Hex(5, 0)->extras, 1);
  EXPECT_EQ(Hex(6, 4)->owner, 1);
  EXPECT_TRUE(Hex(3, 3)->IsHexVisible(3, 3));
  ASSERT_EQ(map->objectives.size(), 3u);  // in the order read: column by column
  EXPECT_EQ(map->objectives.front().Get(), Hex(1, 1));
  EXPECT_EQ(map->objectives.back().Get(), Hex(6, 5));
  EXPECT_EQ(Hex(6, 5)->GetObjective()->kind, kObjectiveHold);
  std::fclose(file);

  // The saved section is compared with everything from the section's start to the end of the
  // compiled file, so a field lost or reordered by either loading or saving shows up here.
  const Bytes saved = SaveHexSection();
  EXPECT_EQ(saved, Bytes(sce.begin() + static_cast<long>(section), sce.end()));
}

TEST(ScenarioFile, SectionLoadsAColumnPerSliceAndSwapsInAtTheEnd) {
  const std::string text = ReadText("tests/battlefield/fixtures/small_field.txt");
  const Bytes sce = CompileText(text);
  // An existing map of another size makes the moment of the swap visible: until then, hex (0, 0)
  // must still be the same object.
  MakeMap(3, 3, 7);
  MapChip* before = Hex(0, 0);
  FILE* file = FileOf(sce);
  std::fseek(file, static_cast<long>(HexSectionOffset(text)), SEEK_SET);
  MapChipMng* map = MapChipMng::GetInstance();
  LoadMng::GetInstance()->loadKind = 1;
  map->file = file;
  map->pending = 1;
  for (int column = 0; column < 8; ++column) {
    LoadingMng::GetInstance()->sliceStart =
        platform::GetMicroseconds() - 2 * kLoadSliceMicroseconds;
    map->LoadStep();
    // The budget is already spent on entry, yet each call reads exactly one column. This is what
    // guarantees progress even on a slow frame.
    ASSERT_EQ(map->columnCounter, column + 1);
    EXPECT_EQ(Hex(0, 0), before);  // the old map stands until the section is whole
  }
  EXPECT_EQ(map->pending, 1);  // the slice ran out after the last column: done next frame
  // No columns are left, so this call only finishes the section: it swaps the new map in, resets
  // the counter and lets go of the file.
  LoadingMng::GetInstance()->sliceStart = platform::GetMicroseconds() - 2 * kLoadSliceMicroseconds;
  map->LoadStep();
  EXPECT_EQ(map->pending, 0);
  EXPECT_EQ(map->columnCounter, 0);
  EXPECT_EQ(map->file, nullptr);  // a scenario file is closed after its hexes
  EXPECT_NE(Hex(0, 0), before);
  EXPECT_EQ(map->ColumnCount(), 8);
  DropChainJobs();
}

TEST(ScenarioFile, HexRecordNormalisesPaddingAndOtherObjectiveFlags) {
  const Bytes sce = CompileText(kTiny);
  Bytes odd = sce;
  // The first hex record starts at 116 and takes 44 bytes, its objective 20 and its two runs 4
  // each: 116 + 64 + 8 = 188.
  const size_t second = 116 + 64 + 8;  // hex (1, 0): after hex (0, 0), its objective and two runs
  ASSERT_GT(odd.size(), second + 44);
  // at(): g++ -O3 cannot see the size check and takes plain [] for a write past the end.
  odd.at(second + 34) = 0xAB;  // padding
  odd.at(second + 35) = 0xCD;
  // The has-objective flag is at offset 40 of the record. Only 1 announces an objective; if 2 did
  // as well, the reader would take the following runs for objective data.
  PutInt(&odd, second + 40, 2);  // has-objective 2: none follows
  FILE* file = FileOf(odd);
  std::string error;
  ASSERT_TRUE(CheckScenarioFile(file, &error)) << error;
  std::fseek(file, 84, SEEK_SET);
  LoadHexSection(file, 2, false);
  std::fclose(file);
  EXPECT_FALSE(Hex(1, 0)->objective);
  // The odd padding and the flag 2 do not survive loading: the save equals the bytes from before
  // the patches.
  EXPECT_EQ(SaveHexSection(), Bytes(sce.begin() + 84, sce.end()));
}

TEST(ScenarioFile, BrokenFilesAreRefusedWithTheirReason) {
  const Bytes good = CompileText(kTiny);
  {
    // The unpatched file has to pass first; otherwise the refusals below could come from something
    // other than the patched field.
    FILE* file = FileOf(good);
    std::string error;
    ASSERT_TRUE(CheckScenarioFile(file, &error)) << error;
    std::fclose(file);
  }
  struct Case {
    const char* what;
    size_t at;
    // Selects the width of the patch: 8 bytes for a double, 4 for an int. The value is held as a
    // double in both cases, which represents every 32-bit integer exactly, 2147483647 included.
    bool isDouble;
    double value;
    const char* reason;
  };
  // Each entry changes one field of kTiny. The header is at 0 to 19, the unit record at 20 to 83,
  // the column and row counts at 84 and 92, the first hex record at 116, its objective at 160 and
  // its runs at 180. The unit has id 3, so a next id of 3 is not above it, and the map has columns
  // 0 and 1, so column 2 is off it.
  const Case cases[] = {
      {"load kind", 0, false, 2, "load kind"},
      {"visibility 0", 4, false, 0, "visibility"},
      {"visibility 6", 4, false, 6, "visibility"},
      {"turns 0", 8, false, 0, "turns"},
      {"turns overflow", 8, false, 2147483647, "turns"},
      {"next id not above", 12, false, 3, "next unit id"},
      {"unit count", 16, false, 100000, "unit count"},
      {"unit count beyond the file", 16, false, 40, "unit"},
      {"unit side", 28, false, 2, "side"},
      {"unit type", 24, false, 1234567, "unknown unit type"},
      {"unit off the map", 52, true, 2, "outside the map"},
      {"unit between hexes", 52, true, 0.5, "outside the map"},
      {"negative reaction distance", 44, true, -1, "reaction distance"},
      {"unplaced in one coordinate only", 52, true, -1, "outside the map"},
      {"unit linked to nobody", 76, false, 9, "linked"},
      {"columns 0", 84, true, 0, "columns and rows"},
      {"columns 101", 84, true, 101, "columns and rows"},
      {"rows not whole", 92, true, 1.5, "columns and rows"},
      {"record elsewhere", 116, true, 1, "another place"},
      {"terrain", 132, false, 8, "terrain"},
      {"height", 136, false, 1000, "height"},
      {"mist", 140, false, 101, "mist"},
      {"mines", 144, false, -1, "mine count"},
      {"owner", 152, false, 3, "owner"},
      {"objective kind", 160, false, 3, "objective kind"},
      {"objective points", 164, false, -10, "points"},
      {"objective owner", 168, false, 5, "objective owner"},
      {"objective lost", 172, false, 2, "lost"},
      {"map bits", 176, false, 1 << 16, "map bits"},
      {"negative run", 180, false, -1, "negative"},
      {"runs too long", 180, false, 10001, "exceed"},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    if (c.isDouble) {
      PutDouble(&bad, c.at, c.value);
    } else {
      PutInt(&bad, c.at, static_cast<int32_t>(c.value));
    }
    FILE* file = FileOf(bad);
    std::string error;
    EXPECT_FALSE(CheckScenarioFile(file, &error)) << c.what;
    // Matching the reason proves that the intended check refused the file, and not another one
    // that the patch happened to upset.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    std::fclose(file);
  }
  // A unit on no hex, present from the start or arriving later, would
  // stand nowhere: nothing in a scenario places it.
  for (int arrival : {0, 2}) {
    // Here both coordinates are -1, which means unplaced and has its own reason. With only one of
    // them at -1, as in the table above, the unit counts as outside the map.
    Bytes nowhere = good;
    PutInt(&nowhere, 40, arrival);
    PutDouble(&nowhere, 52, -1);
    PutDouble(&nowhere, 60, -1);
    FILE* file = FileOf(nowhere);
    std::string error;
    EXPECT_FALSE(CheckScenarioFile(file, &error)) << arrival;
    EXPECT_NE(error.find("no hex"), std::string::npos) << error;
    std::fclose(file);
  }
  {
    Bytes known = good;
    // The knowledge flag is a single byte. PutInt would also overwrite the bytes behind it,
    // including the padding at 150 and 151.
    known[148] = 2;
    FILE* file = FileOf(known);
    std::string error;
    EXPECT_FALSE(CheckScenarioFile(file, &error));
    EXPECT_NE(error.find("knowledge"), std::string::npos) << error;
    std::fclose(file);
  }
  // The cuts fall at an empty file, inside the header, inside the unit record, right after the row
  // count, inside the first objective, and one byte before the end, so each stage of reading meets
  // a file that stops early.
  for (size_t cut :
       {size_t{0}, size_t{10}, size_t{50}, size_t{100}, size_t{170}, good.size() - 1}) {
    FILE* file = FileOf(Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
    std::string error;
    EXPECT_FALSE(CheckScenarioFile(file, &error)) << "cut at " << cut;
    std::fclose(file);
  }
}

TEST(ScenarioFile, OpenerRefusesABrokenFileAndLeavesTheMapAsItWas) {
  vhtest::EnsureHeadless();
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folders.
  const fs::path base = fs::temp_directory_path() / ("vh_hexmap_" + std::to_string(::getpid()));
  fs::create_directories(base / "data" / "singlescenario");
  Bytes bad = CompileText(kTiny);
  PutInt(&bad, 132, 9);  // terrain 9
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the opener reads the file.
  std::ofstream(base / "data" / "singlescenario" / "bad.sce", std::ios::binary)
      .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
  const std::string savedBase = baseDirectory;
  baseDirectory = base.string();

  MakeMap(3, 3, 2);
  MapChip* before = Hex(1, 1);
  MapChipMng* map = MapChipMng::GetInstance();
  // An objective on the old map lets the end of the test see that a refused file has not cleared
  // the objective list either.
  map->AddObjective(map->GetChip(1, 1));
  const int pendingBefore = LoadingMng::GetInstance()->pendingCount;
  const size_t jobsBefore = LoadingMng::GetInstance()->jobs.size();

  map->OpenSingleScenario("bad.sce");
  EXPECT_NE(map->GetLastError().find("terrain"), std::string::npos) << map->GetLastError();
  map->OpenSingleScenario("..\\singlescenario\\bad.sce");  // a path, not a name
  EXPECT_NE(map->GetLastError().find("plain file name"), std::string::npos);
  map->OpenSingleScenario("missing.sce");
  EXPECT_NE(map->GetLastError().find("cannot open"), std::string::npos);
  // A pipe would hold a blocking open until a writer came: the alarm ends a
  // run that hangs.
  ASSERT_EQ(mkfifo((base / "data" / "singlescenario" / "pipe.sce").c_str(), 0644), 0);
  alarm(30);
  map->OpenSingleScenario("pipe.sce");
  alarm(0);
  EXPECT_NE(map->GetLastError().find("not a regular file"), std::string::npos)
      << map->GetLastError();

  // A refusal must come before anything is queued. A leftover job or a raised count would keep the
  // loader waiting for a section that does not arrive.
  EXPECT_EQ(LoadingMng::GetInstance()->pendingCount, pendingBefore);
  EXPECT_EQ(LoadingMng::GetInstance()->jobs.size(), jobsBefore);
  EXPECT_EQ(map->ColumnCount(), 3);
  EXPECT_EQ(Hex(1, 1), before);
  EXPECT_EQ(map->objectives.size(), 1u);
  baseDirectory = savedBase;
  fs::remove_all(base);
}

TEST(ScenarioFile, CompilerRefusesBadTextWithTheLine) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"size 0 3\n", "line 1: columns 0 is outside 1 to 100"},
      {"size 2 1\nterrain\n g x\nend\n", "line 3: unknown terrain 'x'"},
      {"size 2 2\nterrain\n g g\nend\n", "line 4: block terrain has 1 rows, not 2"},
      {"size 2 1\nterrain\n gg\nend\nunit 1 1010000 0 5 0\n", "line 5: column 5 is outside 0 to 1"},
      {"size 2 1\nterrain\n gg\nend\nnext_unit_id 2\nunit 2 1010000 0 0 0\n",
       "next_unit_id must be above"},
      {"size 2 1\nterrain\n gg\nend\nunit 1 1010000 0 0 0 link=4\n", "line 5: linked unit 4"},
      // Orders and ids the game would refuse are refused here already.
      {"size 2 1\nterrain\n gg\nend\nunit 1 1010000 0 0 0 orders=5,0,0,0,0\n",
       "role 5 is outside 0 to 4"},
      {"next_unit_id 1000000001\n", "next unit id 1000000001 is outside"},
      {"size 3 3\nterrain\n ggg\n ggg\n ggg\nend\nroadpath 0,0 2,2\n", "not neighbours"},
      {"visibility 9\n", "line 1: visibility 9 is outside 1 to 5"},
      {"size 1 1\n", "no terrain block"},
  };
  for (const Case& c : cases) {
    Bytes sce;
    std::string error;
    EXPECT_FALSE(scenario::Compile(c.text, &sce, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(ScenarioFile, CommittedFixtureMatchesItsText) {
  const Bytes sce = CompileText(ReadText("tests/battlefield/fixtures/small_field.txt"));
  // The bytes are held in a string here and may contain zeros, so the comparison goes over the
  // full range and not up to a terminator.
  const std::string committed = ReadText("tests/battlefield/fixtures/small_field.sce");
  EXPECT_EQ(Bytes(committed.begin(), committed.end()), sce)
      << "rerun tools/scenario_compiler on small_field.txt";
}

TEST(ScenarioFile, OpenerRunsTheWholeChain) {
  vhtest::EnsureHeadless();
  namespace fs = std::filesystem;
  const fs::path base =
      fs::temp_directory_path() / ("vh_hexmap_chain_" + std::to_string(::getpid()));
  fs::create_directories(base / "data" / "singlescenario");
  // The end of the chain reads the game's tables again for the new battle.
  const char* root = std::getenv("VH_SOURCE_DIR");
  // The link's target must be absolute, because a relative one would be resolved from the
  // temporary folder. remove_all at the end deletes the link itself and leaves the tables it
  // points to alone.
  fs::create_directory_symlink(
      fs::absolute(fs::path(root != nullptr ? root : ".") / "data" / "csv"), base / "data" / "csv");
  const Bytes sce = CompileText(ReadText("tests/battlefield/fixtures/small_field.txt"));
  std::ofstream(base / "data" / "singlescenario" / "Small.sce", std::ios::binary)
      .write(reinterpret_cast<const char*>(sce.data()), static_cast<std::streamsize>(sce.size()));
  const std::string savedBase = baseDirectory;
  baseDirectory = base.string();
  MakeMap(3, 3);
  UnitMng::GetInstance()->Reset();  // as a new operation does before its scenario
  // Counts and jobs left by earlier tests would keep the load pending for reasons that have
  // nothing to do with this file.
  LoadingMng::GetInstance()->pendingCount = 0;
  DropChainJobs();
  MapChipMng* map = MapChipMng::GetInstance();
  map->OpenSingleScenario("Small.sce");
  EXPECT_EQ(map->GetLastError(), "");
  LoadingMng* loader = LoadingMng::GetInstance();
  // Each Update stands for one frame. The limit of 100 turns a chain that stalls into a failed
  // expectation instead of a hang.
  for (int frame = 0; frame < 100 && IsLoadPending(); ++frame) loader->Update();
  EXPECT_FALSE(IsLoadPending());
  EXPECT_EQ(map->ColumnCount(), 8);
  EXPECT_EQ(map->objectives.size(), 3u);
  EXPECT_EQ(map->file, nullptr);
  EXPECT_EQ(UnitMng::GetInstance()->file, nullptr) << "the units keep the closed file";
  UnitMng::GetInstance()->Reset();
  baseDirectory = savedBase;
  fs::remove_all(base);
}

TEST(ScenarioFile, LineOfSightRuleOfTheCompiler) {
  // Row 1 (odd) runs 0..9 left to right; the observer stands at column 0.
  const char text[] = R"(size 10 3
sight_range 6
terrain
 g g g g g g g g g g
  g g g b g g g g g g
 g g g g g g g g g g
end
heights
 0 0 0 0 0 0 0 0 0 0
  0 0 0 0 0 0 3 0 0 0
 0 0 0 0 0 0 0 0 0 0
end
)";
  scenario::Scenario s;
  std::string error;
  ASSERT_TRUE(scenario::Parse(text, &s, &error)) << error;
  struct Case {
    int fx, fy, tx, ty;
    bool sees;
  };
  // Only hexes between the two ends block the view. The bushes at (3, 1) can be seen from (0, 1)
  // but hide (4, 1) behind them. The hill of height 3 at (6, 1) hides (7, 1) from (5, 1), while a
  // viewer on top of it looks over the bushes. Row 0 is all open, so (0, 0) to (7, 0) fails on
  // distance alone: 7 hexes against a range of 6.
  const Case cases[] = {
      {0, 1, 0, 1, true},   // itself
      {0, 1, 1, 1, true},   // a neighbour
      {0, 1, 2, 1, true},   // open ground
      {0, 1, 3, 1, true},   // into the bushes
      {0, 1, 4, 1, false},  // not through them
      {0, 1, 2, 0, true},   // past them on another line
      {5, 1, 7, 1, false},  // behind the hill from low ground
      {6, 1, 8, 1, true},   // from the hilltop down
      {6, 1, 2, 1, true},   // from the hilltop over the bushes
      {0, 0, 7, 0, false},  // beyond the sight range
      {9, 2, 9, 0, true},   // two rows up, along the edge of two hexes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scenario::CanSee(s, c.fx, c.fy, c.tx, c.ty), c.sees)
        << c.fx << "," << c.fy << " -> " << c.tx << "," << c.ty;
  }
}

// The compiler's tables by its quick path equal the rule hex by hex, on
// open ground (where whole lines are cleared at once), among hills and
// bushes, and along the map's edges.
TEST(ScenarioFile, ComputedTablesFollowTheLineOfSightRule) {
  // The seed is fixed and the raw output is used with a remainder, not through a distribution, so
  // the maps are the same with every standard library.
  std::mt19937 random(15);
  for (int map = 0; map < 3; ++map) {
    scenario::Scenario s;
    s.columns = 22 + map;
    s.rows = 20;
    // A range of 40 is more than the distance between any two hexes of the first two maps, so only
    // terrain and height limit sight there. The third map adds the range limit.
    s.sightRange = map == 2 ? 6 : 40;
    s.hexes.resize(static_cast<size_t>(s.columns * s.rows));
    for (int x = 0; x < s.columns; ++x) {
      for (int y = 0; y < s.rows; ++y) {
        scenario::Hex& h = s.At(x, y);
        // Map 0 is open except for hex (11, 9). The other two have an open corner of 8 by 10 hexes
        // and random ground elsewhere, so lines also cross from one kind into the other.
        const bool open = map == 0 ? (x != 11 || y != 9) : (x < 8 && y < 10);
        h.height = open ? 0 : static_cast<int>(random() % 4);
        h.terrain = open ? 0 : (random() % 5 == 0 ? 2 : 0);
        h.extras = !open && random() % 7 == 0 ? 1 : 0;
      }
    }
    // The loop gave this hex a random height that could be 0. Setting it afterwards makes sure
    // there is a hill.
    if (map == 0) s.At(11, 9).height = 2;  // one hill on open ground
    scenario::ComputeVisibility(&s);
    int differences = 0;
    for (int fx = 0; fx < s.columns; ++fx) {
      for (int fy = 0; fy < s.rows; ++fy) {
        for (int tx = 0; tx < s.columns; ++tx) {
          for (int ty = 0; ty < s.rows; ++ty) {
            // Bits are laid out 100 to a row whatever the width of the map. Differences are
            // counted and not expected one by one, since map 0 alone has 440 * 440 = 193600 pairs
            // to compare.
            differences += s.At(fx, fy).sees[ty * 100 + tx] != scenario::CanSee(s, fx, fy, tx, ty);
          }
        }
      }
    }
    EXPECT_EQ(differences, 0) << "map " << map;
  }
}

// What the game would refuse is refused by the compiler with the game's
// reason, however the text put it.
TEST(ScenarioFile, CompilerRefusesWhatTheGameRefuses) {
  RegisterFixtureTypes();
  const std::string map = "size 2 1\nterrain\n g g\nend\n";
  std::string many = map;
  // One unit more than the limit. The ids stay distinct, so the count is what goes wrong and not a
  // repeated id.
  for (int id = 1; id <= kMaxScenarioUnits + 1; ++id) {
    many += "unit " + std::to_string(id) + " 1010000 0 1 0\n";
  }
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"more units than the game takes", many},
      {"a unit linked to itself", map + "unit 3 2150000 0 1 0 link=3\n"},
      {"a facing past every number", map + "unit 3 1010000 0 1 0 facing=1e308\n"},
      {"a type the catalogue lacks", map + "unit 3 1234567 0 1 0\n"},
  };
  for (const Case& c : cases) {
    Bytes sce;
    std::string error;
    EXPECT_FALSE(scenario::Compile(c.text, &sce, &error)) << c.what;
    // This wording marks a refusal by the game's own check, as opposed to the parser's messages
    // about a line.
    EXPECT_NE(error.find("the game would refuse"), std::string::npos) << c.what << ": " << error;
    // A refused scenario must hand back no bytes, so that a caller cannot write them out by
    // mistake.
    EXPECT_TRUE(sce.empty()) << c.what;
  }
  Bytes sce;
  std::string error;
  EXPECT_TRUE(scenario::Compile(kTiny, &sce, &error)) << error;
}

// The compiler's output goes through a temporary file: a full disk, at any
// byte, leaves the old output whole and the run fails; so does a full device.
namespace {
// DiskFull receives only an offset and a length, so the point where the disk fills up is passed to
// it through this variable. Set it before installing the limit.
size_t diskFullAt = 0;
// Returns how many of the wanted bytes still fit. With the disk full at 100, a write of 8 bytes at
// offset 96 gets 4, and one at offset 100 gets 0.
size_t DiskFull(size_t offset, size_t wanted) {
  return offset < diskFullAt ? std::min(wanted, diskFullAt - offset) : 0;
}
}  // namespace

TEST(ScenarioFile, CompilerNeverLeavesAHalfWrittenFile) {
  RegisterFixtureTypes();
  namespace fs = std::filesystem;
  // The base directory and the working directory belong to the whole process and the compiler runs
  // inside it, so both are saved here and put back at the end.
  const std::string savedBase = baseDirectory;
  const std::string savedDir = platform::GetCurrentDir();
  const fs::path folder = fs::temp_directory_path() / ("vh_compiler_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string input = (folder / "map.txt").string(), output = (folder / "map.sce").string();
  std::ofstream(input) << kTiny;
  const std::string old = "an older scenario";
  std::ofstream(output, std::ios::binary) << old;
  const std::string base = vhtest::RepoRoot();
  // Calls the compiler's entry point directly with five arguments, the program name included. The
  // result is its exit code: 0 for success, 1 for a failed write.
  auto run = [&](const std::string& out) {
    const char* argv[] = {"scenario_compiler", "--base", base.c_str(), input.c_str(), out.c_str()};
    return scenario::RunCompiler(5, argv);
  };
  const Bytes expected = CompileText(kTiny);
  // The write fails at the first byte, partway through, and with only the last byte missing; that
  // last case is the one most easily taken for a complete file.
  for (size_t at : {size_t{0}, size_t{100}, expected.size() - 1}) {
    diskFullAt = at;
    platform::detail::SetWriteLimit(DiskFull);
    EXPECT_EQ(run(output), 1) << at;
    // The limit applies to the process, so it is lifted before anything else is written, including
    // by later tests.
    platform::detail::SetWriteLimit(nullptr);
    std::ifstream back(output, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), old) << at;
    // The two entries are the input and the old output. A third would be a temporary file left
    // behind by the failed run.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << at;
  }
  // /dev/full is a Linux device that fails writes with a disk-full error, so this case meets a
  // real failure without the limit hook.
  EXPECT_EQ(run("/dev/full"), 1);
  // With space available again, the same call succeeds and replaces the old output, which shows
  // that the failed runs left nothing that blocks a later one.
  EXPECT_EQ(run(output), 0);
  Bytes written(fs::file_size(output));
  std::ifstream(output, std::ios::binary)
      .read(reinterpret_cast<char*>(written.data()), static_cast<std::streamsize>(written.size()));
  EXPECT_EQ(written, expected);
  fs::remove_all(folder);
  baseDirectory = savedBase;
  platform::SetCurrentDir(savedDir.c_str());
}
