/*
 * Checks units against a small catalogue and a bare 20 x 20 map: how they are read from scenario
 * and save files, linked, commanded, worn down and dug in. The fixture rebuilds both before each
 * test, and its helpers put units on the hexes and in the lists of the shared UnitMng, whose
 * methods the tests then call. Record tests write bytes to a temporary file, rewind it and read it
 * back. A save is read in two steps, first ReadSaveSection for the units, then RelinkAll to turn
 * stored ids back into pointers. Rule tests set suppression, losses or positions by hand and
 * mostly check values on both sides of a limit.
 */
#include "battlefield/unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "ai/unit_ai.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
#include "battlefield/unit_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "platform/platform.h"
#include "support/battle_reset.h"
#include "support/headless.h"

namespace {

using namespace record_io;

// A small catalogue of its own so the tests do not depend on the tables.
class Units : public vhtest::BattleTest {
 protected:
  // The managers are singletons shared by the tests in the process, so what a test relies on is
  // set here and not taken from the test before it.
  void SetUp() override {
    vhtest::EnsureHeadless();
    UnitMng::GetInstance()->Reset();
    PlayerMng::GetInstance()->Reset();
    OperationMng::GetInstance()->deploying = 0;
    ProgressMng::GetInstance()->exitRequested = 0;
    // A reference to the catalogue's own container: clearing it drops entries left by others, and
    // the four types below become the only ones that can be looked up.
    auto& types = CatalogueUnitMng::GetInstance()->units;
    types.clear();
    AddType(1000000, 0, 0, 50);    // headquarters
    AddType(1010000, 1, 0, 40);    // infantry
    AddType(1020000, 10, 0, 100);  // middle beast
    AddType(1150000, 17, 6, 60);   // transport beast
    MapChipMng* map = MapChipMng::GetInstance();
    map->columns = 20;
    map->rows = 20;
    for (int x = 0; x < 20; ++x) {
      for (int y = 0; y < 20; ++y) {
        sp<MapChip>& chip = map->grid[HexIndex(x, y)];
        // A new chip for each hex also means an empty unit list, which the tests that count the
        // units of a hex depend on.
        chip.Reset(new MapChip);
        chip->column = x;
        chip->row = y;
      }
    }
  }
  // Units go first, because they point at chips and at catalogue entries that are released in the
  // next two steps. The deploying and exit flags are then put back for whatever runs next in the
  // process.
  void TearDown() override {
    UnitMng::GetInstance()->Reset();
    for (auto& chip : MapChipMng::GetInstance()->grid) chip.Reset();
    CatalogueUnitMng::GetInstance()->units.clear();
    OperationMng::GetInstance()->deploying = 1;
    ProgressMng::GetInstance()->exitRequested = 0;
  }
  // The type number is not assigned but decoded from the digits of the id, so the type argument
  // serves only as a check: 1150000 has to decode to 17.
  static void AddType(int id, int type, int capacity, int cost) {
    sp<CatalogueUnit> unit(new CatalogueUnit);
    unit->DecodeId(std::to_string(id));
    unit->id = id;
    unit->men = 10;
    unit->movePoints = 8;
    unit->experience = 2;
    unit->cost = cost;
    unit->transportCapacity = capacity;
    // A fatal assertion leaves only this helper. With a mismatch the entry is never added, while
    // SetUp carries on with the next type.
    ASSERT_EQ(unit->type, type);
    CatalogueUnitMng::GetInstance()->units.emplace(id, unit);
  }
  // The pointer is into the shared catalogue entry and does not own it. It is good until TearDown
  // clears the catalogue, and a change made through it reaches every unit of that type.
  static CatalogueUnit* Type(int id) {
    return CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(id);
  }
  static MapChip* Hex(int x, int y) { return MapChipMng::GetInstance()->GetChip(x, y).Get(); }
  // A unit on the map of its side's lists.
  static sp<Unit> Make(int typeId, int side, int x, int y, int rank = 0) {
    // The unit is registered in three places: the list of its hex, the on-map list of its side and
    // the kind lists. A test that wants a passenger aboard must take it off the hex's list again
    // itself.
    UnitMng* units = UnitMng::GetInstance();
    sp<Unit> unit(new Unit);
    unit->type = Type(typeId);
    unit->side = side;
    unit->commandRank = rank;
    unit->deployed = 1;
    unit->PlaceOnHex(Hex(x, y));
    units->OnMapList(side).push_back(unit);
    // Comes after side and rank are set, since captains and leaders of a side are kept in lists of
    // their own, such as redCaptains and redLeaders.
    units->AddToKindLists(unit);
    return unit;
  }
};

// A scenario record written field by field.
std::vector<char> ScenarioRecord(int id, int typeId, int side, double facing, int arrival, double x,
                                 double y, int rank, int link, bool orders, double reserve = 0.3) {
  // The order and width of these writes are the file format the loader expects. The fixed part is
  // nine 4-byte integers with four 8-byte doubles, less one integer for the unwritten orders: 8 x
  // 4 + 4 x 8 = 64 bytes.
  FILE* file = std::tmpfile();
  WriteInt(file, id);
  WriteInt(file, typeId);
  WriteInt(file, side);
  WriteDouble(file, facing);
  WriteInt(file, arrival);
  WriteDouble(file, 12.5);
  WriteDouble(file, x);
  WriteDouble(file, y);
  WriteInt(file, 0x5);
  WriteInt(file, rank);
  WriteInt(file, link);
  // This flag tells the reader whether the optional orders block follows. The block adds three
  // integers and two doubles, 12 + 16 = 28 bytes.
  WriteInt(file, orders ? 1 : 0);
  if (orders) {
    WriteInt(file, 3);
    WriteInt(file, 1);
    WriteInt(file, 20);
    WriteDouble(file, reserve);
    WriteDouble(file, 0.4);
  }
  // After the last write the file position equals the length of the record, so it gives the buffer
  // size. It has to be read before the rewind.
  std::vector<char> bytes(std::ftell(file));
  std::rewind(file);
  std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return bytes;
}

// Returns the file positioned at its start, ready for a loader. The caller must close it, which
// also deletes the temporary file.
FILE* FileOf(const std::vector<char>& bytes) {
  FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

// Covers the record length with and without orders, and the values the loader works out itself
// instead of copying them from the record.
TEST_F(Units, ScenarioRecordSizesOrdersAndDerivedFields) {
  EXPECT_EQ(ScenarioRecord(1, 1000000, 0, 0, 0, 1, 1, 0, 0, false).size(), 64u);
  EXPECT_EQ(ScenarioRecord(1, 1000000, 0, 0, 0, 1, 1, 0, 0, true).size(), 92u);
  // The loader stores one minus the reserve, held to the range 0 to 1: 0.3 gives 0.7, -0.5 would
  // give 1.5 and becomes 1.0, and 1.5 would give -0.5 and becomes 0.0.
  const struct { double reserve, ratio; } reserves[] = {{0.3, 0.7}, {-0.5, 1.0}, {1.5, 0.0}};
  for (auto c : reserves) {
    FILE* file =
        FileOf(ScenarioRecord(7, 1000000, 1, 4 * std::numbers::pi, 0, 3, 4, 0, 0, true, c.reserve));
    Unit unit;
    std::string error;
    ASSERT_TRUE(unit.LoadFromScenario(file, &error)) << error;
    // The position shows that the loader consumed the orders block exactly. A byte too few or too
    // many would shift every record after this one.
    EXPECT_EQ(std::ftell(file), 92);
    EXPECT_DOUBLE_EQ(unit.ai->fireReserveRatio, c.ratio);
    EXPECT_EQ(unit.commandRank, kRankHQ);  // headquarters get rank bit 1
    EXPECT_EQ(unit.men, 10);
    EXPECT_EQ(unit.movePoints, 8);
    EXPECT_EQ(unit.deployed, 1);
    EXPECT_NEAR(unit.facing, 0.0, 1e-12);  // normalised into (-pi, pi]
    std::fclose(file);
  }
  // The lower end of the facing range is open, so -pi has to come out as +pi. Arrival turn 2
  // instead of 0 leaves the unit undeployed.
  FILE* file = FileOf(ScenarioRecord(7, 1010000, 0, -std::numbers::pi, 2, 3, 4, 0, 0, false));
  Unit unit;
  std::string error;
  ASSERT_TRUE(unit.LoadFromScenario(file, &error));
  EXPECT_DOUBLE_EQ(unit.facing, std::numbers::pi);
  EXPECT_EQ(unit.deployed, 0);
  std::fclose(file);
}

TEST_F(Units, BadScenarioRecordsAreRefused) {
  // Each record is a valid one with a single field spoiled, so a refusal can be put down to that
  // field.
  const std::vector<std::vector<char>> bad = {
      ScenarioRecord(1, 1010001, 0, 0, 0, 1, 1, 0, 0, false),  // unknown type
      ScenarioRecord(1, 1010000, 2, 0, 0, 1, 1, 0, 0, false),  // side 2
      ScenarioRecord(1, 1010000, 0, NAN, 0, 1, 1, 0, 0, false),
      ScenarioRecord(1, 1010000, 0, 0, 0, 100, 1, 0, 0, false),  // off the grid
      ScenarioRecord(1, 1010000, 0, 0, 0, 1, 1, 8, 0, false),    // rank bits
      ScenarioRecord(1, 1010000, 0, 0, -1, 1, 1, 0, 0, false),   // arrival turn
  };
  for (const auto& bytes : bad) {
    FILE* file = FileOf(bytes);
    // A fresh unit and error text for each record, so that a message left by an earlier refusal
    // cannot satisfy the check for a non-empty error.
    Unit unit;
    std::string error;
    EXPECT_FALSE(unit.LoadFromScenario(file, &error));
    EXPECT_FALSE(error.empty());
    std::fclose(file);
  }
  std::vector<char> cut = ScenarioRecord(1, 1010000, 0, 0, 0, 1, 1, 0, 0, true);
  // 80 of 92 bytes keep the fixed 64 and the three order integers, which end at 76, and break off
  // halfway through the first double. The loader must notice a short read inside the optional
  // block too.
  cut.resize(80);
  FILE* file = FileOf(cut);
  Unit unit;
  std::string error;
  EXPECT_FALSE(unit.LoadFromScenario(file, &error));
  std::fclose(file);
}

// Gives the fields values that can be told apart, writes the whole section, empties the manager
// and compares the unit read back. A field added to the save record needs a line in both halves.
TEST_F(Units, SaveRecordRoundTripKeepsEveryField) {
  sp<Unit> transport = Make(1150000, 1, 5, 6, kRankCaptain);
  sp<Unit> passenger = Make(1010000, 1, 5, 6, kRankLeader);
  // Make put the passenger on the hex's list, but a carried unit is not listed there. Without this
  // the state being saved would not be one the game produces.
  Hex(5, 6)->units.remove(passenger.Get());
  // A link is held by both units, each pointing at the other. RelinkAll refuses a pair that is
  // stored on one side only.
  transport->link = passenger.Get();
  passenger->link = transport.Get();
  sp<Unit> enemy = Make(1020000, 0, 9, 9);
  Unit* u = transport.Get();
  u->movePoints = 3;
  u->hexesMoved = 2;
  u->men = 9;
  u->facing = -2.5;
  u->arrivalTurn = 0;
  u->reactionDistance = 7.5;
  u->suppression = 45.25;
  u->lossRate = 0.125;
  u->searchPoint = 2;
  u->attackingFlag = 1;
  u->endFlag = 1;
  u->entrenchment = 3;
  u->fireSignature = 6;
  u->alerted = 1;
  u->entrenchmentStarted = 0;
  u->commandLink = 2;
  u->setUpCountdown = 1;
  u->bombardmentHex = Hex(11, 12);
  u->reactFlags = 0x9;
  u->ai.Reset(new UnitAI);
  u->ai->role = 2;
  u->ai->goalMode = 1;
  u->ai->searchRadius = 14;
  u->ai->fireReserveRatio = 0.35;
  u->ai->defenderActivation = 0.2;
  // The remembered enemy is another pointer that can only be stored as an id. It belongs to the
  // other side, so it can be resolved only once the units of both sides are loaded.
  sp<searchmemory> seen(new searchmemory);
  seen->unit = enemy.Get();
  seen->threshold = 0.5;
  u->searchMemory.push_back(seen);

  FILE* file = std::tmpfile();
  UnitMng* units = UnitMng::GetInstance();
  ASSERT_TRUE(units->WriteSection(file));
  std::rewind(file);
  units->Reset();
  // The chips stay in place across the reload, so their lists are emptied by hand. Otherwise the
  // old units would still be counted on hex (5, 6) at the end of the test.
  for (auto& chip : MapChipMng::GetInstance()->grid) {
    if (chip) chip->units.clear();
  }
  std::string error;
  ASSERT_TRUE(units->ReadSaveSection(file, &error)) << error;
  std::fclose(file);
  // Has to follow the complete read, because a record may name a unit that is stored after it, as
  // the transport does with its passenger.
  ASSERT_TRUE(units->RelinkAll(&error)) << error;

  ASSERT_EQ(units->redOnMap.size(), 2u);
  // The lists keep their order through the file, so the transport, made first, is at the front and
  // its passenger at the back. The local pointers still hold the old objects, which supply the
  // expected id and type.
  const Unit* r = units->redOnMap.front().Get();
  EXPECT_EQ(r->id, transport->id);
  EXPECT_EQ(r->type, transport->type);
  EXPECT_EQ(r->movePoints, 3);
  EXPECT_EQ(r->hexesMoved, 2);
  EXPECT_EQ(r->men, 9);
  EXPECT_EQ(r->side, 1);
  EXPECT_DOUBLE_EQ(r->facing, -2.5);
  EXPECT_DOUBLE_EQ(r->reactionDistance, 7.5);
  EXPECT_DOUBLE_EQ(r->suppression, 45.25);
  EXPECT_DOUBLE_EQ(r->lossRate, 0.125);
  EXPECT_DOUBLE_EQ(r->searchPoint, 2);
  EXPECT_EQ(r->attackingFlag, 1);
  EXPECT_EQ(r->endFlag, 1);
  EXPECT_EQ(r->entrenchment, 3);
  EXPECT_EQ(r->alive, 1);
  EXPECT_EQ(r->effective, 1);
  EXPECT_EQ(r->retreated, 0);
  EXPECT_EQ(r->fireSignature, 6);
  EXPECT_EQ(r->alerted, 1);
  EXPECT_EQ(r->entrenchmentStarted, 0);
  EXPECT_EQ(r->commandLink, 2);
  EXPECT_EQ(r->deployed, 1);
  EXPECT_EQ(r->setUpCountdown, 1);
  EXPECT_EQ(r->bombardmentHex, Hex(11, 12));
  EXPECT_EQ(r->hex, Hex(5, 6));
  EXPECT_EQ(r->reactFlags, 0x9);
  EXPECT_EQ(r->commandRank, kRankCaptain);
  EXPECT_EQ(r->link, units->redOnMap.back().Get());
  EXPECT_EQ(r->link->link, r);
  ASSERT_TRUE(r->ai);
  EXPECT_EQ(r->ai->role, 2);
  EXPECT_EQ(r->ai->goalMode, 1);
  EXPECT_EQ(r->ai->searchRadius, 14);
  EXPECT_DOUBLE_EQ(r->ai->fireReserveRatio, 0.35);
  EXPECT_DOUBLE_EQ(r->ai->defenderActivation, 0.2);
  ASSERT_EQ(r->searchMemory.size(), 1u);
  // The memory must point at the newly loaded enemy and not at the old object, which is still
  // alive through the local pointer.
  EXPECT_EQ(r->searchMemory.front()->unit, units->blueOnMap.front().Get());
  EXPECT_DOUBLE_EQ(r->searchMemory.front()->threshold, 0.5);
  // The passenger follows the transport and is not in the hex's list.
  EXPECT_EQ(Hex(5, 6)->units.size(), 1u);
  EXPECT_EQ(units->redCaptains.size(), 1u);
  EXPECT_EQ(units->redLeaders.size(), 1u);
}

// Fixes the layout of the save file: the size of a record, the leading count and the order in
// which the manager's lists are written.
TEST_F(Units, SaveRecordSizeAndSectionOrder) {
  UnitMng* units = UnitMng::GetInstance();
  sp<Unit> waiting(new Unit);
  waiting->type = Type(1010000);
  FILE* file = std::tmpfile();
  ASSERT_TRUE(waiting->Save(file));
  EXPECT_EQ(std::ftell(file), 120);
  sp<searchmemory> entry(new searchmemory);
  waiting->searchMemory.push_back(entry);
  waiting->searchMemory.push_back(entry);
  // The second save overwrites the first from the start of the same file, so the position is again
  // the length of one record. Two search memory entries add 24 bytes, 12 each: 120 + 24 = 144.
  std::rewind(file);
  waiting->Save(file);
  EXPECT_EQ(std::ftell(file), 144);
  std::fclose(file);

  std::vector<int> expected;
  // Puts a unit straight into the given list and notes its id, so the order of the calls below is
  // the order the file must have.
  auto add = [&](std::list<sp<Unit>>& list, int side) {
    sp<Unit> unit(new Unit);
    unit->type = Type(1010000);
    unit->side = side;
    list.push_back(unit);
    expected.push_back(unit->id);
  };
  for (int i = 0; i < 3; ++i) add(units->blueOnMap, 0);
  // Units of one side are not all written together by state: the destroyed blue units come before
  // the red ones on the map, and the reinforcements before the destroyed red units.
  add(units->blueDestroyed, 0);
  add(units->redOnMap, 1);
  add(units->redOnMap, 1);
  add(units->reinforcements, 1);
  add(units->redDestroyed, 1);
  add(units->retreatedUnits, 0);
  file = std::tmpfile();
  ASSERT_TRUE(units->WriteSection(file));
  std::rewind(file);
  int32_t n;
  ReadInt(file, &n);
  EXPECT_EQ(n, 9);
  for (int id : expected) {
    int32_t stored;
    ReadInt(file, &stored);
    EXPECT_EQ(stored, id);
    // The id just read is the first 4 bytes of a record, and 4 + 116 = 120 leads to the next one.
    // This works only because these units have no search memory, which would lengthen their
    // records.
    std::fseek(file, 116, SEEK_CUR);
  }
  std::fclose(file);
}

// RelinkAll has to check a pair before it sets either pointer, so that a refused file leaves no
// half-made link behind.
TEST_F(Units, BadLinksLeaveNothingLinked) {
  UnitMng* units = UnitMng::GetInstance();
  sp<Unit> a = Make(1150000, 0, 1, 1);
  sp<Unit> b = Make(1010000, 0, 1, 1);
  sp<Unit> c = Make(1010000, 1, 2, 2);
  const struct {
    Unit* from;
    int to;
    Unit* back;
    int backTo;
  } cases[] = {
      {a.Get(), b->id, b.Get(), 0},      // not symmetric
      {a.Get(), c->id, c.Get(), a->id},  // other side
      {b.Get(), c->id, c.Get(), b->id},  // neither carries
      {b.Get(), 999, nullptr, 0},        // no such unit
  };
  for (auto k : cases) {
    // Wipes the saved links of the case before, so each case fails for its own reason alone.
    for (auto* u : {a.Get(), b.Get(), c.Get()}) {
      u->savedLinkId = 0;
      u->savedLinkPresent = false;
    }
    k.from->savedLinkId = k.to;
    k.from->savedLinkPresent = true;
    if (k.back != nullptr) {
      k.back->savedLinkId = k.backTo;
      k.back->savedLinkPresent = k.backTo != 0;
    }
    std::string error;
    EXPECT_FALSE(units->RelinkAll(&error));
    EXPECT_EQ(a->link, nullptr);
    EXPECT_EQ(b->link, nullptr);
  }
  // A failed FindUnitById ends the program, so the missing id 999 has to be reported through the
  // return value and error text instead.
  EXPECT_FALSE(ProgressMng::GetInstance()->IsExitRequested());
}

// A transport and its passenger still waiting to arrive keep their link
// through a save: the passenger arrives aboard, off the hex's list.
TEST_F(Units, WaitingReinforcementsKeepTheirLinkThroughASave) {
  UnitMng* units = UnitMng::GetInstance();
  sp<Unit> transport(new Unit), passenger(new Unit);
  transport->type = Type(1150000);
  passenger->type = Type(1010000);
  for (Unit* u : {transport.Get(), passenger.Get()}) {
    u->side = 1;
    u->arrivalTurn = 2;
    u->hex = Hex(3, 3);
  }
  transport->link = passenger.Get();
  passenger->link = transport.Get();
  units->reinforcements = {transport, passenger};
  // The ids are copied out because the local pointers are dropped before the read, leaving the
  // reloaded objects as the only ones to look at.
  const int transportId = transport->id, passengerId = passenger->id;
  FILE* file = std::tmpfile();
  ASSERT_TRUE(units->WriteSection(file));
  std::rewind(file);
  transport.Reset();
  passenger.Reset();
  units->Reset();
  std::string error;
  ASSERT_TRUE(units->ReadSaveSection(file, &error)) << error;
  std::fclose(file);
  ASSERT_TRUE(units->RelinkAll(&error)) << error;
  ASSERT_EQ(units->reinforcements.size(), 2u);
  Unit* t = units->reinforcements.front().Get();
  Unit* p = units->reinforcements.back().Get();
  ASSERT_EQ(t->id, transportId);
  ASSERT_EQ(p->id, passengerId);
  EXPECT_EQ(t->link, p);
  EXPECT_EQ(p->link, t);
  EXPECT_EQ(t->hex, Hex(3, 3));
  EXPECT_TRUE(Hex(3, 3)->units.empty());  // not yet arrived
  // A turn has two phases, side 0 first, so arrival turn 2 for side 1 falls in phase 4.
  OperationMng::GetInstance()->phase = 4;
  OperationMng::GetInstance()->sideToMove = 1;
  units->ArriveReinforcements();
  EXPECT_TRUE(p->IsPassenger());
  EXPECT_EQ(Hex(3, 3)->units.size(), 1u);
}

TEST_F(Units, ReinforcementsArriveByTurnOfTheirSide) {
  UnitMng* units = UnitMng::GetInstance();
  OperationMng* operation = OperationMng::GetInstance();
  sp<Unit> blue(new Unit), red(new Unit), passenger(new Unit), transport(new Unit);
  for (auto* u : {blue.Get(), red.Get(), passenger.Get()}) u->type = Type(1010000);
  transport->type = Type(1150000);
  blue->side = 0;
  red->side = 1;
  passenger->side = 1;
  transport->side = 1;
  for (auto* u : {blue.Get(), red.Get(), passenger.Get(), transport.Get()}) {
    u->arrivalTurn = 2;
    u->hex = Hex(3, 3);
    units->reinforcements.push_back(units->FindUnitById(u->id).IsNone() ? sp<Unit>() : sp<Unit>());
    units->reinforcements.pop_back();
  }
  ProgressMng::GetInstance()->exitRequested = 0;
  // The passenger stands before its transport here, so arrival must not depend on the carrier
  // having been placed first.
  units->reinforcements = {blue, red, passenger, transport};
  passenger->link = transport.Get();
  transport->link = passenger.Get();
  const struct {
    int phase, side;
    size_t blueCount, redCount;
  } steps[] = {{2, 1, 0, 0}, {3, 0, 1, 0}, {4, 1, 1, 3}};
  for (auto s : steps) {
    operation->phase = s.phase;
    operation->sideToMove = s.side;
    units->ArriveReinforcements();
    EXPECT_EQ(units->blueOnMap.size(), s.blueCount) << s.phase;
    EXPECT_EQ(units->redOnMap.size(), s.redCount) << s.phase;
  }
  EXPECT_TRUE(units->reinforcements.empty());
  EXPECT_EQ(Hex(3, 3)->units.size(), 3u);  // the passenger is not in the hex's list
  EXPECT_EQ(passenger->deployed, 1);
}

TEST_F(Units, CommandLinks) {
  UnitMng* units = UnitMng::GetInstance();
  // Captain linked to the HQ; a unit in range of it and of the HQ ends with 1.
  sp<Unit> hq = Make(1000000, 0, 0, 0, kRankHQ);
  sp<Unit> captain = Make(1010000, 0, 0, 8, kRankCaptain);
  sp<Unit> both = Make(1010000, 0, 0, 6);
  sp<Unit> underCaptain = Make(1010000, 0, 4, 11);
  sp<Unit> leader = Make(1010000, 0, 0, 12, kRankLeader);
  sp<Unit> underLeader = Make(1010000, 0, 0, 15);
  // These distances make sure that each unit below has just the commander the test intends. A
  // change to the hex distance would fail here first, not in the link values.
  ASSERT_GT(GetHexDistance(hq->hex, underCaptain->hex), 9);
  ASSERT_LE(GetHexDistance(captain->hex, underCaptain->hex), 6);
  ASSERT_GT(GetHexDistance(leader->hex, underCaptain->hex), 3);
  ASSERT_GT(GetHexDistance(hq->hex, leader->hex), 9);
  ASSERT_GT(GetHexDistance(captain->hex, underLeader->hex), 6);
  // Side 1: a leader under an unlinked captain only, and a unit under it.
  sp<Unit> lone = Make(1010000, 1, 19, 0, kRankCaptain);
  sp<Unit> leader2 = Make(1010000, 1, 19, 5, kRankLeader);
  sp<Unit> follower = Make(1010000, 1, 19, 7);
  sp<Unit> beast = Make(1020000, 1, 19, 6);  // another category: the leader does not command it
  units->UpdateCommandLinks();
  // A link is one more than that of the commander, and the smallest one wins. The chain runs
  // headquarters, captain 1, leader 2, unit under the leader 3, while the unit in reach of both
  // headquarters and captain takes 1 and not 2.
  EXPECT_EQ(captain->commandLink, 1);
  EXPECT_EQ(both->commandLink, 1);
  EXPECT_EQ(underCaptain->commandLink, 2);
  EXPECT_EQ(leader->commandLink, 2);
  EXPECT_EQ(underLeader->commandLink, 3);
  EXPECT_EQ(underLeader->GetExperience(), 3);
  // Without a headquarters the captain has 0, but the units below still count from there: the
  // leader gets 1 and its follower 2.
  EXPECT_EQ(lone->commandLink, 0);
  EXPECT_EQ(leader2->commandLink, 1);
  EXPECT_EQ(follower->commandLink, 2);
  EXPECT_EQ(beast->commandLink, 0);
  // A suppressed headquarters commands nobody.
  hq->suppression = 30;
  units->UpdateCommandLinks();
  EXPECT_EQ(captain->commandLink, 0);
}

// Each phase start takes 15 percent of suppression, and 15 more for each step
// of the command link, on the side to move and the other side alike.
TEST_F(Units, SuppressionRecoversFasterUnderCommand) {
  // Runs the same setup for either side to move, so everything is cleared at the top of each pass.
  // The units stay on side 0 in both.
  for (int sideToMove : {0, 1}) {
    UnitMng::GetInstance()->Reset();
    for (auto& chip : MapChipMng::GetInstance()->grid) {
      if (chip) chip->units.clear();
    }
    OperationMng::GetInstance()->sideToMove = sideToMove;
    OpponentPlayer::GetInstance()->Reset();  // no command skill on either side
    sp<Unit> hq = Make(1000000, 0, 0, 0, kRankHQ);
    sp<Unit> commanded = Make(1010000, 0, 0, 3);
    sp<Unit> alone = Make(1010000, 0, 19, 19);
    hq->suppression = 20;  // below 30: still commands
    commanded->suppression = alone->suppression = 50;
    // Nothing here updates the command links beforehand, so the factor of 0.7 comes out only if
    // PreparePhase refreshes them before it takes suppression off.
    UnitMng::GetInstance()->PreparePhase();
    ASSERT_EQ(commanded->commandLink, 1);
    EXPECT_DOUBLE_EQ(commanded->suppression, 50 * 0.7) << sideToMove;
    EXPECT_DOUBLE_EQ(alone->suppression, 50 * 0.85) << sideToMove;
    EXPECT_DOUBLE_EQ(hq->suppression, 20 * 0.85) << sideToMove;
  }
}

// Losses are valued at cost times loss rate for units on the map and for retreated ones, and at
// full cost for destroyed ones.
TEST_F(Units, LostAndTotalValuesAndRemoval) {
  UnitMng* units = UnitMng::GetInstance();
  sp<Unit> blue = Make(1010000, 0, 1, 1);       // cost 40
  sp<Unit> red = Make(1020000, 1, 2, 2);        // cost 100
  sp<Unit> redGone = Make(1010000, 1, 3, 3);    // cost 40
  sp<Unit> transport = Make(1150000, 1, 4, 4);  // cost 60
  sp<Unit> passenger = Make(1010000, 1, 4, 4);
  // Puts the passenger aboard by hand, as a carried unit is missing from the list of its hex.
  Hex(4, 4)->units.remove(passenger.Get());
  transport->link = passenger.Get();
  passenger->link = transport.Get();
  blue->lossRate = 0.5;
  red->lossRate = 0.25;
  redGone->lossRate = 0.5;
  units->RetreatUnit(redGone.Get());
  units->RemoveDestroyedUnit(transport.Get());
  // The passenger is back on the hex before the transport leaves it.
  EXPECT_EQ(passenger->link, nullptr);
  EXPECT_EQ(passenger->hex, Hex(4, 4));
  ASSERT_EQ(Hex(4, 4)->units.size(), 1u);
  EXPECT_EQ(Hex(4, 4)->units.front(), passenger.Get());
  EXPECT_EQ(transport->alive, 0);
  EXPECT_EQ(units->redDestroyed.size(), 1u);
  EXPECT_DOUBLE_EQ(units->CalcBlueLostValue(), 20.0);
  // The tank-sized share is 0.25 x 100 = 25, the destroyed transport counts its whole 60 and the
  // retreated infantry 0.5 x 40 = 20. The passenger that got off has no losses and adds nothing.
  EXPECT_DOUBLE_EQ(units->CalcRedLostValue(), 25.0 + 60.0 + 20.0);
  EXPECT_EQ(units->CalcBlueTotalValue(), 40);
  // Totals keep counting units that were destroyed or have retreated, so the value a side started
  // with does not shrink during play.
  EXPECT_EQ(units->CalcRedTotalValue(), 100 + 40 + 40 + 60);
  // A retreated unit is still found by its id; a missing one ends the program.
  EXPECT_EQ(units->FindUnitById(redGone->id).Get(), redGone.Get());
  EXPECT_FALSE(ProgressMng::GetInstance()->IsExitRequested());
  // Must stay last, because the failed lookup sets the exit flag that the line before expects to
  // be clear.
  EXPECT_TRUE(units->FindUnitById(12345).IsNone());
  EXPECT_TRUE(ProgressMng::GetInstance()->IsExitRequested());
}

TEST_F(Units, SuppressionLimitsAndTexts) {
  sp<Unit> beast = Make(1020000, 0, 1, 1);
  sp<Unit> infantry = Make(1010000, 1, 2, 2);
  beast->movePoints = infantry->movePoints = 8;
  // The limit itself already pins a unit: a beast moves at 59.9 but not at 60, and infantry stops
  // at 30.
  beast->suppression = 59.9;
  EXPECT_TRUE(beast->CanMove());
  beast->suppression = 60;
  EXPECT_FALSE(beast->CanMove());
  infantry->suppression = 30;
  EXPECT_FALSE(infantry->CanMove());
  EXPECT_STREQ(infantry->GetConditionText(), "釘付");
  EXPECT_EQ(infantry->GetDisplayName(), "？？？");
  // Spot level 2 is enough to identify a beast, while infantry at the same level shows only its
  // class with a question mark.
  infantry->searchPoint = 2;
  EXPECT_EQ(infantry->GetDisplayName(), "歩兵？");
  EXPECT_FALSE(infantry->IsIdentified());
  sp<Unit> enemyBeast = Make(1020000, 1, 3, 3);
  enemyBeast->searchPoint = 2;
  EXPECT_TRUE(enemyBeast->IsIdentified());
  sp<Unit> still(new Unit);
  still->type = Type(1000000);
  // A type that cannot move would make the ratio a division by zero, and the expected answer is a
  // full 1.0. The entry is shared, so its value is put back afterwards.
  still->type->movePoints = 0;
  EXPECT_DOUBLE_EQ(still->GetMovePointRatio(), 1.0);
  still->type->movePoints = 8;
}

// Entering a hex starts the count afresh. The first update only marks the unit as settled, and
// each later one adds a level as long as the unit is not pinned.
TEST_F(Units, EntrenchmentGrowsFromTheSecondStillPhaseStart) {
  sp<Unit> infantry = Make(1010000, 0, 1, 1);
  infantry->OnHexEntered();
  infantry->UpdateEntrenchment();
  EXPECT_EQ(infantry->entrenchment, 0);
  infantry->UpdateEntrenchment();
  EXPECT_EQ(infantry->entrenchment, 1);
  // Pinned: no deeper, but the stay counts, so it digs in once it recovers.
  infantry->OnHexEntered();
  infantry->suppression = 30;
  infantry->UpdateEntrenchment();
  EXPECT_EQ(infantry->entrenchment, 0);
  EXPECT_EQ(infantry->entrenchmentStarted, 1);
  infantry->suppression = 0;
  infantry->UpdateEntrenchment();
  EXPECT_EQ(infantry->entrenchment, 1);
  // Eight more updates would take the depth from 1 to 9, so the 5 below is the upper limit.
  for (int i = 0; i < 8; ++i) infantry->UpdateEntrenchment();
  EXPECT_EQ(infantry->entrenchment, 5);
}

// Once settled, infantry digs in below suppression 30, a beast below 60.
TEST_F(Units, EntrenchmentStopsAtTheSuppressionThatPinsTheUnit) {
  struct Case {
    int typeId;
    double suppression;
    int entrenchment;
  } cases[] = {{1010000, 29.9, 1}, {1010000, 30, 0}, {1020000, 59.9, 1}, {1020000, 60, 0}};
  for (const Case& c : cases) {
    sp<Unit> unit = Make(c.typeId, 0, 1, 1);
    // Sets the stay back to its beginning, so that exactly one of the two updates can add depth
    // and the result is either 0 or 1.
    unit->OnHexEntered();
    unit->UpdateEntrenchment();  // the first still phase start: settled
    unit->suppression = c.suppression;
    unit->UpdateEntrenchment();
    EXPECT_EQ(unit->entrenchment, c.entrenchment) << c.typeId << " at " << c.suppression;
  }
}

// The set-up countdown falls by one when (1 - loss rate) x 100 beats the
// draw and by one more when the second draw is below 15 x the side's skill;
// from suppression 30 on it does not fall.
TEST_F(Units, SetUpCountdownByLossesSkillAndSuppression) {
  struct Case {
    double suppression;
    int first, second;  // the draws; -1: not drawn
    int countdown;
  } cases[] = {
      {0, 49, 14, 0},  // 50 > 49, 14 < 15
      {0, 50, 15, 2},  // neither
      {29.9, 49, 99, 1},
      {30, -1, -1, 2},  // pinned: no draw
  };
  // With a skill of 1 the second draw has to be below 15 x 1 = 15, which puts 14 and 15 on either
  // side of the limit.
  PlayerMng::GetInstance()->skills[2] = 1;
  for (const Case& c : cases) {
    // A new unit starts with a countdown of 2, so the results 0, 1 and 2 mean that both draws, one
    // draw or neither took effect.
    sp<Unit> gun = Make(1010000, 0, 1, 1);
    gun->lossRate = 0.5;
    gun->suppression = c.suppression;
    platform::ClearScriptedRand();
    if (c.first >= 0) platform::PushScriptedRand(c.first);
    if (c.second >= 0) platform::PushScriptedRand(c.second);
    platform::PushScriptedRand(77);  // the next draw, left for the check below
    gun->CountDownSetUp();
    EXPECT_EQ(gun->setUpCountdown, c.countdown) << c.suppression << " " << c.first;
    // Finding 77 next proves that the countdown used just the draws of the case. One draw too many
    // would have taken it, and one too few would leave another number in front of it.
    EXPECT_EQ(platform::GetRand(99), 77) << c.suppression << " " << c.first;
    platform::ClearScriptedRand();
  }
  // TearDown does not touch the player's skills, so the value is put back here.
  PlayerMng::GetInstance()->skills[2] = 0;
}

}  // namespace
