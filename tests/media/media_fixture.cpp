/*
 * Builds throwaway data folders on disk and points the game at them. A test creates a TempBase,
 * fills it through WritePng, CopySource or WriteAllPictures, then holds a BaseDirectoryScope while
 * the game loads. Pictures get one flat colour worked out from their table index, so a pixel read
 * back from the screen names its file. Declare the scope after the folder: it is then destroyed
 * first, and the game's base directory is put back before the folder is deleted.
 */
#include "media_fixture.h"

#include <ftw.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/shell.h"
#include "platform/platform.h"

namespace mediatest {

// Plain POSIX calls: <filesystem> does not build under the game's charset.
namespace {

// Makes every folder of `file`'s path below the first existing one.
void MakeParents(const std::string& file) {
  // The search starts at 1 so that the leading slash of an absolute path gives no empty name. For
  // "/tmp/a/data/x.png" the cuts are "/tmp", "/tmp/a" and "/tmp/a/data"; the file name has no
  // slash after it and is left alone.
  for (size_t cut = file.find('/', 1); cut != std::string::npos; cut = file.find('/', cut + 1)) {
    // A folder that already exists makes mkdir fail, which is ignored, so several files can share
    // parents.
    mkdir(file.substr(0, cut).c_str(), 0755);
  }
}

// Callback for nftw. A nonzero result ends the walk, so an entry that cannot be removed leaves the
// remaining ones in place.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  return std::remove(path);
}

}  // namespace

TempBase::TempBase() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vh_media_XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so it needs a writable, zero-terminated
  // buffer; the string's range does not include the terminator.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const char* made = mkdtemp(buffer.data());
  // An empty path records that no folder was made, and the destructor then deletes nothing.
  path_ = made != nullptr ? made : "";
}

