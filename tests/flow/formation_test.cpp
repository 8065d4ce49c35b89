// The army purchase rules, the starting armies, the formation sections of
// save files and the army the unit manager makes of the formations.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/table_line.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/effect.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "flow/formation_mng.h"
#include "flow/player_mng.h"
#include "support/battle_reset.h"
#include "support/headless.h"

namespace {

// Drives the purchase rules through the real singletons, filled with a small catalogue of six
// types. FormationTest resets the catalogue, the points, the rights and the effect queue before
// each test; Line then puts an army straight into FormationMng, and the tests act on it through
// the buying, selling, saving and loading calls. Purchases answer in two ways: the points and
// lines change at once, while sounds, list refreshes and removals wait as effects in ProgressMng's
// main queue. Snapshot turns the points, rights and lines into one string, so that a refused
// purchase or a failed load can be shown to have changed nothing.
constexpr int kHQ = 1000000, kFoot = 1010000, kBeast = 1020000, kBeast2 = 1020100, kMage = 1060000,
              kTransport = 1160000;
// Prices and rights share one index, with two neighbouring rights for each category: 0 and 1 serve
// infantry, 4 and 5 the mages.
constexpr int kPrices[kFormationRights] = {100, 250, 150, 400, 120, 300, 60, 150, 60, 150, 60, 150};
// The army starts with one each of rights 1, 3, 5, 6, 8 and 10. Right 1 carries 15 infantry and
// right 5 carries 6 mages, the limits the cases below push against.
constexpr int kStartRights[kFormationRights] = {0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0};
constexpr int kPoints = 3500;

// Men and move points are the same for all types, so just the id and the cost differ. Adding an id
// that exists replaces its entry with a new object, which the test of the reread catalogue relies
// on.
void AddType(int id, int cost) {
  sp<CatalogueUnit> type(new CatalogueUnit);
  type->DecodeId(std::to_string(id));
  type->id = id;
  type->cost = cost;
  type->men = 10;
  type->movePoints = 8;
  CatalogueUnitMng::GetInstance()->units[id] = type;
}

// Counts the effects of one type that wait in the main queue, without running them. In these tests
// 20 is the purchase sound, 29 the removal of an empty line and 30 the refresh of the purchase
// list.
int Count(int typeId) {
  const std::vector<int> types = [&] {
    std::vector<int> ids;
    for (const sp<Effect>& e : ProgressMng::GetInstance()->mainQueue) ids.push_back(e->typeId);
    return ids;
  }();
  int n = 0;
  for (int id : types) n += id == typeId;
  return n;
}

// The members are public because the cases reach them through a FormationTest pointer inside
// lambdas of a derived test class, where C++ refuses protected access. SetUp may run several times
// in one test.
class FormationTest : public vhtest::BattleTest {
 public:
  void SetUp() override {
    vhtest::EnsureHeadless();
    CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
    AbandonTableRead(&catalogue->loading, &catalogue->file, catalogue->lineBuffer);
    // The catalogue outlives a test, so it is emptied before the six types go in.
    catalogue->units.clear();
    AddType(kHQ, 80);
    AddType(kFoot, 50);
    AddType(kBeast, 110);
    AddType(kBeast2, 130);
    AddType(kMage, 100);
    AddType(kTransport, 30);
    PlayerMng::GetInstance()->nation = 0;
    PlayerMng::GetInstance()->formationPoints = kPoints;
    fm = FormationMng::GetInstance();
    fm->formations.clear();
    fm->remainingPoints = kPoints;
    for (int i = 0; i < kFormationRights; ++i) {
      // Rights and minimums start equal, and rights at their minimum cost no points. What a test
      // buys on top is what gets charged.
      fm->rights[i] = fm->minimumRights[i] = kStartRights[i];
      fm->rightPrices[i] = kPrices[i];
    }
    ProgressMng::GetInstance()->mainQueue.clear();
    ProgressMng::GetInstance()->exitRequested = 0;
  }
  void TearDown() override {
    fm->formations.clear();
    CatalogueUnitMng::GetInstance()->units.clear();
    ProgressMng::GetInstance()->mainQueue.clear();
    ProgressMng::GetInstance()->exitRequested = 0;
    // The jobs and their count are reset together, so that no count remains for jobs that are
    // gone.
    LoadingMng::GetInstance()->jobs.clear();
    LoadingMng::GetInstance()->pendingCount = 0;
  }
  // A line of the army, the points then recomputed as the formation scene does.
  Formation* Line(int id, int count, int captains = 0, int leaders = 0) {
    sp<Formation> line(new Formation);
    line->unit = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(id);
    line->count = count;
    line->captains = captains;
    line->leaders = leaders;
    // This goes past the purchase rules, which lets a test build an army that could not be bought,
    // such as 20 infantry under a right for 15. An existing line of the same id is replaced.
    fm->formations[id] = line;
    fm->UpdatePoints();
    // The map keeps ownership; the pointer is good until the line is removed or replaced.
    return line.Get();
  }
  Formation* At(int id) {
    // Uses find, because formations[id] would insert an empty line for an id that is not there.
    auto it = fm->formations.find(id);
    return it == fm->formations.end() ? nullptr : it->second.Get();
  }
  // Everything a refused purchase must leave as it was.
  std::string Snapshot() {
    std::string s = std::to_string(fm->remainingPoints);
    for (int i = 0; i < kFormationRights; ++i) {
      s += "," + std::to_string(fm->rights[i]) + "/" + std::to_string(fm->minimumRights[i]);
    }
    for (const auto& [id, f] : fm->formations) {
      s += ";" + std::to_string(id) + ":" + std::to_string(f->count) + "(" +
           std::to_string(f->captains) + "," + std::to_string(f->leaders) + ")";
    }
    return s;
  }
  // Points to the singleton, which the fixture does not own. SetUp sets it, so it must run before
  // any helper.
  FormationMng* fm = nullptr;
};

// ---------------------------------------------------------------------------
// The purchase rules as one table

struct PurchaseCase {
  const char* name;
  std::function<void(FormationTest*)> setUp;
  // Returns whether the purchase succeeded. For a refusal it must return false, and then the whole
  // Snapshot is compared too.
  std::function<bool(FormationTest*)> act;
  bool done;
  int pointsChange;  // remainingPoints after - before, when done
};

TEST_F(FormationTest, PurchaseRules) {
  const PurchaseCase cases[] = {
      {"the 7th mage is refused under the free company right",
       [](FormationTest* t) { t->Line(kMage, 6); },
       [](FormationTest* t) { return t->fm->BuyFormation(kMage); }, false, 0},
      {"a platoon right raises the mages' capacity to 8",
       [](FormationTest* t) { t->Line(kMage, 6); },
       [](FormationTest* t) {
         // One platoon right adds 2 to the 6 of the company right. The 7th and 8th mage fit and
         // the 9th is refused, so the case costs 120 + 2 × 100 = 320 points.
         EXPECT_TRUE(t->fm->BuyRight(4));
         EXPECT_EQ(t->fm->GetCategoryCapacity(2), 8);
         EXPECT_TRUE(t->fm->BuyFormation(kMage));
         EXPECT_TRUE(t->fm->BuyFormation(kMage));
         EXPECT_FALSE(t->fm->BuyFormation(kMage));
         return t->At(kMage)->count == 8;
       },
       true, -120 - 2 * 100},
      {"an infantry company right is not sold below its minimum",
       [](FormationTest* t) { t->Line(kFoot, 14); },
       [](FormationTest* t) { return t->fm->SellRight(1); }, false, 0},
      {"an infantry company right is not sold while 20 need it",
       [](FormationTest* t) {
         // The right is raised before Line, whose UpdatePoints then charges it. With 20 infantry a
         // sale would leave room for just 15, so it is refused although the right is above its
         // minimum.
         t->fm->rights[1] = 2;
         t->Line(kFoot, 20);
       },
       [](FormationTest* t) { return t->fm->SellRight(1); }, false, 0},
      {"an infantry company right above the need is sold for its price",
       [](FormationTest* t) {
         // 15 infantry still fit the one right that remains, so this sale goes through and gives
         // back 250.
         t->fm->rights[1] = 2;
         t->Line(kFoot, 15);
       },
       [](FormationTest* t) { return t->fm->SellRight(1); }, true, 250},
      {"a right held below its minimum is not sold further",
       [](FormationTest* t) { t->fm->rights[6] = 0; },
       [](FormationTest* t) { return t->fm->SellRight(6); }, false, 0},
      {"an army over its rights buys nothing there", [](FormationTest* t) { t->Line(kFoot, 20); },
       [](FormationTest* t) { return t->fm->BuyFormation(kFoot); }, false, 0},
      {"a unit costing exactly the points left is bought",
       [](FormationTest* t) {
         t->Line(kFoot, 1);
         // Set after Line, which recomputes the points and would overwrite the value. A mage costs
         // 100, so exactly 0 remain.
         t->fm->remainingPoints = 100;
       },
       [](FormationTest* t) { return t->fm->BuyFormation(kMage) && t->fm->remainingPoints == 0; },
       true, -100},
      {"a unit costing one point more than is left is refused",
       [](FormationTest* t) { t->fm->remainingPoints = 99; },
       [](FormationTest* t) { return t->fm->BuyFormation(kMage); }, false, 0},
      {"a right costing more than is left is refused",
       [](FormationTest* t) { t->fm->remainingPoints = 249; },
       [](FormationTest* t) { return t->fm->BuyRight(1); }, false, 0},
      {"the last headquarters is not sold", [](FormationTest* t) { t->Line(kHQ, 1); },
       [](FormationTest* t) { return t->fm->SellUnit(t->At(kHQ)); }, false, 0},
      {"a second headquarters unit is sold", [](FormationTest* t) { t->Line(kHQ, 2); },
       [](FormationTest* t) { return t->fm->SellUnit(t->At(kHQ)) && t->At(kHQ)->count == 1; }, true,
       80},
      {"a sale takes a leader before a captain", [](FormationTest* t) { t->Line(kFoot, 3, 1, 2); },
       [](FormationTest* t) {
         // Three units carry 1 captain and 2 leaders. After the sale two units cannot hold three
         // ranks, so one leader goes and 1 + 1 remain.
         const bool sold = t->fm->SellUnit(t->At(kFoot));
         const Formation* f = t->At(kFoot);
         return sold && f->count == 2 && f->captains == 1 && f->leaders == 1;
       },
       true, 50},
      {"a sale with room for the ranks keeps them",
       [](FormationTest* t) { t->Line(kFoot, 4, 1, 2); },
       [](FormationTest* t) {
         // Four units with three ranks become three units, and all the ranks still fit.
         const bool sold = t->fm->SellUnit(t->At(kFoot));
         return sold && t->At(kFoot)->captains == 1 && t->At(kFoot)->leaders == 2;
       },
       true, 50},
      {"selling the last unit takes its captain and removes the line after the frame",
       [](FormationTest* t) { t->Line(kFoot, 1, 1, 0); },
       [](FormationTest* t) {
         // The sale brings the count to 0 but leaves the line in the map, so At still finds it on
         // the next line. The queued effect takes it out when the queue is applied.
         EXPECT_TRUE(t->fm->SellUnit(t->At(kFoot)));
         EXPECT_EQ(t->At(kFoot)->captains, 0);
         EXPECT_EQ(Count(29), 1);
         ProgressMng::ApplyQueue(ProgressMng::GetInstance()->mainQueue);
         return t->At(kFoot) == nullptr;
       },
       true, 50},
      {"a line that still has units is not removed", [](FormationTest* t) { t->Line(kFoot, 2); },
       [](FormationTest* t) { return t->fm->RemoveFormation(kFoot); }, false, 0},
      {"a row of a line no longer in the army sells nothing",
       [](FormationTest* t) { t->Line(kFoot, 2); },
       [](FormationTest* t) {
         // Same type and same count, but not the object the army holds; the rules must go by the
         // line itself. Since the sale has to fail, the || goes on to try the purchase as well.
         Formation stale;
         stale.unit = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(kFoot);
         stale.count = 2;
         return t->fm->SellUnit(&stale) || t->fm->BuyUnit(&stale);
       },
       false, 0},
      {"buying then selling a right returns exactly its price",
       [](FormationTest* t) { t->Line(kFoot, 3); },
       [](FormationTest* t) {
         // The spent points are watched from step to step, because the net change of 0 would also
         // fit a right that was free both ways.
         const int spent = t->fm->GetSpentPoints();
         EXPECT_TRUE(t->fm->BuyRight(3));
         EXPECT_EQ(t->fm->GetSpentPoints(), spent + 400);
         return t->fm->SellRight(3) && t->fm->GetSpentPoints() == spent;
       },
       true, 0},
      {"buying then selling a unit returns exactly its cost",
       [](FormationTest* t) { t->Line(kFoot, 3); },
       [](FormationTest* t) {
         // The purchase takes 50 and the sale returns 50.
         return t->fm->BuyUnit(t->At(kFoot)) && t->fm->SellUnit(t->At(kFoot));
       },
       true, 0},
      {"headquarters and transports get no captain or leader",
       [](FormationTest* t) {
         t->Line(kHQ, 2);
         t->Line(kTransport, 2);
       },
       [](FormationTest* t) { return t->At(kHQ)->AddCaptain() || t->At(kTransport)->AddLeader(); },
       false, 0},
      {"captains and leaders together stay within the count",
       [](FormationTest* t) { t->Line(kFoot, 3, 1, 2); },
       [](FormationTest* t) { return t->At(kFoot)->AddLeader() || t->At(kFoot)->AddCaptain(); },
       false, 0},
      {"a second captain joins one captain among three",
       [](FormationTest* t) { t->Line(kFoot, 3, 1, 0); },
       [](FormationTest* t) { return t->At(kFoot)->AddCaptain() && t->At(kFoot)->captains == 2; },
       true, 0},
      {"no captain to remove", [](FormationTest* t) { t->Line(kFoot, 3, 0, 1); },
       [](FormationTest* t) { return t->At(kFoot)->RemoveCaptain(); }, false, 0},
      {"no leader to remove", [](FormationTest* t) { t->Line(kFoot, 3, 1, 0); },
       [](FormationTest* t) { return t->At(kFoot)->RemoveLeader(); }, false, 0},
  };
  for (const PurchaseCase& c : cases) {
    // Every case starts from the fresh fixture state, so the order of the table does not matter
    // and no case inherits an army.
    SetUp();
    c.setUp(this);
    const int before = fm->remainingPoints;
    const int spentBefore = fm->GetSpentPoints();
    const std::string state = Snapshot();
    // Emptied after the preparation, so that the effects counted later come from the purchase
    // alone.
    ProgressMng::GetInstance()->mainQueue.clear();
    const bool done = c.act(this);
    EXPECT_EQ(done, c.done) << c.name;
    if (c.done) {
      EXPECT_EQ(fm->remainingPoints - before, c.pointsChange) << c.name;
    } else {
      // Refused: nothing changed, no sound; the purchase list may refresh.
      EXPECT_EQ(Snapshot(), state) << c.name;
      EXPECT_EQ(Count(20), 0) << c.name;
    }
    EXPECT_GE(fm->remainingPoints, 0) << c.name;
    // The points moved step by step follow the points spent.
    EXPECT_EQ(fm->remainingPoints - before, spentBefore - fm->GetSpentPoints()) << c.name;
  }
}

TEST_F(FormationTest, PurchasesQueueTheListRefreshThenTheirSound) {
  // Preparing the line must queue nothing itself, or the size below would not be 2.
  Line(kFoot, 2);
  ASSERT_TRUE(fm->BuyUnit(At(kFoot)));
  const std::list<sp<Effect>>& queue = ProgressMng::GetInstance()->mainQueue;
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.front()->typeId, 30);
  EXPECT_EQ(queue.back()->typeId, 20);
  // Two entries of the queue could still share one object; these have to be separate effects.
  EXPECT_NE(queue.front().Get(), queue.back().Get());
}

