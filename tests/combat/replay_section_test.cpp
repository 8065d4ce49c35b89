// The replay section of turn files: a recorded phase written and read back
// byte for byte, and the refusals of what a damaged or hostile file may
// hold. A refused section changes nothing and never ends the game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "battlefield/magic.h"
#include "battlefield/magic_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/sight_fixture.h"
#include "combat/replay_effects.h"
#include "core/progress_mng.h"
#include "flow/replay_map_chip.h"
#include "flow/replay_mng.h"
#include "flow/replay_unit.h"
#include "support/headless.h"

using namespace sight_test;

namespace {

// NaN compares false with everything, so a range test of the form v < 0 || v > 9 lets it through.
// The cases that use it check that the reader refuses it on its own account.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

ReplayMng* Replay() {
  return ReplayMng::GetInstance();
}

using Bytes = std::vector<unsigned char>;

// Writes into memory through the file interface the section uses.
template <class Write>
Bytes Written(Write write) {
  // A temporary file is open for both writing and reading, so the same handle serves both halves.
  // The write starts at position 0 and leaves the position at the end, which is why ftell gives
  // the byte count. The rewind must come after ftell and before fread, since a stream may not go
  // straight from writing to reading.
  FILE* file = std::tmpfile();
  write(file);
  std::fflush(file);
  Bytes bytes(static_cast<size_t>(std::ftell(file)));
  std::rewind(file);
  // An empty vector may return a null data pointer, so fread is called only when there is
  // something to read.
  if (!bytes.empty()) {
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  }
  std::fclose(file);
  return bytes;
}

// An effect record written field by field, so that a test can put in it
// what the game never writes.
struct RawRecord {
  // 22 is the type of a move record. The struct has to stay an aggregate, and its fields keep
  // their declared order, because the tests fill it with designated initializers.
  int32_t type = 22;
  double value = 0;
  int32_t param = 0;
  uint8_t flag = 0;
  double px = 0, py = 0;
  std::vector<double> hex = {};                // empty: none
  int32_t unit = -1, second = -1, magic = -1;  // -1: none
  std::vector<std::pair<double, double>> route = {};
  std::vector<int32_t> destroyed = {};   // the units of one shot result; empty: none
  int32_t logKind = -1;                  // a line of one piece of that kind
  int32_t logUnit = -1, logWeapon = -1;  // -1: none
  std::vector<double> logHex = {};
  // The order of these calls is the layout of the file: an insertion or swap here shifts whatever
  // follows it. An optional part is a presence byte followed by its value, and a list is a count
  // followed by its elements.
  void Write(FILE* f) const {
    using namespace record_io;
    WriteInt(f, type);
    WriteDouble(f, value);
    WriteInt(f, param);
    WriteByte(f, flag);
    WriteDouble(f, px);
    WriteDouble(f, py);
    // The vector must hold exactly two values, column and row, or be empty. Its length is not
    // written, so another size would put the rest of the record out of step.
    WriteByte(f, hex.empty() ? 0 : 1);
    for (double v : hex) WriteDouble(f, v);
    for (int32_t id : {unit, second, magic}) {
      WriteByte(f, id < 0 ? 0 : 1);
      if (id >= 0) WriteInt(f, id);
    }
    WriteInt(f, static_cast<int32_t>(route.size()));
    for (auto [c, r] : route) {
      WriteDouble(f, c);
      WriteDouble(f, r);
    }
    // This is the count of shot results, 0 or 1 here; the units of that result have a count of
    // their own further on.
    WriteInt(f, destroyed.empty() ? 0 : 1);
    if (!destroyed.empty()) {
      WriteInt(f, 52);  // picture
      WriteInt(f, 6);   // sound
      WriteDouble(f, 10);
      WriteDouble(f, 10);
      WriteInt(f, static_cast<int32_t>(destroyed.size()));
      for (int32_t id : destroyed) WriteInt(f, id);
    }
    // One log line is written at most, and it holds one piece. The counts of both are in the file,
    // lines first, then pieces.
    WriteInt(f, logKind < 0 ? 0 : 1);
    if (logKind >= 0) {
      WriteInt(f, 1);
      WriteInt(f, logKind);
      WriteInt(f, 0);
      for (int32_t id : {logUnit, logWeapon}) {
        WriteByte(f, id < 0 ? 0 : 1);
        if (id >= 0) WriteInt(f, id);
      }
      WriteByte(f, logHex.empty() ? 0 : 1);
      for (double v : logHex) WriteDouble(f, v);
      // The text length is 1, but two bytes follow: the letter and the terminating zero of the
      // literal. The count leaves the terminator out, yet it is in the file.
      WriteInt(f, 1);
      std::fwrite("x", 1, 2, f);
    }
  }
};

// The snapshot of one unit as the section stores it. The defaults describe a valid one for unit 1
// at hex (0, 0), so a test changes only the field it wants refused.
struct RawUnit {
  int32_t id = 1;
  double facing = 0;
  double spot = 3;
  std::vector<double> hex = {0, 0};
  void Write(FILE* f) const {
    using namespace record_io;
    // One value fills all three facings, as spot and hex do for their own triples below, so a bad
    // value stands in every copy at once. The id comes last, after the state it belongs to.
    WriteDouble(f, facing);
    WriteDouble(f, facing);
    WriteDouble(f, facing);
    for (int i = 0; i < 3; ++i) WriteDouble(f, spot);
    for (int i = 0; i < 8; ++i) WriteByte(f, 1);
    for (int i = 0; i < 3; ++i) {
      WriteByte(f, hex.empty() ? 0 : 1);
      for (double v : hex) WriteDouble(f, v);
    }
    WriteInt(f, id);
  }
};

// Builds a whole section: the replay units, the play list, then a zero count for the recording
// list. All records share key 1, so the play list has to keep several records under one key.
Bytes Section(const std::vector<RawUnit>& units, const std::vector<RawRecord>& play) {
  return Written([&](FILE* f) {
    record_io::WriteInt(f, static_cast<int32_t>(units.size()));
    for (const RawUnit& u : units) u.Write(f);
    record_io::WriteInt(f, static_cast<int32_t>(play.size()));
    for (const RawRecord& r : play) {
      record_io::WriteInt(f, 1);  // key
      r.Write(f);
    }
    record_io::WriteInt(f, 0);
  });
}

// Fixture with a field of 10 columns and 2 rows and three units. Its tests pass bytes through
// Read, which holds the checks that apply to accepted and refused sections alike.
class ReplaySection : public vhtest::BattleTest {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    FreshBattle();
    LoadField(OpenField(10, 2, 10));
    OperationMng::GetInstance()->sideToMove = 0;
    static Magic* wand = [] {
      auto* w = new Magic;  // kept for the run: the weapon table holds it
      w->id = 1999001;
      w->coefficient = 1.0;
      return w;
    }();
    // The table gets a copy of the static template, so that TearDown can erase the entry while the
    // template remains for the next test.
    MagicMng::GetInstance()->magics[wand->id].Reset(new Magic(*wand));
    weapon = MagicMng::GetInstance()->FindMagic(wand->id);
    for (int i = 0; i < 3; ++i) {
      // Units 1, 2 and 3 stand at columns 0, 3 and 6 of row 0. The first two belong to side 0, the
      // third to side 1.
      Unit* u = AddUnit(NewType(1), i == 2 ? 1 : 0, Hex(i * 3, 0));
      u->id = i + 1;
      u->searchPoint = 3;
      units.push_back(u);
    }
    // This has to follow the placing of the units, since the phase start it captures is taken from
    // them.
    Replay()->PrepareReplay();
  }
  // The id must match the one given to the template in SetUp. The weapon pointer must not be used
  // after this.
  void TearDown() override { MagicMng::GetInstance()->magics.erase(1999001); }

