// The two player records: the player at this machine and the other one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int kSkillCount = 14;
// Longest stored password string: 16 hex digits of salt and 64 of digest.
constexpr int kStoredPasswordMax = 80;
// Stored strings up to this length are the older clear form.
constexpr int kLegacyPasswordMax = 16;

// The fields both records share in the save record, read or written whole.
struct PlayerRecord {
  int32_t side = 0;
  int32_t nation = 0;
  int32_t researchPoints = 0;
  int32_t formationPoints = 0;
  int32_t skillPoints = 0;
  int32_t skills[kSkillCount] = {};
  std::string password;
};

// Writes one player record; false on a write error.
bool SavePlayerRecord(FILE* file, const PlayerRecord& record);
// Reads one player record into *record only when the whole record is sound.
bool LoadPlayerRecord(FILE* file, PlayerRecord* record, std::string* error);
// "プリシス王国" ... by nation number; "" for any other number.
const char* GetNationNameOf(int nation);

// The stored form of a password with the given 8-byte salt (tests use a fixed
// salt; the game draws one from the operating system).
std::string MakeStoredPassword(const unsigned char salt[8], const std::string& entry);
// Whether an entry matches a stored string, by the two stored forms; an
// empty stored string (no password set) matches nothing.
bool StoredPasswordMatches(const std::string& stored, const std::string& entry);

class PlayerMng {
 public:
  static PlayerMng* GetInstance();
  virtual ~PlayerMng();

  // The defaults of a new game, for this record and the opponent's.
  void Reset();

  const char* GetNationName() const { return GetNationNameOf(nation); }
  void SpendSkillPoint(int index);

  bool Save(FILE* file) const;
  bool Load(FILE* file, std::string* error);

  // Stores a salted digest of the entry; false (nothing changed) when the
  // operating system gave no random salt.
  bool SetPassword(const std::string& entry);
  bool MatchesPassword(const std::string& entry) const;

  int32_t side = 0;
  int32_t nation = 0;
  int32_t researchPoints = 5000;
  int32_t formationPoints = 3500;
  int32_t skillPoints = 7;
  std::string password;
  int32_t skills[kSkillCount] = {};

 private:
  PlayerMng();
};

class OpponentPlayer {
 public:
  static OpponentPlayer* GetInstance();
  OpponentPlayer() { Reset(); }

  void Reset();
  const char* GetNationName() const { return GetNationNameOf(nation); }
  bool Save(FILE* file) const;
  bool Load(FILE* file, std::string* error);

  int32_t side = 1;
  int32_t nation = 0;
  int32_t skills[kSkillCount] = {};
  int32_t researchPoints = 5000;
  int32_t formationPoints = 3500;
  int32_t skillPoints = 7;
  std::string password;
};

// The picture of a skill level: "skilllevel1.png" to "skilllevel3.png" for
// levels 1 to 3, none (0) for any other level.
int GetSkillLevelImage(int level);
