// Booking, cancelling, return fire and the order of execution, and the
// combat section of a saved battle.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "combat/combat.h"
#include "combat/combat_fixture.h"
#include "combat/replay_effects.h"
#include "core/loading_mng.h"
#include "ui/object.h"

namespace {

using vhtest::ScriptedChance;

class CombatBooking : public vhtest::CombatField {
 protected:
  void SetUp() override {
    // The base class builds the grid and settings first; the weapon and type made here belong to
    // the fixture and live as long as it does.
    CombatField::SetUp();
    // The range of 10 covers the three columns between the opposing units in these tests, so
    // distance does not prevent a shot.
    rifle = Weapon(10, 20, 4, 10, 100);
    infantry = Type(1, rifle);
  }
  // The replay records in the order they were kept: type id and firing unit
  // (the unit for the flag records).
  static std::vector<std::pair<int, Unit*>> Records() {
    std::vector<std::pair<int, Unit*>> out;
    for (const auto& [key, effect] : ReplayMng::GetInstance()->recordEvents) {
      const bool flagRecord = effect->typeId == 41;
      // Records of other kinds may have no firing unit; they appear as a null pointer, which the
      // expected lists spell out.
      out.emplace_back(effect->typeId, flagRecord ? effect->unit.Get() : effect->secondUnit.Get());
    }
    return out;
  }

