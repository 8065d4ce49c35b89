// Reads the save and turn files. A file is read whole into memory and
// checked from its first byte to its last before anything of it is used;
// only a file that holds in full is applied, by the sections' own readers
// and the sliced chain of the battle state, reading from the copy in
// memory. A file that fails leaves the game as it was and says why.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// No save holds more: a full battle with its log is a few megabytes.
constexpr size_t kMaxSaveFileBytes = 48u << 20;

class LoadMng {
 public:
  static LoadMng* GetInstance();
  virtual ~LoadMng();

  // The title's load entry: the open dialog, then the chosen file.
  void LoadGame();
  // Loads the file at a game path; true when it was sound and its applying
  // has begun (a battle goes on in the loader's chain).
  bool LoadFile(const std::string& path);
  // The same for the bytes of a file.
  bool LoadBytes(std::vector<uint8_t> bytes);
  // The check of a whole file; changes nothing. The kind goes to *kind.
  static bool CheckFile(const uint8_t* data, size_t size, int32_t* kind, std::string* error);
  // The chain's tail is done with the file.
  void FinishFile(FILE* finished);

  int32_t loadKind = 0;
  FILE* file = nullptr;
  std::string lastError;  // why the last file was refused; empty when taken

 private:
  LoadMng() = default;
  bool Apply(int32_t kind);
  void Refuse(const std::string& reason);

  std::vector<uint8_t> bytes;  // the file being applied
};

// A scenario name from a file: a plain "*.sce" name (no folder, drive, "..",
// NUL or control byte), walked by Shift-JIS characters.
bool IsPlainScenarioFileName(const std::string& name, std::string* error);
// The same, of a file present in `folder`.
bool IsPlainScenarioName(const std::string& name, const char* folder, std::string* error);
