/*
 * Keeps the local player's and the opponent's records, moves them to and from files, and turns
 * password entries into their stored text. Both classes hold the same fields, so the templates
 * below serve either one, and a PlayerRecord carries the values between them and the file
 * functions. Loading fills and checks a separate record first and copies it into the player only
 * when every check has passed. SetPassword builds the stored text through MakeStoredPassword, and
 * StoredPasswordMatches takes it apart again, so both must agree on its layout.
 */
#include "flow/player_mng.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "battlefield/record_io.h"
#include "media/graph_mng.h"
#include "platform/platform.h"

namespace {

constexpr int kSaltBytes = 8;
constexpr int kSaltHexLength = kSaltBytes * 2;
constexpr int kDigestHexLength = 64;

std::string ToHex(const unsigned char* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    // High half first, so the byte 0xA5 becomes "a5". Stored digests are compared as text, so
    // changing the letter case here would make existing ones fail to match.
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 15]);
  }
  return text;
}

// SHA-256 of salt text followed by the entry, as 64 lowercase hex digits;
// "" when the library failed.
std::string DigestHex(const std::string& saltHex, const std::string& entry) {
  // The salt goes in as its 16 hex digits, not as 8 raw bytes. Hashing the raw bytes instead would
  // make every salted string already stored fail to match.
  std::string input = saltHex + entry;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1 ||
      length != 32) {
    OPENSSL_cleanse(input.data(), input.size());
    return "";
  }
  // This copy holds the clear entry, so it is wiped on the failure path as well as here; the
  // caller's own string is left as it is.
  OPENSSL_cleanse(input.data(), input.size());
  return ToHex(digest, length);
}

bool SameBytes(const std::string& a, const std::string& b) {
  // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both.
  // Its running time does not tell where the contents differ.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The local player and the opponent keep the same fields; these serve both.
template <class Side>
void ResetSide(Side* player, int side) {
  player->side = side;
  player->nation = 0;
  player->researchPoints = 5000;
  player->formationPoints = 3500;
  player->skillPoints = 7;
  for (int32_t& level : player->skills) level = 0;
  player->password.clear();
}

template <class Side>
PlayerRecord RecordOf(const Side& player) {
  PlayerRecord record;
  record.side = player.side;
  record.nation = player.nation;
  record.researchPoints = player.researchPoints;
  record.formationPoints = player.formationPoints;
  record.skillPoints = player.skillPoints;
  for (int i = 0; i < kSkillCount; ++i) record.skills[i] = player.skills[i];
  record.password = player.password;
  return record;
}

// A record that fails to read leaves the player as it was.
template <class Side>
bool LoadSide(FILE* file, Side* player, std::string* error) {
  PlayerRecord record;
  if (!LoadPlayerRecord(file, &record, error)) return false;
  player->side = record.side;
  player->nation = record.nation;
  player->researchPoints = record.researchPoints;
  player->formationPoints = record.formationPoints;
  player->skillPoints = record.skillPoints;
  for (int i = 0; i < kSkillCount; ++i) player->skills[i] = record.skills[i];
  player->password = record.password;
  return true;
}

}  // namespace

std::string MakeStoredPassword(const unsigned char salt[8], const std::string& entry) {
  const std::string saltHex = ToHex(salt, kSaltBytes);
  const std::string digest = DigestHex(saltHex, entry);
  // Without this check a failed digest would leave the 16 salt digits alone, which
  // StoredPasswordMatches would take for the older clear form.
  if (digest.empty()) return "";
  return saltHex + digest;
}

bool StoredPasswordMatches(const std::string& stored, const std::string& entry) {
  // Empty means none set yet: the entry then sets one, it never matches.
  if (stored.empty()) return false;
  // The length alone tells the forms apart: 1 to 16 characters are compared as clear text, exactly
  // 80 are split into salt and digest, and any other length matches nothing.
  if (stored.size() <= static_cast<size_t>(kLegacyPasswordMax)) return SameBytes(stored, entry);
  if (stored.size() != static_cast<size_t>(kStoredPasswordMax)) return false;
  const std::string digest = DigestHex(stored.substr(0, kSaltHexLength), entry);
  // An empty digest means the library failed, which counts as no match.
  if (digest.size() != static_cast<size_t>(kDigestHexLength)) return false;
  return SameBytes(stored.substr(kSaltHexLength), digest);
}

const char* GetNationNameOf(int nation) {
  switch (nation) {
    case 0:
      return "プリシス王国";
    case 1:
      return "ブリティス合衆国";
    case 2:
      return "ジャルバン帝国";
    case 3:
      return "イヴェリア連邦";
    default:
      return "";
  }
}

