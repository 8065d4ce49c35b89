/*
 * Exercises how a password is stored and matched, and how the two player records are reset,
 * queried for skills, saved and loaded. The password tests start with plain string functions and
 * move on to the player object that holds the stored string. PlayerMng and OpponentPlayer are
 * shared instances, so a value set in one test would still be there in the next; the tests that
 * change them call Reset for that reason.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "flow/player_mng.h"
#include "flow/skill_lookup.h"

namespace {

// Standard SHA-256 vectors (FIPS 180-4 examples), fed through the stored form:
// the first 16 characters stand where the salt stands.
TEST(Password, StandardDigestVectorsMatch) {
  struct Case {
    std::string message;
    std::string digest;
  } cases[] = {
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"0123456789abcdef", "9f9f5111f7b27a781f1f1ddde5ebc2dd2b796bfc7365c9c28b548e564176929f"},
  };
  for (const Case& c : cases) {
    // The first message has 56 characters, leaving an entry of 40; the second has exactly 16,
    // leaving an empty entry that must still match its digest. The first salt ends in "g", so the
    // matcher must not insist on hex digits there.
    const std::string salt = c.message.substr(0, 16);
    const std::string entry = c.message.substr(16);
    EXPECT_TRUE(StoredPasswordMatches(salt + c.digest, entry)) << c.message;
    EXPECT_FALSE(StoredPasswordMatches(salt + c.digest, entry + "x")) << c.message;
  }
}

TEST(Password, StoredFormIsSaltHexThenLowercaseDigest) {
  const unsigned char salt[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(MakeStoredPassword(salt, "kagi-no-kotoba"),
            "0001020304050607"
            "f6037a238682bb7b4ee4b70073d2089e5552515e2d6f6bbf4fb7b4db5dd4f406");
}

TEST(Password, SetMatchesOnlyTheSameEntryAndSaltsDiffer) {
  PlayerMng* player = PlayerMng::GetInstance();
  ASSERT_TRUE(player->SetPassword("秘密の合言葉"));
  const std::string first = player->password;
  // 8 salt bytes give 16 hex characters and the 32-byte digest gives 64, so 80 in all.
  EXPECT_EQ(first.size(), 80u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_TRUE(player->MatchesPassword("秘密の合言葉"));
  std::string oneByteOff = "秘密の合言葉";
  // Flipping one bit keeps the length, so only a comparison of the content can reject this entry.
  oneByteOff.back() ^= 1;
  EXPECT_FALSE(player->MatchesPassword(oneByteOff));
  EXPECT_FALSE(player->MatchesPassword(""));

  ASSERT_TRUE(player->SetPassword("秘密の合言葉"));
  // The same entry under a new salt gives another string; the old string still matches below
  // because it carries its own salt.
  EXPECT_NE(player->password, first);
  EXPECT_TRUE(player->MatchesPassword("秘密の合言葉"));
  EXPECT_TRUE(StoredPasswordMatches(first, "秘密の合言葉"));
  player->Reset();
}

TEST(Password, LegacyClearFormAndOtherForms) {
  EXPECT_TRUE(StoredPasswordMatches("hiraku", "hiraku"));
  EXPECT_FALSE(StoredPasswordMatches("hiraku", "hiraku "));
  EXPECT_FALSE(StoredPasswordMatches("hiraku", "Hiraku"));
  // 16 characters is the longest clear form tested.
  EXPECT_TRUE(StoredPasswordMatches("0123456789abcdef", "0123456789abcdef"));
  // An entry longer than 16 never matches a clear stored string.
  EXPECT_FALSE(StoredPasswordMatches("0123456789abcdef", "0123456789abcdef0"));
  // Neither form: matches nothing, not even itself.
  const std::string odd(40, 'a');
  EXPECT_FALSE(StoredPasswordMatches(odd, odd));
  // Empty is "none set yet", never a match, not even for an empty entry.
  EXPECT_FALSE(StoredPasswordMatches("", ""));
  EXPECT_FALSE(StoredPasswordMatches("", "x"));
}

TEST(PlayerRecord, DefaultsOfANewGame) {
  PlayerMng* player = PlayerMng::GetInstance();
  OpponentPlayer* opponent = OpponentPlayer::GetInstance();
  player->side = 1;
  player->skills[3] = 2;
  opponent->side = 0;
  opponent->password = "x";
  // Called on the player alone, yet the opponent's side and password must return to their defaults
  // too.
  player->Reset();
  EXPECT_EQ(player->side, 0);
  EXPECT_EQ(player->researchPoints, 5000);
  EXPECT_EQ(player->formationPoints, 3500);
  EXPECT_EQ(player->skillPoints, 7);
  EXPECT_EQ(player->skills[3], 0);
  EXPECT_EQ(opponent->side, 1);
  EXPECT_EQ(opponent->skillPoints, 7);
  EXPECT_TRUE(opponent->password.empty());
  EXPECT_STREQ(player->GetNationName(), "プリシス王国");
  EXPECT_STREQ(GetNationNameOf(3), "イヴェリア連邦");
  EXPECT_STREQ(GetNationNameOf(4), "");
}

TEST(PlayerRecord, SkillsBySideAndReset) {
  PlayerMng* player = PlayerMng::GetInstance();
  OpponentPlayer* opponent = OpponentPlayer::GetInstance();
  player->Reset();
  player->skills[0] = 1;
  player->skills[1] = 1;
  player->skills[7] = 1;
  player->skillPoints = 0;
  opponent->skills[1] = 3;
  EXPECT_EQ(SkillLookup::GetSkillLevel(0, 1), 1);
  EXPECT_EQ(SkillLookup::GetSkillLevel(1, 1), 3);
  EXPECT_EQ(SkillLookup::GetSkillLevel(2, 1), 3);  // neither side: the opponent answers
  // The lookup leaves its last answer in the shared instance, so this must come before the next
  // call.
  EXPECT_EQ(SkillLookup::GetInstance()->level, 3);
  // Skills run from 0 to 13; 14 is one past the end and reads as level 0.
  EXPECT_EQ(SkillLookup::GetSkillLevel(0, 14), 0);
  SkillLookup::ResetSkillPoints();
  // Three skills at level 1 and no points left: 0 + 3 = 3 come back.
  EXPECT_EQ(player->skillPoints, 3);
  for (int level : player->skills) EXPECT_EQ(level, 0);
  player->Reset();
}

TEST(PlayerRecord, RoundTripAndDamagedPasswordLength) {
  PlayerMng* player = PlayerMng::GetInstance();
  player->Reset();
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(player->Save(file));
  EXPECT_EQ(std::ftell(file), 4 * 19 + 4 + 1);  // empty password: length 0 and one zero byte

  PlayerRecord record;
  record.side = 1;
  record.nation = 2;
  record.researchPoints = 7000;
  record.formationPoints = 1200;
  record.skillPoints = 2;
  record.skills[13] = 3;
  record.password = std::string(80, 'b');
  std::rewind(file);
  ASSERT_TRUE(SavePlayerRecord(file, record));
  // A C stream must be repositioned between writing and reading.
  std::rewind(file);
  std::string error;
  ASSERT_TRUE(player->Load(file, &error)) << error;
  EXPECT_EQ(player->nation, 2);
  EXPECT_EQ(player->formationPoints, 1200);
  EXPECT_EQ(player->skills[13], 3);
  EXPECT_EQ(player->password, record.password);

  for (int32_t badLength : {81, -1}) {
    std::rewind(file);
    record.password = "";
    SavePlayerRecord(file, record);
    // The length follows 5 plain fields and 14 skills, so it starts at byte 76.
    std::fseek(file, 4 * 19, SEEK_SET);
    std::fwrite(&badLength, 4, 1, file);
    std::rewind(file);
    OpponentPlayer* opponent = OpponentPlayer::GetInstance();
    // With nation back at 0, a load that stored the record's 2 before checking the length would
    // show.
    opponent->Reset();
    EXPECT_FALSE(opponent->Load(file, &error));
    EXPECT_EQ(opponent->nation, 0);  // nothing of the damaged record kept
  }
  // Side, nation and skill levels the game could not use.
  for (int field : {0, 1, 5 + 7}) {
    record.password = "";
    std::rewind(file);
    SavePlayerRecord(file, record);
    // The first values out of range for side (0 to 1) and nation (0 to 3), and a skill level of 9;
    // field 12 is skill 7, at byte 48.
    const int32_t bad = field == 1 ? 4 : (field == 0 ? 2 : 9);
    std::fseek(file, 4 * field, SEEK_SET);
    std::fwrite(&bad, 4, 1, file);
    std::rewind(file);
    EXPECT_FALSE(OpponentPlayer::GetInstance()->Load(file, &error)) << field;
  }
  std::fclose(file);
  player->Reset();
}

}  // namespace