  // Side 0's phase as the game records it, with a key per step.
  void RecordPhase() {
    ReplayMng* r = Replay();
    auto* move = new RegisterReplayMoveEffect;
    move->unit = units[0];
    move->route = {Hex(0, 0), Hex(1, 0)};
    move->flag = 1;
    // Raising the key opens a new step, and records made without raising it join the current one.
    // The five records below therefore form three steps: move with spot level, flag with shot, and
    // the mine alone.
    ++r->sequenceKey;
    r->Record(move);
    auto* spot = new SetReplaySearchPointEffect;
    spot->unit = units[0];
    spot->value = 2;
    r->Record(spot);
    auto* raised = new RegisterChangeAttackingFlag;
    raised->unit = units[1];
    raised->flag = 1;
    ++r->sequenceKey;
    r->Record(raised);
    auto* shot = new RegisterReplayActiveCombatEffect;
    // The unit field is the one fired at and secondUnit the one that fires, the same unit whose
    // attacking flag was raised just before.
    shot->unit = units[2];
    shot->secondUnit = units[1];
    shot->magic = weapon;
    shot->AddCombatResultSet(52, 6, 100, 30, {units[2]});
    r->Record(shot);
    auto* mine = new RegisterReplayPlaceMine;
    mine->hex = Hex(4, 1);
    mine->param = 1;
    ++r->sequenceKey;
    r->Record(mine);
  }
  Bytes Saved() {
    return Written([](FILE* f) { EXPECT_TRUE(Replay()->Save(f)); });
  }
  // Load and CheckSection over the bytes, which must agree; a refusal must
  // leave the replay as it was.
  bool Read(const Bytes& bytes, std::string* why = nullptr) {
    const Bytes before = Saved();
    std::set<int32_t> ids;
    for (Unit* u : units) ids.insert(u->id);
    std::string checkError;
    FILE* f = fmemopen(const_cast<unsigned char*>(bytes.data()), bytes.size(), "rb");
    // The check gets the known ids and the map size as arguments, so 10 and 2 must match the field
    // loaded in SetUp. Load below takes only the stream and works on the live game.
    const bool checked = ReplayMng::CheckSection(f, ids, 10, 2, &checkError);
    std::fclose(f);
    std::string error;
    // The first stream has been read from, so the bytes are opened again for Load to start at the
    // first one.
    f = fmemopen(const_cast<unsigned char*>(bytes.data()), bytes.size(), "rb");
    const bool loaded = Replay()->Load(f, &error);
    std::fclose(f);
    EXPECT_EQ(checked, loaded) << error << " / " << checkError;
    if (!loaded) {
      EXPECT_FALSE(error.empty());
      // The comparison goes through the saved form, so it covers what Save writes: a list half
      // filled before the refusal would show up here.
      EXPECT_EQ(Saved(), before) << "a refused section changed the replay: " << error;
    }
    EXPECT_FALSE(ProgressMng::GetInstance()->IsExitRequested());
    if (why != nullptr) *why = error;
    return loaded;
  }

