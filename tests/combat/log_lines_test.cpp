// The line builders: their texts and percentages, the hidden forms, the
// names by what the viewer knows, the stored copies in a record, and the
// piece records read from a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/record_io.h"
#include "combat/effect.h"
#include "core/progress_mng.h"
#include "log_fixture.h"

namespace logtest {
namespace {

using LogLines = LogTest;

// Chances are clamped and then cut, so 1.7 reads 100％ and 0.999 reads 99％, while damage goes up to
// the next whole percent: 0.011 is 1.1％ and reads 2％. A damage of 0.0 drops the figure from the
// sentence. Plate hits on the enemy side withhold it too, even at 0.25 or 0.5. Plates 0, 1 and 2
// read as front, side and rear.
TEST_F(LogLines, PercentagesAreCutForChancesAndRoundedUpForDamage) {
  struct Case {
    const char* what;
    std::function<void()> build;
    std::string expected;
  } cases[] = {
      {"chance above 1", [&] { AddAttackLogLine(blue, red, weapon, nullptr, 1.7); }, "100％"},
      {"chance cut", [&] { AddAttackLogLine(blue, red, weapon, nullptr, 0.999); }, "99％"},
      {"no chance", [&] { AddAttackLogLine(blue, red, weapon, nullptr, 0.0); }, "0％"},
      {"damage up", [&] { AddTargetDamageLogLine(nullptr, 0.011); }, "2％の損害を与えました"},
      {"hidden damage", [&] { AddTargetDamageLogLine(nullptr, 0.0); }, "損害を与えました"},
      {"other unit", [&] { AddOtherDamageLogLine(blue2, nullptr, 0.5); },
       blue2->GetName() + "に50％の損害を与えました"},
      {"other hidden", [&] { AddOtherDamageLogLine(red, nullptr, 0.0); },
       "？？？に損害を与えました"},
      {"own plate", [&] { AddTargetHitLogLine(0, nullptr, 1, 0.25); },
       "側面に命中し、25％の損害を与えました"},
      {"enemy plate", [&] { AddTargetHitLogLine(1, nullptr, 2, 0.25); }, "背面に命中しました"},
      {"other own plate", [&] { AddOtherHitLogLine(blue2, nullptr, 0, 0.101); },
       blue2->GetName() + "の正面に命中し、11％の損害を与えました"},
      {"other enemy plate", [&] { AddOtherHitLogLine(red, nullptr, 0, 0.5); },
       "？？？の正面に命中しました"},
  };
  // The cases share one panel that is not cleared between them, so each check reads the front
  // line, where the newest goes. Its last piece holds the percentage of an attack line and the
  // whole damage phrase of the others.
  for (const Case& c : cases) {
    c.build();
    const std::string& last = log->lines.front()->pieces.back()->text;
    EXPECT_EQ(last, c.expected) << c.what;
  }
}

TEST_F(LogLines, AnAttackLineNamesBothSidesAndIsKeptInTheRecord) {
  // At level 0 the target's name is withheld from side 0, which is why the text below expects ？？？.
  red->searchPoint = 0;
  Effect record;
  AddAttackLogLine(blue, red, weapon, &record, 0.42);
  ASSERT_EQ(log->lineCount, 1);
  const sp<Object>& line = log->lines.front();
  EXPECT_EQ(line->flag, 1);
  EXPECT_EQ(line->active, 1);
  EXPECT_EQ(NewestText(), blue->GetName() + "が？？？に" + weapon->GetFullName() + "42％");
  // The pieces run attacker, particle, target, particle, weapon, percentage, so the even indexes
  // 0, 2 and 4 are the two names and the weapon.
  EXPECT_EQ(NewestPiece(0)->kind, 2);
  EXPECT_EQ(NewestPiece(0)->colour, static_cast<int>(colorBlue));
  EXPECT_EQ(NewestPiece(2)->colour, static_cast<int>(colorRed));
  EXPECT_EQ(NewestPiece(4)->kind, 3);
  EXPECT_EQ(NewestPiece(4)->colour, static_cast<int>(colorDarkGreen));
  EXPECT_EQ(NewestPiece(1)->colour, static_cast<int>(colorBlack));
  // Pieces 5 px apart, the first 5 px in; laid out in the first row.
  double next = 5;
  // Offset and width are each cut to whole pixels before adding: a piece at 5 with a width of 48.6
  // puts the next one at 5 + 48 + 5 = 58.
  for (const sp<Log>& piece : line->pieces) {
    EXPECT_EQ(piece->offsetX, next);
    EXPECT_GT(piece->width, 0);
    EXPECT_EQ(piece->height, 12.0);
    next = static_cast<int>(piece->offsetX) + static_cast<int>(piece->width) + 5;
  }
  EXPECT_EQ(line->y, 5);
  // The record holds the same pieces, shared.
  ASSERT_EQ(record.logLines.size(), 1u);
  const std::list<sp<Log>>& stored = record.logLines.front()->pieces;
  ASSERT_EQ(stored.size(), line->pieces.size());
  // Comparing addresses, not texts, proves the sharing: a change to this piece through the panel
  // is also seen through the record.
  EXPECT_EQ(stored.front().Get(), line->pieces.front().Get());
}

TEST_F(LogLines, AnEnemyNameAndWeaponShowMoreOnceIdentified) {
  Magic* enemyWeapon = red->type->weaponA;
  ASSERT_NE(enemyWeapon, nullptr);
  red->searchPoint = 0;
  // The enemy fires here, so both the name and the weapon depend on the level: ？？？ with the short
  // weapon name at 0, the unit's name with the full weapon name at 3.
  AddAttackLogLine(red, blue, enemyWeapon, nullptr, 0.5);
  EXPECT_EQ(NewestPiece(0)->text, "？？？");
  EXPECT_EQ(NewestPiece(4)->text, enemyWeapon->GetShortName());
  const double before = NewestPiece(0)->width;
  red->searchPoint = 3;
  // Raising the level does not touch the stored texts; this draw rewrites them, measures them and
  // moves the later pieces.
  log->Draw(0, 0);
  EXPECT_EQ(NewestPiece(0)->text, red->GetName());
  EXPECT_EQ(NewestPiece(4)->text, enemyWeapon->GetFullName());
  EXPECT_NE(NewestPiece(0)->width, before);  // measured again for the new text
  // The pieces after the longer name moved along.
  EXPECT_EQ(NewestPiece(1)->offsetX, static_cast<int>(NewestPiece(0)->offsetX) +
                                         static_cast<int>(NewestPiece(0)->width) + 5);
}

TEST_F(LogLines, HexAndMineLinesPointAtTheirHex) {
  MapChip* hex = MapChipMng::GetInstance()->GetChip(12, 34).Get();
  AddHexAttackLogLine(blue, hex, weapon);
  EXPECT_EQ(NewestText(), blue->GetName() + "が座標(12,34)を" + weapon->GetFullName() + "で攻撃");
  // The coordinate piece keeps the hex itself besides its text, which gives a click on it a place
  // to centre the map on.
  EXPECT_EQ(NewestPiece(2)->hex.Get(), hex);
  AddMineLogLine(red, hex);
  EXPECT_EQ(NewestText(), "？？？が座標(12,34)で地雷を踏みました");
  EXPECT_EQ(NewestPiece(2)->hex.Get(), hex);
  EXPECT_EQ(log->lines.front()->y, 5);  // shown at once
}

TEST_F(LogLines, LossesAreToldOnlyOfUnitsTheViewerKnows) {
  // Level 0 suppresses an enemy's loss entirely, with no ？？？ line in its place, so the line count
  // stays 0.
  red->searchPoint = 0;
  AddAnnihilatedLogLine(red, nullptr);
  AddDestroyedLogLine(red, nullptr);
  EXPECT_EQ(log->lineCount, 0);
  red->searchPoint = 1.5;
  AddAnnihilatedLogLine(red, nullptr);
  EXPECT_EQ(NewestText(), red->GetDisplayName() + "は壊滅しました");
  // The level does not matter for the viewer's own unit: at 0 its loss is still told, by name.
  blue->searchPoint = 0;
  AddDestroyedLogLine(blue, nullptr);
  EXPECT_EQ(NewestText(), blue->GetName() + "は破壊されました");
}

TEST_F(LogLines, ANameIsNeverReadAsAFormat) {
  CatalogueUnit* own = blue2->type;
  CatalogueUnit odd = *own;
  // Used as a printf format, this name would make %s and %d read arguments nobody passed and %n
  // write through one.
  odd.name = "%s%n%d";
  blue2->type = &odd;
  AddOtherDamageLogLine(blue2, nullptr, 0.2);
  EXPECT_EQ(NewestText(), "%s%n%dに20％の損害を与えました");
  AddAnnihilatedLogLine(blue2, nullptr);
  log->Draw(0, 0);
  EXPECT_EQ(NewestText(), "%s%n%dは壊滅しました");
  // The unit points at a local copy until here. It must get its own type back before the copy goes
  // out of scope, or later users of the unit would follow a dangling pointer.
  blue2->type = own;
}

// A stored line's pieces read back: an unknown colour code reads as black,
// an unknown kind stops the game with its message.
TEST_F(LogLines, StoredPiecesFromAFile) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // Writes one piece in the order Load reads it. The length leaves out the terminating zero,
  // though that byte is written too: "odd" stores 3 and then 4 bytes. The file is captured by
  // reference, so the lambda follows the variable to the next temporary file.
  auto piece = [&](int kind, int colour, const char* text) {
    record_io::WriteInt(file, kind);
    record_io::WriteInt(file, colour);
    record_io::WriteByte(file, 0);
    record_io::WriteByte(file, 0);
    record_io::WriteByte(file, 0);
    record_io::WriteInt(file, static_cast<int32_t>(std::string(text).size()));
    std::fwrite(text, 1, std::string(text).size() + 1, file);
  };
  record_io::WriteInt(file, 2);
  piece(0, 9, "odd");
  piece(2, 1, "red");
  // Load reads from the current position, and C streams need a reposition between writing and
  // reading.
  std::rewind(file);
  LogList line;
  ASSERT_TRUE(line.Load(file));
  ASSERT_EQ(line.pieces.size(), 2u);
  EXPECT_EQ(line.pieces.front()->colour, static_cast<int>(colorBlack));
  EXPECT_EQ(line.pieces.back()->colour, static_cast<int>(colorRed));
  EXPECT_EQ(line.pieces.back()->kind, 2);
  std::fclose(file);