TempBase::~TempBase() {
  // FTW_DEPTH visits a folder after its contents, which is needed because remove() fails on a
  // folder that is not empty. FTW_PHYS keeps the walk from following symbolic links out of the
  // tree.
  if (!path_.empty()) nftw(path_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void TempBase::WritePng(const std::string& relative, int width, int height, uint32_t rgb) const {
  const std::string file = path_ + "/" + relative;
  MakeParents(file);
  // Four bytes a pixel; the cast makes the whole product size_t arithmetic.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // The colour is split into bytes in PNG_FORMAT_RGBA order: 0x102030 is stored as 10 20 30 FF.
    pixels[i] = (rgb >> 16) & 0xFF;
    pixels[i + 1] = (rgb >> 8) & 0xFF;
    pixels[i + 2] = rgb & 0xFF;
    pixels[i + 3] = 0xFF;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 lets libpng work it out from the width. The content is PNG whatever the name
  // says, so the .jpg entries of the table hold PNG data too.
  png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr);
}

void TempBase::CopySource(const std::string& source, const std::string& relative) const {
  // Without VH_SOURCE_DIR the source path is taken from the current directory.
  const char* root = std::getenv("VH_SOURCE_DIR");
  const std::string from = std::string(root != nullptr ? root : ".") + "/" + source;
  const std::string to = path_ + "/" + relative;
  MakeParents(to);
  FILE* in = std::fopen(from.c_str(), "rb");
  FILE* out = std::fopen(to.c_str(), "wb");
  char chunk[65536];
  size_t n = 0;
  // Only the n bytes just read are written, so a short last chunk adds no stale data; a read of 0
  // ends the copy.
  while (in != nullptr && out != nullptr && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    std::fwrite(chunk, 1, n, out);
  }
  if (in != nullptr) std::fclose(in);
  if (out != nullptr) std::fclose(out);
}

// Green is index + 1, which stays below 256 for the table's indices (at most 135), so it never
// carries into red and no two pictures share a colour. Index 44 gives 0x300000 + 0x2D00 =
// 0x302D00.
uint32_t TableColor(int index) {
  return 0x100000u * (1 + index % 14) + 0x0100u * (index + 1);
}

namespace {

// A table index and its path below data/graph. The unit pictures 57 to 104 are generated from
// kSymbols instead, and 108 and 109 have no file.
struct File {
  int index;
  const char* path;
};

// The whole picture table, by folder, as the game names it.
const File kFiles[] = {
    {0, "parts/0620e.png"},
    {1, "parts/book04.jpg"},
    {2, "parts/by01.png"},
    {3, "parts/eco_grass001.jpg"},
    {4, "parts/house000.jpg"},
    {5, "parts/house001.jpg"},
    {6, "parts/tensyu_2F002.jpg"},
    {7, "parts/castle00rouka.jpg"},
    {8, "parts/gouka_room000_no_isu00.jpg"},
    {9, "parts/tougijyo00hikae.jpg"},
    {10, "parts/DeathSea000.jpg"},
    {11, "parts/menubar.png"},
    {12, "parts/mentionscreen.png"},
    {13, "parts/varbet_e01.jpg"},
    {14, "parts/varbet_e01b.jpg"},
    {15, "parts/minimap.png"},
    {16, "parts/hexinfo.png"},
    {17, "parts/hexunitinfo.png"},
    {18, "parts/sampleinfo.png"},
    {19, "parts/stackwindow.png"},
    {20, "parts/moverange.png"},
    {21, "parts/moveroute.png"},
    {22, "parts/shadow.png"},
    {23, "parts/shotangle.png"},
    {24, "parts/mist.png"},
    {25, "parts/door.jpg"},
    {26, "parts/key.png"},
    {27, "unit/cursor.png"},
    {28, "parts/finishbattleicon.png"},
    {29, "parts/directattackicon.png"},
    {30, "parts/arrowicon.png"},
    {31, "parts/mineicon.png"},
    {32, "parts/placemineicon.png"},
    {33, "parts/configicon.png"},
    {34, "parts/saveicon.png"},
    {35, "parts/transporticon.png"},
    {36, "parts/captainmedal.png"},
    {37, "parts/leadermedal.png"},
    {38, "parts/minimapicon.png"},
    {39, "parts/bombardmenticon.png"},
    {40, "parts/finishdeploy.png"},
    {41, "parts/replayicon.png"},
    {42, "parts/turnendicon.png"},
    {43, "parts/attackflag.png"},
    {44, "parts/reticleicon.png"},
    {45, "parts/generalsighticon.png"},
    {46, "parts/bar.png"},
    {47, "parts/slider.png"},
    {48, "parts/cancelcombaticon.png"},
    {49, "parts/individualsighticon.png"},
    {50, "parts/soldierdamageicon.png"},
    {51, "parts/beastdamageicon.png"},
    {52, "parts/beastbreakdownicon.png"},
    {53, "parts/turnangleicon.png"},
    {54, "parts/interrupticon.png"},
    {55, "parts/newlogicon.png"},
    {56, "unit/grayunit.png"},
    {105, "parts/fireshot01.png"},
    {106, "parts/flamewind.png"},
    {107, "parts/fireball.png"},
    {110, "parts/lightning01.png"},
    {111, "parts/lightning02.png"},
    {112, "parts/misticon.png"},
    {113, "face/F01.jpg"},
    {114, "face/F02.jpg"},
    {115, "face/F03.png"},
    {116, "face/F04.jpg"},
    {117, "face/F05.jpg"},
    {118, "face/F06.jpg"},
    {119, "face/F07.jpg"},
    {120, "face/F08.jpg"},
    {121, "face/F09.jpg"},
    {122, "face/F10.png"},
    {123, "face/F11.png"},
    {124, "face/F100.jpg"},
    {125, "face/F101.jpg"},
    {126, "mapchip/blueflag.png"},
    {127, "mapchip/redflag.png"},
    {128, "parts/blueOH.png"},
    {129, "parts/redOH.png"},
    {130, "parts/grayOH.png"},
    {131, "mapchip/grayflag.png"},
    {132, "parts/skilllevel1.png"},
    {133, "parts/skilllevel2.png"},
    {134, "parts/skilllevel3.png"},
    {135, "parts/missicon.png"},
};

// The order fixes the table index: 57 + 3 * symbol + suffix, so "infantryred" is 57 + 6 + 1 = 64.
const char* const kSymbols[] = {"hq",         "summonscout",     "infantry",       "engineer",
                                "fort",       "scout",           "lightbeast",     "middlebeast",
                                "heavybeast", "lightdestroyer",  "heavydestroyer", "art",
                                "support",    "summontransport", "beasttransport", "artbeast"};
const char* const kDirections[] = {"leftup", "rightup", "left", "right", "leftdown", "rightdown"};

}  // namespace

void WriteAllPictures(const TempBase& base) {
  for (const File& file : kFiles) {
    // Faces are cut to 72 x 100; give them room for it.
    bool face = file.index >= 113 && file.index <= 125;
    base.WritePng(std::string("data/graph/") + file.path, face ? 72 : 9, face ? 100 : 9,
                  TableColor(file.index));
  }
  // Continues after grayunit.png at 56. The 16 symbols with 3 suffixes each take 48 indices,
  // ending at 104, just before the next entry of kFiles.
  int index = 57;
  for (const char* symbol : kSymbols) {
    for (const char* suffix : {"", "red", "gray"}) {
      base.WritePng(std::string("data/graph/unit/") + symbol + suffix + ".png", 9, 9,
                    TableColor(index++));
    }
  }
  for (int i = 0; i < 6; ++i) {
    // Roads are red and edges green, with the direction in the blue byte. Their zero green or red
    // byte keeps them apart from the table colours, where neither is zero.
    base.WritePng(std::string("data/graph/mapchip/road") + kDirections[i] + ".png", 9, 9,
                  0xC00000u + 0x10u * i);
    base.WritePng(std::string("data/graph/mapchip/line") + kDirections[i] + ".png", 9, 9,
                  0x00C000u + 0x10u * i);
  }
}

// The old value is saved in the initializer list, before the body overwrites the global.
BaseDirectoryScope::BaseDirectoryScope(const std::string& base) : saved_(baseDirectory) {
  baseDirectory = base;
}

// Sets the current directory as well as the variable, so later relative paths do not depend on
// what ran inside the scope.
BaseDirectoryScope::~BaseDirectoryScope() {
  baseDirectory = saved_;
  platform::SetCurrentDir(baseDirectory.c_str());
}

}  // namespace mediatest