  // Index i holds the unit with id i + 1, which is how the ids in the raw records relate to these
  // pointers.
  std::vector<Unit*> units;
  Magic* weapon = nullptr;
};

}  // namespace

TEST_F(ReplaySection, ARecordedPhaseRoundTripsByteForByte) {
  RecordPhase();
  OperationMng::GetInstance()->sideToMove = 1;
  Replay()->PrepareReplay();  // the record becomes the play list
  RecordPhase();              // and side 1 records again
  const Bytes first = Saved();
  const size_t units = Replay()->units.size();
  // The replay and the units' links to it are both cleared, so that the checks after Read can pass
  // only if Load builds them anew. The local count named units hides the member, hence
  // this->units.
  Replay()->Reset();
  for (Unit* u : this->units) u->replayUnit = nullptr;
  ASSERT_TRUE(Read(first));
  EXPECT_EQ(Replay()->units.size(), units);
  EXPECT_EQ(Replay()->playEvents.size(), 5u);
  EXPECT_EQ(Replay()->recordEvents.size(), 5u);
  EXPECT_EQ(this->units[0]->GetReplayUnit().Get(), Replay()->units.front().Get());
  EXPECT_EQ(Replay()->units.front()->hexCopy[0], Replay()->GetChip(0, 0));
  EXPECT_EQ(Saved(), first);
}

TEST_F(ReplaySection, ASectionCutShortAnywhereIsRefused) {
  RecordPhase();
  OperationMng::GetInstance()->sideToMove = 1;
  Replay()->PrepareReplay();
  const Bytes whole = Saved();
  // The lengths run from 0 to one byte short of the whole, so the last cut falls inside the
  // closing count. The uncut section is accepted afterwards, which shows that the cut alone caused
  // the refusals.
  for (size_t n = 0; n < whole.size(); ++n) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
    EXPECT_FALSE(Read(cut)) << "cut at " << n;
  }
  EXPECT_TRUE(Read(whole));
}

