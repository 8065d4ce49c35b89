/*
 * Keeps the player's options as a fixed little-endian byte record and handles the four-integer
 * head of save files. EncodeSetting and DecodeSetting are mirror images, so a field added, moved
 * or resized in one must change in the other and in kSettingFileBytes. SaveSetting and LoadSetting
 * wrap them with file access, each moving to the base folder first because the file names are
 * relative. Decoding brings every value into range before storing it, so a damaged settings file
 * cannot put odd values into the fields. Writing either turn header also saves the settings.
 */
#include "core/game_setting_mng.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "battlefield/record_io.h"
#include "core/shell.h"
#include "flow/game_mode.h"
#include "flow/load_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"

namespace {

constexpr const char* kSettingFile = "setting.ini";
constexpr const char* kEndingMark = "congratulation.txt";
constexpr double kMaxWindowSide = 8192;

// The offered value nearest to `value` (the first of equals).
int32_t NearestOffered(int32_t value, const int32_t (&offered)[3]) {
  int32_t best = offered[0];
  for (int32_t candidate : offered) {
    // Widened to 64 bits because the difference of two int32_t values can overflow. The strict
    // comparison keeps the earlier value on a tie: 2 among {1, 3, 5} gives 1.
    if (std::llabs(static_cast<long long>(candidate) - value) <
        std::llabs(static_cast<long long>(best) - value)) {
      best = candidate;
    }
  }
  return best;
}

int32_t ClampInt(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

double ClampSide(double value, double low, double fallback) {
  // NaN fails both comparisons below and would pass through unchanged, to be cast to int later.
  // Infinity also gives the fallback, not the maximum.
  if (!std::isfinite(value)) return fallback;
  if (value < low) return low;
  if (value > kMaxWindowSide) return kMaxWindowSide;
  return value;
}

uint8_t AsFlag(uint8_t value) {
  return value != 0 ? 1 : 0;
}

// Reads little-endian fields off a byte buffer; every read is whole or not
// at all.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <class T>
  bool Read(T* value) {
    // offset_ never passes size_, so this unsigned subtraction cannot wrap.
    if (size_ - offset_ < sizeof(T)) return false;
    T raw;
    // Copied rather than read through a pointer, since fields are packed without padding: the one
    // after messageSound starts at byte 17.
    std::memcpy(&raw, data_ + offset_, sizeof(T));
    *value = record_io::FromLittle(raw);
    offset_ += sizeof(T);
    return true;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// Does no bounds check, so the caller's buffer must have room for every field put. The same
// conversion serves for writing, because swapping bytes is its own inverse.
template <class T>
void Put(uint8_t* out, int* offset, T value) {
  const T raw = record_io::FromLittle(value);
  std::memcpy(out + *offset, &raw, sizeof(T));
  *offset += sizeof(T);
}

}  // namespace

GameSettingMng* GameSettingMng::GetInstance() {
  static GameSettingMng instance;
  return &instance;
}

// Leaves the options at their defaults; they change when LoadSetting is called.
GameSettingMng::GameSettingMng() {
  ReadEndingMark();
}

void GameSettingMng::ReadEndingMark() {
  ChangeToBaseDirectory();
  if (FILE* file = platform::OpenFile(kEndingMark, "rb")) {
    endingSeen = 1;
    std::fclose(file);
  }
}

GameSettingMng::~GameSettingMng() = default;

// The sizes add up to the record: four ints (16), a flag (17), two volumes (25), two flags (27)
// and two doubles (43).
void GameSettingMng::EncodeSetting(uint8_t out[kSettingFileBytes]) const {
  int offset = 0;
  Put(out, &offset, messageSpeed);
  Put(out, &offset, unitSpeed);
  Put(out, &offset, scrollSpeed);
  Put(out, &offset, resultFrames);
  Put(out, &offset, messageSound);
  Put(out, &offset, musicVolume);
  Put(out, &offset, effectVolume);
  Put(out, &offset, sightDisplay);
  Put(out, &offset, visitorMessages);
  Put(out, &offset, windowWidth);
  Put(out, &offset, windowHeight);
}

// Each field is stored as soon as it is read. With 20 bytes, the four speeds and messageSound use
// 17; the 3 left cannot hold musicVolume, so it and all later fields stay as they were.
void GameSettingMng::DecodeSetting(const uint8_t* data, std::size_t size) {
  static constexpr int32_t kMessageSpeeds[3] = {1, 3, 5};
  static constexpr int32_t kUnitSpeeds[3] = {3, 6, 9};
  static constexpr int32_t kScrollSpeeds[3] = {20, 15, 10};
  static constexpr int32_t kResultFrames[3] = {30, 60, 90};
  ByteReader reader(data, size);
  int32_t i32 = 0;
  uint8_t u8 = 0;
  double f64 = 0;
  if (!reader.Read(&i32)) return;
  messageSpeed = NearestOffered(i32, kMessageSpeeds);
  if (!reader.Read(&i32)) return;
  unitSpeed = NearestOffered(i32, kUnitSpeeds);
  if (!reader.Read(&i32)) return;
  scrollSpeed = NearestOffered(i32, kScrollSpeeds);
  if (!reader.Read(&i32)) return;
  resultFrames = NearestOffered(i32, kResultFrames);
  if (!reader.Read(&u8)) return;
  messageSound = AsFlag(u8);
  if (!reader.Read(&i32)) return;
  musicVolume = ClampInt(i32, 0, 255);
  if (!reader.Read(&i32)) return;
  effectVolume = ClampInt(i32, 0, 255);
  if (!reader.Read(&u8)) return;
  sightDisplay = AsFlag(u8);
  if (!reader.Read(&u8)) return;
  visitorMessages = AsFlag(u8);
  if (!reader.Read(&f64)) return;
  // A width of 640 becomes 800, and 10000 becomes 8192.
  windowWidth = ClampSide(f64, 800, 800);
  if (!reader.Read(&f64)) return;
  windowHeight = ClampSide(f64, 600, 600);
}

void GameSettingMng::LoadSetting() {
  ChangeToBaseDirectory();
  FILE* file = platform::OpenFile(kSettingFile, "rb");
  if (file == nullptr) {
    // No file is the first start; one that is there but cannot be opened
    // would otherwise pass silently as the defaults.
    if (errno != ENOENT) {
      std::fprintf(stderr, "%s cannot be read (%s): the defaults are used\n", kSettingFile,
                   std::strerror(errno));
    }
    return;
  }
  uint8_t bytes[kSettingFileBytes];
  const std::size_t size = std::fread(bytes, 1, sizeof bytes, file);
  // The error flag has to be taken before fclose, after which the stream may not be used.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed || size < static_cast<std::size_t>(kSettingFileBytes)) {
    std::fprintf(stderr, "%s cannot be read whole (%zu of %d bytes): the rest keeps the defaults\n",
                 kSettingFile, size, kSettingFileBytes);
  }
  // Runs after a short read too, so the whole fields at the front still count. Bytes beyond the
  // record's size are never read.
  DecodeSetting(bytes, size);
}

// Written beside the old file and renamed over it, so a failed write keeps
// the player's settings.
void GameSettingMng::SaveSetting() {
  ChangeToBaseDirectory();
  uint8_t bytes[kSettingFileBytes];
  EncodeSetting(bytes);
  std::string error;
  if (!platform::ReplaceFile(kSettingFile, bytes, sizeof bytes, &error)) {
    std::fprintf(stderr, "%s not saved: %s\n", kSettingFile, platform::SjisToUtf8(error).c_str());
  }
}

void GameSettingMng::WriteHeader(FILE* file, int current, int requested, int next) const {
  // Without a game mode the kind is written as 0, which LoadGameMode reads back as StoryMode.
  const int kind = gameMode ? gameMode->GetKind() : 0;
  record_io::WriteInt(file, kind);
  record_io::WriteInt(file, current);
  record_io::WriteInt(file, requested);
  record_io::WriteInt(file, next);
}

void GameSettingMng::WriteFormationTurnHeader(FILE* file) {
  SaveSetting();
  WriteHeader(file, 4, 4, 5);
}

void GameSettingMng::WriteBattleTurnHeader(FILE* file) {
  SaveSetting();
  WriteHeader(file, 6, 6, 7);
}

bool GameSettingMng::LoadGameMode(FILE* file) {
  int32_t kind = 0;
  int32_t current = 0;
  int32_t requested = 0;
  int32_t next = 0;
  // All four numbers go into locals first, so a header cut short leaves the mode and steps
  // untouched.
  if (!record_io::ReadInt(file, &kind) || !record_io::ReadInt(file, &current) ||
      !record_io::ReadInt(file, &requested) || !record_io::ReadInt(file, &next)) {
    return false;
  }
  if (kind == 0) gameMode.Reset(new StoryMode);
  if (kind == 2) gameMode.Reset(new PBEMMode);
  if (kind == 3) gameMode.Reset(new SingleMode);
  currentStep = current;
  requestedStep = requested;
  nextStep = next;
  const int loadKind = LoadMng::GetInstance()->loadKind;
  if (loadKind == 1 || loadKind == 2) {
    ScreenMng* screen = ScreenMng::GetInstance();
    // The size comes from the current options, not from the file being loaded; the casts drop any
    // fraction.
    screen->screenWidth = static_cast<int>(windowWidth);
    screen->screenHeight = static_cast<int>(windowHeight);
    platform::RequestClientSize(screen->screenWidth, screen->screenHeight);
  }
  return true;
}