  ProgressMng* progress = ProgressMng::GetInstance();
  // Cleared first so that the request checked below can only come from this load.
  progress->exitRequested = 0;
  file = std::tmpfile();
  record_io::WriteInt(file, 1);
  piece(4, 0, "x");
  std::rewind(file);
  LogList unknown;
  // An unknown kind does not make Load fail: it returns true, keeps no piece and reports through
  // the exit request alone.
  EXPECT_TRUE(unknown.Load(file));
  EXPECT_TRUE(unknown.pieces.empty());
  EXPECT_TRUE(progress->IsExitRequested());
  // The manager is a singleton, so a request left standing would carry over into later tests.
  progress->exitRequested = 0;
  std::fclose(file);

  // A text longer than the file can hold: refused, nothing kept.
  file = std::tmpfile();
  record_io::WriteInt(file, 1);
  record_io::WriteInt(file, 0);
  record_io::WriteInt(file, 0);
  for (int i = 0; i < 3; ++i) record_io::WriteByte(file, 0);
  // The length claims 1,073,741,824 bytes where only 4 follow. Unlike the unknown kind, this makes
  // Load return false.
  record_io::WriteInt(file, 1 << 30);
  std::fwrite("abc", 1, 4, file);
  std::rewind(file);
  EXPECT_FALSE(unknown.Load(file));
  EXPECT_TRUE(unknown.pieces.empty());
  std::fclose(file);
}

}  // namespace
}  // namespace logtest
