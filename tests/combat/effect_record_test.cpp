/*
 * Checks that an effect written to disk comes back the same, that damaged bytes are refused whole,
 * and that references inside a waiting effect go null once their target dies. The fixture fills
 * the shared managers with a small map, two units and a weapon, and references are compared after
 * loading against these live objects. Intact records pass through Save, the factory and Load;
 * hand-built bytes go straight to Load on an effect that already exists. Load starts behind the
 * type id, which the caller must have read first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "battlefield/hex_geometry.h"
#include "battlefield/magic.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/battlefield_effects.h"
#include "combat/effect_factory.h"
#include "combat/interface_effects.h"
#include "combat/log.h"
#include "combat/replay_effects.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "support/headless.h"
#include "ui/object.h"

namespace {

// A small battlefield: hexes (0..4, 0..4) of a 5 x 5 map, two units, one
// weapon.
class EffectRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::EnsureHeadless();
    InitColors();
    chips = MapChipMng::GetInstance();
    // The map is shrunk so that its edge is within reach: column 4 is the last one inside and
    // column 5 the first outside.
    chips->columns = 5;
    chips->rows = 5;
    for (int c = 0; c < 5; ++c) {
      for (int r = 0; r < 5; ++r) {
        auto* chip = new MapChip;
        chip->column = c;
        chip->row = r;
        chips->grid[HexIndex(c, r)].Reset(chip);
      }
    }
    units = UnitMng::GetInstance();
    first.Reset(new Unit);
    second.Reset(new Unit);
    first->id = 7001;
    second->id = 7002;
    units->blueOnMap.push_back(first);
    units->redOnMap.push_back(second);
    magics = MagicMng::GetInstance();
    LoadingMng::GetInstance()->jobs.clear();
    LoadingMng::GetInstance()->pendingCount = 0;
    auto* magic = new Magic;
    magic->id = 1234567;
    magics->magics[magic->id].Reset(magic);
    weapon = magic;
  }
  // The managers outlive the test, so what SetUp put into them is taken out again and the map size
  // goes back to 100 by 100. The exit request is cleared too, because tests here assert that
  // loading did not raise it.
  void TearDown() override {
    units->blueOnMap.clear();
    units->redOnMap.clear();
    magics->magics.clear();
    for (auto& slot : chips->grid) slot.Reset();
    chips->columns = 100;
    chips->rows = 100;
    ProgressMng::GetInstance()->exitRequested = 0;
  }
  MapChip* Chip(int c, int r) { return chips->GetChip(c, r).Get(); }

  // Saves the effect and loads it into a fresh one of its class.
  sp<Effect> RoundTrip(const Effect& effect, long* size) {
    FILE* file = std::tmpfile();
    effect.Save(file);
    *size = std::ftell(file);
    std::rewind(file);
    // Load does not read the type id itself. It is consumed here, both to choose the class and to
    // leave the file at the first field.
    int32_t typeId = -1;
    EXPECT_EQ(std::fread(&typeId, 4, 1, file), 1u);
    sp<Effect> loaded = ProgressMng::GetInstance()->effectFactory->CreateEffect(typeId);
    EXPECT_TRUE(loaded->Load(file));
    // Ending exactly at the saved size shows that Load took neither too few bytes nor too many.
    EXPECT_EQ(std::ftell(file), *size);
    std::fclose(file);
    return loaded;
  }

  MapChipMng* chips = nullptr;
  UnitMng* units = nullptr;
  MagicMng* magics = nullptr;
  sp<Unit> first, second;
  Magic* weapon = nullptr;
};

// The 49 bytes are 4 for the type id, 8 for the value, 4 for the parameter, 1 for the flag, 16 for
// the point, 4 presence bytes for absent references and 12 for three zero counts.
TEST_F(EffectRecords, AnEmptyRecordIs49Bytes) {
  PlayBGMEffect effect;
  long size = 0;
  RoundTrip(effect, &size);
  EXPECT_EQ(size, kEmptyEffectRecordBytes);
}

TEST_F(EffectRecords, EveryFieldSurvivesTheRoundTrip) {
  RegisterReplayActiveCombatEffect effect;
  effect.value = 0.375;
  effect.param = -42;
  effect.flag = 1;
  effect.point = {12.5, -3.25};
  effect.hex = Chip(3, 4);
  effect.unit = first.Get();
  effect.secondUnit = second.Get();
  effect.magic = weapon;
  effect.route = {Chip(0, 0), Chip(1, 0), Chip(1, 1)};
  effect.AddCombatResultSet(52, 3, 100.5, 200.25, {first.Get(), second.Get()});
  effect.AddCombatResultSet(135, 0, 1, 2, {});
  sp<LogList> line(new LogList);
  sp<Log> name(new UnitNameLog);
  name->unit = second.Get();
  name->colour = static_cast<int>(colorRed);
  name->text = "敵";
  sp<Log> plain(new Log);
  plain->hex = Chip(2, 2);
  plain->text = "座標(2,2)を";
  line->pieces = {name, plain};
  effect.logLines.push_back(line);

  long size = 0;
  sp<Effect> loaded = RoundTrip(effect, &size);
  EXPECT_EQ(loaded->typeId, 25);
  // Exact equality is meant: doubles are stored as their 8 raw bytes, so nothing is rounded on the
  // way.
  EXPECT_EQ(loaded->value, 0.375);
  EXPECT_EQ(loaded->param, -42);
  EXPECT_EQ(loaded->flag, 1);
  EXPECT_EQ(loaded->point.x, 12.5);
  EXPECT_EQ(loaded->point.y, -3.25);
  // The loaded pointers must be the fixture's own objects, not copies of them.
  EXPECT_EQ(loaded->hex, Chip(3, 4));
  EXPECT_EQ(loaded->unit, first.Get());
  EXPECT_EQ(loaded->secondUnit, second.Get());
  EXPECT_EQ(loaded->magic, weapon);
  EXPECT_EQ(loaded->route, effect.route);
  ASSERT_EQ(loaded->resultSets.size(), 2u);
  const CombatResultSet& set = *loaded->resultSets.front();
  EXPECT_EQ(set.picture, 52);
  EXPECT_EQ(set.sound, 3);
  EXPECT_EQ(set.x, 100.5);
  EXPECT_EQ(set.y, 200.25);
  // The handles are turned into plain pointers for the comparison, which also checks their order.
  EXPECT_EQ(std::list<Unit*>(set.destroyedUnits.begin(), set.destroyedUnits.end()),
            (std::list<Unit*>{first.Get(), second.Get()}));
  EXPECT_TRUE(loaded->resultSets.back()->destroyedUnits.empty());
  ASSERT_EQ(loaded->logLines.size(), 1u);
  const std::list<sp<Log>>& pieces = loaded->logLines.front()->pieces;
  ASSERT_EQ(pieces.size(), 2u);
  // The test sets no kind, so the 2 comes from UnitNameLog itself and must survive loading.
  EXPECT_EQ(pieces.front()->kind, 2);
  EXPECT_EQ(pieces.front()->unit, second.Get());
  EXPECT_EQ(pieces.front()->colour, static_cast<int>(colorRed));
  EXPECT_EQ(pieces.front()->text, "敵");
  EXPECT_EQ(pieces.back()->hex, Chip(2, 2));
  EXPECT_EQ(pieces.back()->text, "座標(2,2)を");
  EXPECT_FALSE(ProgressMng::GetInstance()->IsExitRequested());
}

TEST_F(EffectRecords, WhatDiesWhileTheEffectWaitsReadsAsNone) {
  // This unit is in no manager list, so the one holder here decides when it dies.
  sp<Unit> gone(new Unit);
  gone->id = 7003;
  DealDamageLossRateEffect effect;
  effect.unit = gone.Get();
  effect.secondUnit = first.Get();
  effect.AddCombatResultSet(52, 0, 0, 0, {gone.Get(), first.Get()});
  gone.Reset();
  EXPECT_EQ(effect.unit, nullptr);
  EXPECT_EQ(effect.secondUnit, first.Get());
  long size = 0;
  sp<Effect> loaded = RoundTrip(effect, &size);
  // The dead unit comes back as no unit. In the result set its entry is dropped rather than kept
  // as null, so two destroyed units come back as one.
  EXPECT_EQ(loaded->unit, nullptr);
  EXPECT_EQ(loaded->secondUnit, first.Get());
  ASSERT_EQ(loaded->resultSets.size(), 1u);
  const std::list<UnitHandle>& destroyed = loaded->resultSets.front()->destroyedUnits;
  EXPECT_EQ(std::list<Unit*>(destroyed.begin(), destroyed.end()), std::list<Unit*>{first.Get()});
  // A unit that no holder owns is kept as given.
  Unit local;
  effect.unit = &local;
  EXPECT_EQ(effect.unit, &local);
  // Hexes of a map that was replaced, shot objects taken off.
  effect.hex = Chip(1, 1);
  chips->grid[HexIndex(1, 1)].Reset();
  EXPECT_EQ(effect.hex, nullptr);
  sp<Object> shot(new Object);
  effect.object = shot.Get();
  shot.Reset();
  EXPECT_EQ(effect.object, nullptr);
  EXPECT_FALSE(ProgressMng::GetInstance()->IsExitRequested());
}

// Writes a record by hand: an empty record of type 12 whose hex fields are
// replaced.
std::vector<uint8_t> RecordWithHex(double column, double row) {
  std::vector<uint8_t> bytes;
  auto put = [&bytes](const void* data, std::size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  };
  const int32_t zero = 0;
  const double nothing = 0;
  const uint8_t yes = 1;
  const uint8_t no = 0;
  // The fields stand in the order Load reads them, without the type id, because LoadBytes calls
  // Load directly. The total is 61 bytes: the 49 of an empty record, less 4 for the id, plus 16
  // for the two hex coordinates.
  put(&nothing, 8);
  put(&zero, 4);
  put(&no, 1);
  put(&nothing, 8);
  put(&nothing, 8);
  put(&yes, 1);
  put(&column, 8);
  put(&row, 8);
  for (int i = 0; i < 3; ++i) put(&no, 1);
  for (int i = 0; i < 3; ++i) put(&zero, 4);
  return bytes;
}

bool LoadBytes(Effect* effect, const std::vector<uint8_t>& bytes) {
  FILE* file = std::tmpfile();
  // An empty vector may give a null data pointer, which must not go to fwrite; the cut at 0 bytes
  // arrives here with one.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  const bool ok = effect->Load(file);
  std::fclose(file);
  return ok;
}

TEST_F(EffectRecords, AHexThatIsNoWholeNumberInsideTheMapReadsAsNoHex) {
  struct Case {
    double column, row;
    bool found;
  };
  // NaN, infinity and 1e300 have no defined conversion to int, so they must be ruled out while
  // still doubles. 1.5 lies inside the map but must not be rounded to a neighbour.
  const Case cases[] = {{2, 3, true},
                        {4, 4, true},
                        {5, 0, false},
                        {0, 5, false},
                        {-1, 0, false},
                        {1.5, 0, false},
                        {std::nan(""), 0, false},
                        {INFINITY, 1, false},
                        {1e300, 1, false}};
  for (const Case& c : cases) {
    UnitSelectEffect effect;
    // The load itself still succeeds; a bad position costs the record only its hex.
    ASSERT_TRUE(LoadBytes(&effect, RecordWithHex(c.column, c.row)));
    EXPECT_EQ(effect.hex != nullptr, c.found) << c.column << "," << c.row;
  }
}

TEST_F(EffectRecords, ADamagedRecordFailsAndKeepsNothing) {
  std::vector<uint8_t> whole = RecordWithHex(1, 1);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    UnitSelectEffect effect;
    effect.param = 99;
    std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
    EXPECT_FALSE(LoadBytes(&effect, part)) << cut;
    // With a cut at 20 bytes the stored parameter, 0, is already complete, yet 99 stays. Load may
    // therefore hand over its fields only after the whole record has been read.
    EXPECT_EQ(effect.param, 99);
    EXPECT_EQ(effect.hex, nullptr);
  }
  // A route count larger than the bytes left is refused before any reading.
  std::vector<uint8_t> huge = whole;
  const int32_t count = 0x7fffffff;
  // The route count is the first of the three closing counts, at offset 49. That is no multiple of
  // 4, so it is copied bytewise. It claims 2147483647 hexes where 8 bytes remain.
  std::memcpy(huge.data() + whole.size() - 12, &count, 4);
  UnitSelectEffect effect;
  EXPECT_FALSE(LoadBytes(&effect, huge));
}

TEST_F(EffectRecords, TheFactoryBuildsEveryIdAndFallsBackToTheCallback) {
  const EffectFactory& factory = *ProgressMng::GetInstance()->effectFactory;
  for (int id = 0; id < kEffectTypeCount; ++id) {
    EXPECT_EQ(factory.CreateEffect(id)->typeId, id);
  }
  // Ids above or below the known range yield a type 0 effect rather than null.
  EXPECT_EQ(factory.CreateEffect(45)->typeId, 0);
  EXPECT_EQ(factory.CreateEffect(-1)->typeId, 0);
  factory.CreateEffect(0)->Apply();  // a callback without a callback does nothing
}

}  // namespace