TEST_F(ReplaySection, BadIdsHexesAndRecordsRefuseTheSection) {
  const RawRecord move{.unit = 1, .route = {{0, 0}, {1, 0}}};
  // The unchanged move, and the shot after it, must be accepted first; otherwise a case could be
  // refused for a fault in its template and prove nothing.
  ASSERT_TRUE(Read(Section({{}}, {move})));
  // A shot that names its units and weapon everywhere it can.
  const RawRecord shot{.type = 25,
                       .unit = 3,
                       .second = 2,
                       .magic = 1999001,
                       .destroyed = {2},
                       .logKind = 2,
                       .logUnit = 2,
                       .logWeapon = 1999001,
                       .logHex = {1, 1}};
  ASSERT_TRUE(Read(Section({{}}, {shot})));
  auto shotWith = [&](std::function<void(RawRecord&)> change) {
    RawRecord r = shot;
    change(r);
    return std::vector<RawRecord>{r};
  };
  struct Case {
    const char* what;
    std::vector<RawUnit> units;
    std::vector<RawRecord> play;
  };
  auto with = [&](std::function<void(RawRecord&)> change) {
    RawRecord r = move;
    change(r);
    return std::vector<RawRecord>{r};
  };
  // Columns run from 0 to 9 and rows from 0 to 1, so column 10 and row 2 are the first values past
  // the edge. Some changes alter one field of the template, others assign a new record whose
  // unnamed fields return to their defaults.
  const Case cases[] = {
      {"a replay unit of no unit", {{.id = 77}}, {}},
      {"two replay units of one unit", {{}, {}}, {}},
      {"a replay unit's hex between hexes", {{.hex = {1.5, 0}}}, {}},
      {"a replay unit's hex not a number", {{.hex = {kNaN, 0}}}, {}},
      {"a replay unit's hex beyond the map", {{.hex = {10, 0}}}, {}},
      {"a replay unit's hex before the map", {{.hex = {0, -1}}}, {}},
      {"a replay unit's facing not a number", {{.facing = kNaN}}, {}},
      {"a spot level above 3", {{.spot = 4}}, {}},
      {"a move of one hex", {}, with([](RawRecord& r) { r.route.pop_back(); })},
      {"a move of no unit", {}, with([](RawRecord& r) { r.unit = -1; })},
      {"a move of an unknown unit", {}, with([](RawRecord& r) { r.unit = 55; })},
      {"a route hex off the map", {}, with([](RawRecord& r) {
         r.route[1] = {0, 2};
       })},
      {"a route hex not a number", {}, with([](RawRecord& r) {
         r.route[1] = {kNaN, 0};
       })},
      {"a point not a number", {}, with([](RawRecord& r) { r.py = kNaN; })},
      {"a shot without a weapon", {}, with([](RawRecord& r) {
         // Leaving magic at -1 writes a zero presence byte, so the weapon is absent; the next case
         // writes an id that is present but not in the weapon table.
         r = {.type = 25, .unit = 3, .second = 2};
       })},
      {"a shot with an unknown weapon", {}, with([](RawRecord& r) {
         r = {.type = 25, .unit = 3, .second = 2, .magic = 4242};
       })},
      {"a shell without a hex", {}, with([](RawRecord& r) {
         r = {.type = 27, .second = 2, .magic = 1999001};
       })},
      {"a mine without a hex", {}, with([](RawRecord& r) { r = {.type = 40, .param = 1}; })},
      {"a mine count out of bounds", {}, with([](RawRecord& r) {
         r = {.type = 40, .param = 1000, .hex = {1, 1}};
       })},
      {"a flag of no unit", {}, with([](RawRecord& r) { r = {.type = 41, .flag = 1}; })},
      {"a spot level record of 7", {}, with([](RawRecord& r) {
         r = {.type = 23, .value = 7, .unit = 1};
       })},
      {"a log piece of an unknown kind", {}, with([](RawRecord& r) { r.logKind = 9; })},
      // Every id a shot record holds, one at a time, naming what the file
      // does not hold.
      {"a shot by an unknown unit", {}, shotWith([](RawRecord& r) { r.unit = 55; })},
      {"a shot at an unknown unit", {}, shotWith([](RawRecord& r) { r.second = 55; })},
      {"a shot with an unknown weapon", {}, shotWith([](RawRecord& r) { r.magic = 4242; })},
      {"a shot result of an unknown unit", {}, shotWith([](RawRecord& r) {
         // Unit 2 exists and 55 does not, so looking at the first unit of the list alone would
         // miss the bad one.
         r.destroyed = {2, 55};
       })},
      {"a log piece of an unknown unit", {}, shotWith([](RawRecord& r) { r.logUnit = 55; })},
      {"a log piece of an unknown weapon", {}, shotWith([](RawRecord& r) { r.logWeapon = 4242; })},
      {"a log piece's hex off the map", {}, shotWith([](RawRecord& r) {
         r.logHex = {0, 2};
       })},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(Read(Section(c.units, c.play), &why)) << c.what;
  }
  // Read has already failed the test if a case asked the game to end. Clearing the request keeps
  // it from reaching the tests that run after this one in the same process.
  ProgressMng::GetInstance()->exitRequested = 0;
}

TEST_F(ReplaySection, RecordsNoReplayStoresAreReadPastAndLeftOut) {
  const RawRecord move{.unit = 1, .route = {{0, 0}, {1, 0}}};
  const RawRecord unknown{.type = 99, .unit = 55};  // its ids are not looked at
  const RawRecord window{.type = 5};                // opens the options screen
  // The move stands between the two records that are left out, so it is read correctly only if the
  // first is consumed to its exact length.
  ASSERT_TRUE(Read(Section({{}}, {unknown, move, window})));
  ASSERT_EQ(Replay()->playEvents.size(), 1u);
  EXPECT_EQ(Replay()->playEvents.begin()->second->typeId, 22);
  // Records of the smallest size fill the file to its end and still fit.
  const RawRecord sound{.type = 19};
  // These records have no optional part, only zero presence bytes and zero counts. A reader that
  // judged the count by a larger minimum record size would refuse this section.
  ASSERT_TRUE(Read(Section({}, {sound, sound, sound})));
  EXPECT_EQ(Replay()->playEvents.size(), 3u);
}