bool SavePlayerRecord(FILE* file, const PlayerRecord& record) {
  using namespace record_io;
  bool ok = WriteInt(file, record.side) && WriteInt(file, record.nation) &&
            WriteInt(file, record.researchPoints) && WriteInt(file, record.formationPoints) &&
            WriteInt(file, record.skillPoints);
  for (int i = 0; ok && i < kSkillCount; ++i) ok = WriteInt(file, record.skills[i]);
  ok = ok && WriteInt(file, static_cast<int32_t>(record.password.size()));
  // The terminating zero is written too but not counted in the length: an 80-character password is
  // stored as the number 80 and then 81 bytes.
  ok = ok && std::fwrite(record.password.c_str(), 1, record.password.size() + 1, file) ==
                 record.password.size() + 1;
  return ok;
}

bool LoadPlayerRecord(FILE* file, PlayerRecord* record, std::string* error) {
  using namespace record_io;
  PlayerRecord read;
  bool ok = ReadInt(file, &read.side) && ReadInt(file, &read.nation) &&
            ReadInt(file, &read.researchPoints) && ReadInt(file, &read.formationPoints) &&
            ReadInt(file, &read.skillPoints);
  for (int i = 0; ok && i < kSkillCount; ++i) ok = ReadInt(file, &read.skills[i]);
  int32_t length = 0;
  if (!ok || !ReadInt(file, &length)) {
    *error = "player record: the file ends early";
    return false;
  }
  // Must come before the read below: text holds 81 bytes, just enough for the longest password and
  // its zero.
  if (length < 0 || length > kStoredPasswordMax) {
    *error = "player record: damaged password field";
    return false;
  }
  char text[kStoredPasswordMax + 1];
  // The extra byte is the terminating zero. Reading it leaves the file at whatever follows the
  // record.
  if (std::fread(text, 1, static_cast<size_t>(length) + 1, file) !=
      static_cast<size_t>(length) + 1) {
    *error = "player record: the file ends early";
    return false;
  }
  read.password.assign(text, static_cast<size_t>(length));
  // The side and nation index the game's tables; skill levels scale its rules.
  bool inRange = (read.side == 0 || read.side == 1) && read.nation >= 0 && read.nation <= 3;
  for (int32_t level : read.skills) inRange = inRange && level >= 0 && level <= 3;
  if (!inRange) {
    *error = "player record: side, nation or a skill level out of range";
    return false;
  }
  *record = read;
  return true;
}

// ---------------------------------------------------------------------------

PlayerMng* PlayerMng::GetInstance() {
  static PlayerMng instance;
  return &instance;
}

PlayerMng::PlayerMng() {
  Reset();
}
PlayerMng::~PlayerMng() = default;

void PlayerMng::Reset() {
  ResetSide(this, 0);
  // The opponent's constructor must not call back into PlayerMng: this line also runs while
  // PlayerMng's own static instance is still being built.
  OpponentPlayer::GetInstance()->Reset();
}

void PlayerMng::SpendSkillPoint(int index) {
  // An index out of range costs no point. Neither the points left nor the level is checked, so
  // that is up to the caller; LoadPlayerRecord refuses a record with a level above 3.
  if (index < 0 || index >= kSkillCount) return;
  ++skills[index];
  --skillPoints;
}

bool PlayerMng::Save(FILE* file) const {
  return SavePlayerRecord(file, RecordOf(*this));
}

bool PlayerMng::Load(FILE* file, std::string* error) {
  return LoadSide(file, this, error);
}

bool PlayerMng::SetPassword(const std::string& entry) {
  unsigned char salt[kSaltBytes];
  // A new salt is drawn on each call, so the same entry gives a different stored string each time
  // and can be checked only through MatchesPassword.
  if (!platform::SecureRandomBytes(salt, sizeof salt)) return false;
  std::string stored = MakeStoredPassword(salt, entry);
  OPENSSL_cleanse(salt, sizeof salt);
  if (stored.empty()) return false;
  password = stored;
  return true;
}

bool PlayerMng::MatchesPassword(const std::string& entry) const {
  return StoredPasswordMatches(password, entry);
}

// ---------------------------------------------------------------------------

OpponentPlayer* OpponentPlayer::GetInstance() {
  static OpponentPlayer instance;
  return &instance;
}

void OpponentPlayer::Reset() {
  ResetSide(this, 1);
}

bool OpponentPlayer::Save(FILE* file) const {
  return SavePlayerRecord(file, RecordOf(*this));
}

bool OpponentPlayer::Load(FILE* file, std::string* error) {
  return LoadSide(file, this, error);
}

int GetSkillLevelImage(int level) {
  constexpr int kFirstSkillPicture = 132;  // parts/skilllevel1.png
  if (level < 1 || level > 3) return 0;
  // Relies on the three pictures having consecutive numbers: level 1 gives 132 and level 3 gives
  // 134.
  return GraphMng::GetInstance()->GetPicture(kFirstSkillPicture + level - 1);
}
