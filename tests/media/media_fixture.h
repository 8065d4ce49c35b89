// Small generated data folders for the media tests: a temporary base folder
// with data/graph and data/sound below it, made and removed by the test.
#pragma once

#include <cstdint>
#include <string>

namespace mediatest {

// A fresh, empty folder under the system's temporary folder.
class TempBase {
 public:
  TempBase();
  ~TempBase();
  const std::string& path() const { return path_; }
  // A PNG of one colour (0xRRGGBB, opaque) at base/relative.
  void WritePng(const std::string& relative, int width, int height, uint32_t rgb) const;
  // A copy of a file of the source tree (relative to VH_SOURCE_DIR).
  void CopySource(const std::string& source, const std::string& relative) const;

 private:
  std::string path_;
};

// Every picture file the game loads, each a 9 x 9 PNG; colours follow the
// table index so that a drawn pixel tells which picture it came from.
uint32_t TableColor(int index);
void WriteAllPictures(const TempBase& base);

// Points the game's base folder at `base` (and back in the destructor).
class BaseDirectoryScope {
 public:
  explicit BaseDirectoryScope(const std::string& base);
  ~BaseDirectoryScope();

 private:
  std::string saved_;
};

}  // namespace mediatest