  Magic* rifle = nullptr;
  CatalogueUnit* infantry = nullptr;
  CombatMng* combats = CombatMng::GetInstance();
};

TEST_F(CombatBooking, CancellingTheFirstOfTwoBookingsKeepsTheSecond) {
  Unit* shooter = Make(infantry, 0, 5, 5);
  Unit* first = Make(infantry, 1, 8, 5);
  Unit* second = Make(infantry, 1, 8, 7);
  combats->BookActiveCombat(shooter, first);
  combats->BookActiveCombat(shooter, second);
  EXPECT_EQ(shooter->attackingFlag, 1);
  EXPECT_EQ(ReplayMng::GetInstance()->sequenceKey, 2);  // each booking its own step

  // One call takes back one booking, the oldest, and lowers the attacking flag even though another
  // booking of the same unit remains.
  combats->CancelBooking(shooter);
  ASSERT_EQ(combats->bookedCombats.size(), 1u);
  EXPECT_EQ(combats->bookedCombats.front()->target, second);
  EXPECT_EQ(combats->attackingUnits.size(), 1u);
  EXPECT_EQ(shooter->attackingFlag, 0);

  // A unit with an attacker entry but no booking keeps its flag.
  Unit* idle = Make(infantry, 0, 2, 2);
  idle->attackingFlag = 1;
  auto* entry = new AttackingUnit;
  entry->unit = idle;
  // The list's smart pointer takes over the entry, so the test must not delete it.
  combats->attackingUnits.push_back(sp<AttackingUnit>(entry));
  combats->CancelBooking(idle);
  EXPECT_EQ(combats->attackingUnits.size(), 1u);
  EXPECT_EQ(idle->attackingFlag, 1);
}

TEST_F(CombatBooking, ReturnFireRunsAfterTheAttacksInTheAnsweringSidesOrder) {
  Unit* a1 = Make(infantry, 0, 5, 5);
  Unit* a2 = Make(infantry, 0, 5, 9);
  Unit* c1 = Make(infantry, 1, 8, 5);
  Unit* c2 = Make(infantry, 1, 8, 9);
  combats->BookActiveCombat(a1, c1);
  combats->BookActiveCombat(a2, c2);
  {
    // Each answering unit scores both attackers (spot factor, then the
    // random part): c1 prefers a2, c2 prefers a2 too.
    ScriptedChance chance;
    // Zeros for the first attacker and the full 20 for the second tip the otherwise equal scores
    // towards a2.
    chance.Then(10, 0).Then(20, 0).Then(10, 0).Then(20, 20);
    chance.Then(10, 0).Then(20, 0).Then(10, 0).Then(20, 20);
    combats->ExecuteBookedCombats();
    // All eight draws must be used up; a ninth would already have failed inside the script, so
    // execution draws for the choice of targets and nothing else.
    EXPECT_EQ(chance.Left(), 0u);
  }
  EXPECT_TRUE(combats->bookedCombats.empty());
  EXPECT_TRUE(combats->attackingUnits.empty());
  EXPECT_EQ(a1->attackingFlag, 0);
  // The answering units appear after both attacks and in their own order, c1 before c2, although
  // both fire at a2. They add no 41 record.
  const std::vector<std::pair<int, Unit*>> expected = {
      {41, a1}, {41, a2},                                      // bookings
      {25, a1}, {41, a1},      {19, nullptr},                  // a1's attack
      {25, a2}, {41, a2},      {19, nullptr},                  // a2's attack
      {25, c1}, {19, nullptr}, {25, c2},      {19, nullptr}};  // return fire, as attacks
  EXPECT_EQ(Records(), expected);
  // Four shots in the air, the shortest one first with its sound played.
  ASSERT_EQ(combats->graphObjects.size(), 4u);
  ASSERT_EQ(ProgressMng::GetInstance()->mainQueue.size(), 1u);
  EXPECT_EQ(ProgressMng::GetInstance()->mainQueue.front()->typeId, 19);
  EXPECT_EQ(combats->graphObjects.front()->value, 0);
}

TEST_F(CombatBooking, NothingBookedExecutesNothing) {
  Unit* a = Make(infantry, 0, 5, 5);
  // An enemy within range makes sure that the silence comes from the missing booking and not from
  // a lack of targets.
  Make(infantry, 1, 8, 5);
  ScriptedChance chance;  // no draw at all
  combats->ExecuteBookedCombats();
  EXPECT_TRUE(combats->graphObjects.empty());
  EXPECT_TRUE(ReplayMng::GetInstance()->recordEvents.empty());
  EXPECT_EQ(a->attackingFlag, 0);
}

TEST_F(CombatBooking, DeadEndsFireNothingButOrderedFireStillClearsItsFlag) {
  Unit* a = Make(infantry, 0, 5, 5);
  Unit* t = Make(infantry, 1, 8, 5);
  Unit* gunner = Make(infantry, 0, 3, 3);
  combats->BookActiveCombat(a, t);
  combats->BookDirectAttackCombat(gunner, Hex(9, 9));
  // The flag is raised by hand, so the check at the end shows execution clearing it and does not
  // rest on what booking did.
  gunner->attackingFlag = 1;
  // The deaths come after booking, as when a unit falls before its own order is carried out: one
  // booking loses its target, the other its attacker.
  t->alive = 0;
  gunner->alive = 0;
  // Booking keeps records of its own; they are dropped so that the list shows only what execution
  // adds.
  ReplayMng::GetInstance()->recordEvents.clear();
  ScriptedChance chance;  // t is dead: nobody answers, nothing is drawn
  combats->ExecuteBookedCombats();
  EXPECT_TRUE(combats->graphObjects.empty());
  EXPECT_TRUE(ReplayMng::GetInstance()->recordEvents.empty());
  EXPECT_EQ(a->attackingFlag, 0);
  EXPECT_EQ(gunner->attackingFlag, 0);
}

// ---------------------------------------------------------------------------
// The combat section

class CombatSection : public CombatBooking {
 protected:
  void TearDown() override {
    // The fixture owns this file and closes it here, so a test that lends it out must make sure
    // nobody else closes it.
    if (file != nullptr) std::fclose(file);
    CombatBooking::TearDown();
  }
  void Rewind() { std::rewind(file); }
  FILE* file = std::tmpfile();
};

TEST_F(CombatSection, BookingsAndScoresComeBackInOrder) {
  Unit* a = Make(infantry, 0, 5, 5);
  Unit* b = Make(infantry, 0, 6, 6);
  Unit* t = Make(infantry, 1, 8, 5);
  combats->BookActiveCombat(a, t);
  combats->BookDirectAttackCombat(b, Hex(12, 3));
  // This return fire goes straight into the list without an attacker entry, which is why three
  // bookings but only two entries come back.
  sp<Combat> counter(new CounterCombat);
  counter->attacker = t;
  counter->target = a;
  combats->bookedCombats.push_back(counter);
  combats->attackingUnits.front()->score = 12.75;
  combats->WriteSection(file);
  // Only the combat lists are emptied. The units stay in the unit manager, so the stored ids lead
  // back to the same objects and pointers can be compared.
  combats->bookedCombats.clear();
  combats->attackingUnits.clear();

  Rewind();
  std::string error;
  ASSERT_TRUE(combats->ReadSection(file, &error)) << error;
  ASSERT_EQ(combats->bookedCombats.size(), 3u);
  auto it = combats->bookedCombats.begin();
  EXPECT_EQ((*it)->kind, 1);
  EXPECT_EQ((*it)->attacker, a);
  EXPECT_EQ((*it)->target, t);
  ++it;
  EXPECT_EQ((*it)->kind, 3);
  EXPECT_EQ((*it)->attacker, b);
  EXPECT_EQ((*it)->targetHex, Hex(12, 3));
  ++it;
  EXPECT_EQ((*it)->kind, 2);
  EXPECT_EQ((*it)->attacker, t);
  ASSERT_EQ(combats->attackingUnits.size(), 2u);
  EXPECT_EQ(combats->attackingUnits.front()->unit, a);
  EXPECT_EQ(combats->attackingUnits.front()->score, 12.75);
  EXPECT_EQ(combats->attackingUnits.back()->unit, b);
  // Reading must use up the section to its last byte, because whatever follows in a save starts
  // there.
  EXPECT_EQ(std::fgetc(file), EOF);
}

// Records as a damaged or foreign file may hold them.
void WriteInt(FILE* f, int32_t v) {
  // Raw bytes in the machine's own order, which is how the section reader takes them.
  std::fwrite(&v, 4, 1, f);
}
void WriteDouble(FILE* f, double v) {
  std::fwrite(&v, 8, 1, f);
}

TEST_F(CombatSection, BadRecordsRefuseTheWholeSection) {
  Unit* a = Make(infantry, 0, 5, 5);
  Unit* t = Make(infantry, 1, 8, 5);
  struct Case {
    const char* what;
    int kind;
    int hasAttacker, hasTarget, hasHex;
    double column;
  };
  const Case cases[] = {
      {"kind 5", 5, 1, 1, 0, 0},
      {"kind -1", -1, 1, 1, 0, 0},
      {"attack without target", 1, 1, 0, 0, 0},
      {"return fire without attacker", 2, 0, 1, 0, 0},
      {"direct attack without hex", 3, 1, 0, 0, 0},
      {"bombardment off the map", 4, 1, 0, 1, 40},
      {"a flag of 2", 0, 2, 1, 0, 0},
  };
  for (const Case& c : cases) {
    std::FILE* f = std::tmpfile();
    WriteInt(f, 2);
    // A good first record that must not be kept either.
    WriteInt(f, 1), WriteInt(f, 1), WriteInt(f, a->id), WriteInt(f, 1), WriteInt(f, t->id);
    WriteInt(f, 0);
    WriteInt(f, c.kind);
    WriteInt(f, c.hasAttacker);
    // An id follows any flag other than 0, so the record with a flag of 2 keeps its full length
    // and is not refused for being short.
    if (c.hasAttacker != 0) WriteInt(f, a->id);
    WriteInt(f, c.hasTarget);
    if (c.hasTarget != 0) WriteInt(f, t->id);
    WriteInt(f, c.hasHex);
    // The grid has 21 columns, so column 40 lies outside it.
    if (c.hasHex != 0) WriteDouble(f, c.column), WriteDouble(f, 2);
    WriteInt(f, 0);
    std::rewind(f);
    // A booking made beforehand shows that a refused section leaves the current list alone. Its
    // attacker is t, while the records name a, so the two cannot be confused.
    combats->BookActiveCombat(t, a);
    std::string error;
    EXPECT_FALSE(combats->ReadSection(f, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    ASSERT_EQ(combats->bookedCombats.size(), 1u) << c.what;
    EXPECT_EQ(combats->bookedCombats.front()->attacker, t) << c.what;
    combats->bookedCombats.clear();
    combats->attackingUnits.clear();
    std::fclose(f);
  }
  // A count the file cannot hold, and a file that ends inside a record.
  for (int count : {1000, 1}) {
    std::FILE* f = std::tmpfile();
    WriteInt(f, count);
    WriteInt(f, 1), WriteInt(f, 1), WriteInt(f, a->id), WriteInt(f, 1);
    std::rewind(f);
    std::string error;
    EXPECT_FALSE(combats->ReadSection(f, &error)) << count;
    EXPECT_TRUE(combats->bookedCombats.empty());
    std::fclose(f);
  }
}

TEST_F(CombatSection, TheLoadJobHandsOnOrEndsTheLoad) {
  Unit* a = Make(infantry, 0, 5, 5);
  Unit* t = Make(infantry, 1, 8, 5);
  combats->BookActiveCombat(a, t);
  combats->WriteSection(file);
  combats->bookedCombats.clear();
  Rewind();
  ProgressMng* progress = ProgressMng::GetInstance();
  LoadingMng* loader = LoadingMng::GetInstance();
  // LoadStep takes its input from these two fields: the open file and the mark that a load is
  // waiting.
  combats->file = file;
  combats->savePending = 1;
  combats->LoadStep();
  EXPECT_EQ(combats->bookedCombats.size(), 1u);
  // After a good section the open file is passed on to the progress manager, which reads what
  // comes next.
  EXPECT_EQ(progress->tailFile, file);
  EXPECT_EQ(progress->tailPending, 1);
  EXPECT_EQ(combats->savePending, 0);
  progress->tailPending = 0;
  // The file is taken back, since TearDown will close it.
  progress->tailFile = nullptr;

  // A damaged section: the file is closed, the load ends and the game stops.
  std::FILE* bad = std::tmpfile();
  WriteInt(bad, 1);
  // Kind 7 does not exist, so the section is refused at its first record.
  WriteInt(bad, 7);
  std::rewind(bad);
  combats->file = bad;
  combats->savePending = 1;
  // One pending load is entered so that its removal can be seen below.
  loader->pendingCount = 1;
  combats->LoadStep();
  // LoadStep has closed the damaged file itself, so the test must not close it again.
  EXPECT_EQ(combats->file, nullptr);
  EXPECT_EQ(combats->savePending, 0);
  EXPECT_EQ(loader->pendingCount, 0);
  EXPECT_TRUE(progress->IsExitRequested());
  EXPECT_EQ(progress->tailPending, 0);
  // The booking from the good load above is still there.
  EXPECT_EQ(combats->bookedCombats.size(), 1u);
  loader->pendingCount = 0;
  progress->exitRequested = 0;
}

}  // namespace
