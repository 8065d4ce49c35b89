// A scratch folder for the fuzzers that must hand the game a real file: made
// once per run in the temporary folder ($TMPDIR, else /tmp) and removed when
// the run ends.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzzscratch {

inline std::string& FolderPath() {
  static std::string path;
  return path;
}

inline void RemoveFolder() {
  std::error_code ignored;
  if (!FolderPath().empty()) std::filesystem::remove_all(FolderPath(), ignored);
}

// The folder, with `subfolder` inside it; the run's exit removes it whole.
inline const std::string& Folder(const char* subfolder = "") {
  if (FolderPath().empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vh_fuzz_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    FolderPath() = pattern;
    std::atexit(RemoveFolder);
  }
  std::filesystem::create_directories(FolderPath() + "/" + subfolder);
  return FolderPath();
}

// Writes the bytes to `path`, replacing what it held.
inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();
}

}  // namespace fuzzscratch