TEST_F(FormationTest, HeadquartersAndPricesAndRightCategories) {
  Line(kFoot, 2);
  fm->EnsureHQ();
  ASSERT_NE(At(kHQ), nullptr);
  EXPECT_EQ(At(kHQ)->count, 1);
  // 3500 - 80 - 2 × 50 = 3320. The starting rights are not charged.
  EXPECT_EQ(fm->remainingPoints, kPoints - 80 - 100);
  // A second call must not add another headquarters.
  fm->EnsureHQ();
  EXPECT_EQ(fm->CountHQFormations(), 1);
  // For this nation EnsureHQ adds nothing, so the count stays 0 once the old line is erased.
  PlayerMng::GetInstance()->nation = 5;
  fm->formations.erase(kHQ);
  fm->EnsureHQ();
  EXPECT_EQ(fm->CountHQFormations(), 0);

  EXPECT_TRUE(fm->ParsePriceRow("rights,1,2,3,4,5,6,7,8,9,10,11,12"));
  for (int i = 0; i < kFormationRights; ++i) EXPECT_EQ(fm->rightPrices[i], i + 1);
  // One row is a price short, one has a negative price, one a price that is no number, and one has
  // no prices at all. A refused row fills in the error and leaves the twelfth price at the 12 of
  // the good row.
  for (const char* bad : {"rights,1,2,3,4,5,6,7,8,9,10,11", "rights,1,2,3,4,5,6,7,8,9,10,11,-12",
                          "rights,1,2,3,4,5,6,7,8,9,10,11,x", "rights"}) {
    std::string error;
    EXPECT_FALSE(fm->ParsePriceRow(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fm->rightPrices[11], 12) << bad;
  }
  const int categories[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
  for (int i = 0; i < kFormationRights; ++i)
    EXPECT_EQ(FormationMng::GetRightCategory(i), categories[i]);
  // An index outside 0 to 11 gives category 0, which is also the answer for rights 0 and 1, so the
  // result cannot reveal a bad index.
  EXPECT_EQ(FormationMng::GetRightCategory(12), 0);
  EXPECT_EQ(FormationMng::GetRightCategory(-1), 0);
}

// Every id a starting army can use: nations 1 to 4, every kind, three suffixes.
void AddEveryRosterKind() {
  for (int nation = 1; nation <= 4; ++nation) {
    for (int code = 0; code < 18; ++code) {
      // An id is nation, kind and suffix in decimal places: nation 1, code 1 and suffix 0 make
      // 1010000, the id of kFoot. The loops add 4 × 18 × 3 = 216 types at cost 10, which also
      // replace the differently priced types from SetUp.
      for (int suffix : {0, 100, 300}) AddType(nation * 1000000 + code * 10000 + suffix, 10);
    }
  }
}

TEST_F(FormationTest, StartingArmiesFitTheFreeRights) {
  AddEveryRosterKind();
  for (int nation = 0; nation < 4; ++nation) {
    fm->formations.clear();
    // The player's nation counts from 0 and the nation in an id from 1, so nation 0 fields types
    // from 1000000 on.
    PlayerMng::GetInstance()->nation = nation;
    fm->SetDefaultFormations();
    // Nothing in this loop clears the request, so one raised for an earlier nation would show up
    // for the later ones too.
    EXPECT_FALSE(ProgressMng::GetInstance()->IsExitRequested()) << nation;
    EXPECT_EQ(fm->CountHQFormations(), 1) << nation;
    for (int i = 0; i < kFormationRights; ++i) {
      EXPECT_EQ(fm->rights[i], kStartRights[i]);
      EXPECT_EQ(fm->minimumRights[i], kStartRights[i]);
    }
    for (int k = 0; k < kPurchaseCategories; ++k) {
      EXPECT_LE(fm->CountUnitsInCategory(k), fm->GetCategoryCapacity(k)) << nation << " " << k;
    }
    for (const auto& [id, f] : fm->formations) {
      EXPECT_LE(f->captains + f->leaders, f->count) << id;
      if (f->unit->GetCategory() == kUnitCategoryOther) {
        EXPECT_EQ(f->captains + f->leaders, 0) << id;
      }
    }
  }
  EXPECT_EQ(fm->CountUnitsInCategory(0), 15);  // nation 3: 15 infantry of 15
  // A new campaign starts from the starting army alone.
  PlayerMng::GetInstance()->nation = 0;
  // Leftovers that must vanish: the 2 infantry may not add to the new 14, and the line of another
  // nation has to go altogether.
  Line(kFoot, 2);
  Line(2010000, 3);
  fm->SetDefaultFormations();
  EXPECT_EQ(At(kFoot)->count, 14);
  EXPECT_EQ(At(2010000), nullptr);
  EXPECT_EQ(fm->formations.size(), 6u);
}

// ---------------------------------------------------------------------------
// The army on the map

TEST_F(FormationTest, BoughtUnitsGoOnTheMapAndSurviveACatalogueReread) {
  PlayerMng::GetInstance()->side = 0;
  fm->EnsureHQ();
  ASSERT_TRUE(fm->BuyFormation(kFoot));
  ASSERT_TRUE(fm->BuyFormation(kFoot));
  ASSERT_TRUE(At(kFoot)->AddCaptain());
  // The catalogue is read again before a battle: new types of the same ids.
  AddType(kHQ, 80);
  AddType(kFoot, 50);
  CatalogueUnit* foot = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(kFoot);
  // AddType does not touch the formations, so this holds just when a line's unit leads to the
  // catalogue's current entry and not to the object it was given at first.
  EXPECT_EQ(At(kFoot)->unit.Get(), foot);
  UnitMng* units = UnitMng::GetInstance();
  units->CreateFromFormations();
  // One headquarters unit and two infantry. Side 0 fills the blue lists.
  ASSERT_EQ(units->blueOnMap.size(), 3u);
  EXPECT_EQ(units->blueHQ.size(), 1u);
  EXPECT_EQ(units->blueCaptains.size(), 1u);
  int onFoot = 0;
  for (const sp<Unit>& u : units->blueOnMap) onFoot += u->type == foot;
  EXPECT_EQ(onFoot, 2);
  // TearDown does not reset UnitMng, so the test does it here.
  units->Reset();
}

// ---------------------------------------------------------------------------
// Formation sections

std::vector<unsigned char> Bytes(FILE* file) {
  std::vector<unsigned char> bytes;
  std::rewind(file);
  // c is an int so that a byte 0xFF stays distinct from EOF. Reading leaves the position at the
  // end, so the file must be rewound before it is loaded.
  for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

int32_t IntAt(const std::vector<unsigned char>& b, size_t at) {
  // The lowest byte comes first. The top byte is widened to unsigned before its shift, because
  // 0x80 or more shifted by 24 does not fit an int. There is no bounds check, so callers check the
  // size first.
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                              static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST_F(FormationTest, SectionsRoundTripInAscendingIdOrder) {
  // The larger id goes in first, so the order in the file cannot come from the order of insertion.
  Line(kBeast2, 3, 0, 1);
  Line(kFoot, 14, 1, 3);
  fm->rights[3] = 2;
  fm->minimumRights[0] = 0;
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(fm->Save(file));
  const std::vector<unsigned char> b = Bytes(file);
  // 4 bytes for the number of lines, 16 for each line (id, count, captains, leaders) and 8 for
  // each right with its minimum: 4 + 32 + 96 = 132. The rights therefore begin at 36.
  ASSERT_EQ(b.size(), 4u + 2 * 16 + 12 * 8);
  EXPECT_EQ(IntAt(b, 0), 2);
  EXPECT_EQ(IntAt(b, 4), kFoot);
  EXPECT_EQ(IntAt(b, 8), 14);
  EXPECT_EQ(IntAt(b, 12), 1);
  EXPECT_EQ(IntAt(b, 16), 3);
  EXPECT_EQ(IntAt(b, 20), kBeast2);
  EXPECT_EQ(IntAt(b, 36 + 3 * 8), 2);      // right 3
  EXPECT_EQ(IntAt(b, 36 + 3 * 8 + 4), 1);  // its minimum

  const std::string saved = Snapshot();
  fm->formations.clear();
  Line(kMage, 2);  // the army held before the load goes
  // A value that none of the saved rights has, so any right the load skipped would stand out.
  for (int i = 0; i < kFormationRights; ++i) fm->rights[i] = fm->minimumRights[i] = 7;
  // The C library requires a repositioning between writing and reading the same stream.
  std::rewind(file);
  std::string error;
  ASSERT_TRUE(fm->Load(file, &error)) << error;
  // Snapshot begins with the points, and stoi stops at the first comma. They were 3500 - 3 × 130 -
  // 14 × 50 = 2410 after the last Line.
  fm->remainingPoints = std::stoi(saved);  // the section leaves the points alone
  EXPECT_EQ(Snapshot(), saved);
  std::fclose(file);

  // The turn file's section: minimums only, which the rights then follow.
  file = std::tmpfile();
  ASSERT_TRUE(fm->SaveMinimumRights(file));
  EXPECT_EQ(Bytes(file).size(), 4u + 2 * 16 + 12 * 4);
  std::rewind(file);
  ASSERT_TRUE(fm->LoadMinimumRights(file, &error)) << error;
  // The right was 2 with a minimum of 1. This section stores the minimum alone, so the second
  // right is gone after loading.
  EXPECT_EQ(fm->rights[3], 1);
  ASSERT_NE(At(kFoot), nullptr);
  EXPECT_EQ(At(kFoot)->leaders, 3);
  std::fclose(file);
}

// The counterpart of IntAt. The conversion to unsigned makes the shifts well defined for negative
// values: -1 becomes four bytes 0xFF. The four bytes must already exist in the vector.
void PutInt(std::vector<unsigned char>* b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i)
    (*b)[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

TEST_F(FormationTest, DamagedSectionsLoadNothing) {
  Line(kFoot, 14, 1, 3);
  Line(kMage, 2);
  FILE* file = std::tmpfile();
  ASSERT_TRUE(fm->Save(file));
  const std::vector<unsigned char> good = Bytes(file);
  std::fclose(file);
  // Offsets: n at 0; foot record at 4; mage record at 20; rights from 36.
  const struct {
    const char* name;
    std::function<void(std::vector<unsigned char>*)> damage;
  } cases[] = {
      {"ends inside the rights", [](auto* b) { b->erase(b->end() - 2, b->end()); }},
      {"ends inside a record", [](auto* b) { b->resize(30); }},
      {"empty", [](auto* b) { b->clear(); }},
      {"negative count of lines", [](auto* b) { PutInt(b, 0, -1); }},
      {"more lines than types", [](auto* b) { PutInt(b, 0, 1000); }},
      {"an id not in the catalogue", [](auto* b) { PutInt(b, 20, 1060001); }},
      {"the same id twice", [](auto* b) { PutInt(b, 20, kFoot); }},
      {"a line without units", [](auto* b) { PutInt(b, 24, 0); }},
      {"a huge line", [](auto* b) { PutInt(b, 24, 2000000000); }},
      {"negative captains", [](auto* b) { PutInt(b, 12, -1); }},
      {"more ranks than units", [](auto* b) { PutInt(b, 16, 14); }},
      {"more infantry than the rights allow", [](auto* b) { PutInt(b, 8, 16); }},
      {"a right below its minimum", [](auto* b) { PutInt(b, 36 + 8, 0); }},
      {"a negative minimum",
       [](auto* b) {
         // Right 0 and its minimum both become -1. With the minimum alone at -1 the right would
         // stay above it, and with the right alone the case would be a right below its minimum.
         PutInt(b, 36, -1);
         PutInt(b, 40, -1);
       }},
      {"a huge right", [](auto* b) { PutInt(b, 36 + 5 * 8, 2000000000); }},
  };
  fm->formations.clear();
  // The army held differs from the one in the file in its lines and in right 4, so even a partly
  // applied load would change the snapshot.
  Line(kBeast, 5, 1, 1);
  fm->rights[4] = 3;
  const std::string held = Snapshot();
  for (const auto& c : cases) {
    std::vector<unsigned char> bytes = good;
    c.damage(&bytes);
    FILE* damaged = std::tmpfile();
    // An empty vector may have a null data pointer, so nothing is written and the file stays
    // empty.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), damaged);
    std::rewind(damaged);
    std::string error;
    EXPECT_FALSE(fm->Load(damaged, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    // Load has to check the whole section before it changes anything, since some of the damage
    // sits in the rights at the end.
    EXPECT_EQ(Snapshot(), held) << c.name;
    std::fclose(damaged);
  }
  // A captain on a headquarters line is not a line the rules can make.
  fm->formations.clear();
  Formation* hq = Line(kHQ, 2);
  // Written straight into the field because AddCaptain refuses headquarters. Save writes the line
  // unchecked, and it is Load that must turn it down.
  hq->captains = 1;
  file = std::tmpfile();
  ASSERT_TRUE(fm->Save(file));
  std::rewind(file);
  std::string error;
  EXPECT_FALSE(fm->Load(file, &error));
  std::fclose(file);
}

}  // namespace
