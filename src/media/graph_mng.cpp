/*
 * Loads the game's pictures into handle tables and answers lookups from them. The first
 * GetInstance call constructs the object, which runs LoadAll: map pictures found by listing a
 * folder, then road and edge pictures, then the fixed table. Each load reports to Note, which
 * collects the failures. Loading moves the process's current directory, so Load starts from the
 * base directory every time and LoadAll returns there at the end. Lookups by a bad index or an
 * unknown key give 0.
 */
#include "media/graph_mng.h"

#include <cstdio>
#include <cstring>

#include "core/shell.h"
#include "platform/platform.h"

namespace {

struct TableEntry {
  // Used unchecked as the position in pictures, so it must stay below kPictureCount.
  int index;
  const char* folder;  // under data/graph; "face" goes through LoadFaceGraph
  const char* file;
};

// Loading order: the table as listed, then the portraits, then the flags and
// markers. Indices 108 and 109 are never loaded.
constexpr TableEntry kTable[] = {
    {0, "parts", "0620e.png"},
    {1, "parts", "book04.jpg"},
    {2, "parts", "by01.png"},
    {3, "parts", "eco_grass001.jpg"},
    {4, "parts", "house000.jpg"},
    {5, "parts", "house001.jpg"},
    {6, "parts", "tensyu_2F002.jpg"},
    {7, "parts", "castle00rouka.jpg"},
    {8, "parts", "gouka_room000_no_isu00.jpg"},
    {9, "parts", "tougijyo00hikae.jpg"},
    {10, "parts", "DeathSea000.jpg"},
    {11, "parts", "menubar.png"},
    {12, "parts", "mentionscreen.png"},
    {13, "parts", "varbet_e01.jpg"},
    {14, "parts", "varbet_e01b.jpg"},
    {15, "parts", "minimap.png"},
    {16, "parts", "hexinfo.png"},
    {17, "parts", "hexunitinfo.png"},
    {18, "parts", "sampleinfo.png"},
    {19, "parts", "stackwindow.png"},
    {20, "parts", "moverange.png"},
    {21, "parts", "moveroute.png"},
    {22, "parts", "shadow.png"},
    {23, "parts", "shotangle.png"},
    {24, "parts", "mist.png"},
    {25, "parts", "door.jpg"},
    {26, "parts", "key.png"},
    {27, "unit", "cursor.png"},
    {28, "parts", "finishbattleicon.png"},
    {29, "parts", "directattackicon.png"},
    {30, "parts", "arrowicon.png"},
    {31, "parts", "mineicon.png"},
    {32, "parts", "placemineicon.png"},
    {33, "parts", "configicon.png"},
    {34, "parts", "saveicon.png"},
    {35, "parts", "transporticon.png"},
    {36, "parts", "captainmedal.png"},
    {37, "parts", "leadermedal.png"},
    {38, "parts", "minimapicon.png"},
    {39, "parts", "bombardmenticon.png"},
    {40, "parts", "finishdeploy.png"},
    {41, "parts", "replayicon.png"},
    {42, "parts", "turnendicon.png"},
    {43, "parts", "attackflag.png"},
    {44, "parts", "reticleicon.png"},
    {45, "parts", "generalsighticon.png"},
    {46, "parts", "bar.png"},
    {47, "parts", "slider.png"},
    {48, "parts", "cancelcombaticon.png"},
    {49, "parts", "individualsighticon.png"},
    {50, "parts", "soldierdamageicon.png"},
    {51, "parts", "beastdamageicon.png"},
    {52, "parts", "beastbreakdownicon.png"},
    {53, "parts", "turnangleicon.png"},
    {54, "parts", "interrupticon.png"},
    {55, "parts", "newlogicon.png"},
    {56, "unit", "grayunit.png"},
    // 57 to 104: the unit symbols, filled in by LoadTable.
    {105, "parts", "fireshot01.png"},
    {106, "parts", "flamewind.png"},
    {107, "parts", "fireball.png"},
    {110, "parts", "lightning01.png"},
    {111, "parts", "lightning02.png"},
    {112, "parts", "misticon.png"},
    {113, "face", "F01.jpg"},
    {114, "face", "F02.jpg"},
    {115, "face", "F03.png"},
    {116, "face", "F04.jpg"},
    {117, "face", "F05.jpg"},
    {118, "face", "F06.jpg"},
    {119, "face", "F07.jpg"},
    {120, "face", "F08.jpg"},
    {121, "face", "F09.jpg"},
    {122, "face", "F10.png"},
    {123, "face", "F11.png"},
    {124, "face", "F100.jpg"},
    {125, "face", "F101.jpg"},
    {126, "mapchip", "blueflag.png"},
    {127, "mapchip", "redflag.png"},
    {128, "parts", "blueOH.png"},
    {129, "parts", "redOH.png"},
    {130, "parts", "grayOH.png"},
    {131, "mapchip", "grayflag.png"},
    {132, "parts", "skilllevel1.png"},
    {133, "parts", "skilllevel2.png"},
    {134, "parts", "skilllevel3.png"},
    {135, "parts", "missicon.png"},
};

constexpr int kFirstUnitSymbol = 57;
// Sixteen symbols with three suffixes fill indices 57 to 104. The index is 57 + 3 * symbol +
// suffix, so "infantryred.png" (symbol 2, suffix 1) gets 64. Inserting or reordering a name shifts
// the indices of those after it.
constexpr const char* kUnitSymbols[] = {
    "hq",         "summonscout",     "infantry",       "engineer",       "fort",           "scout",
    "lightbeast", "middlebeast",     "heavybeast",     "lightdestroyer", "heavydestroyer", "art",
    "support",    "summontransport", "beasttransport", "artbeast",
};
constexpr const char* kUnitSuffixes[] = {"", "red", "gray"};

// Direction order: up-left, up-right, left, right, down-left, down-right.
constexpr const char* kRoadFiles[kHexDirections] = {
    "roadleftup.png", "roadrightup.png",  "roadleft.png",
    "roadright.png",  "roadleftdown.png", "roadrightdown.png",
};
// Must keep the direction order of kRoadFiles, because DrawMng reads the bits of both kinds by the
// same direction numbers.
constexpr const char* kEdgeFiles[kHexDirections] = {
    "lineleftup.png", "linerightup.png",  "lineleft.png",
    "lineright.png",  "lineleftdown.png", "linerightdown.png",
};

// The decimal number of characters 2 to 4: "T012.png" -> 12. Like the
// kit's own reading it stops at the first non-digit ("T12x.png" -> 12).
int MapChipKey(const std::string& name) {
  // For "T053.png" the key goes 0, 5, 53. A name without a digit after its first letter gives 0.
  int key = 0;
  for (int i = 1; i <= 3 && name[i] >= '0' && name[i] <= '9'; ++i) key = key * 10 + (name[i] - '0');
  return key;
}

}  // namespace

GraphMng* GraphMng::GetInstance() {
  static GraphMng instance;
  return &instance;
}

GraphMng::GraphMng() {
  LoadAll();
}

GraphMng::~GraphMng() = default;

void GraphMng::LoadAll() {
  // The lists are emptied first, since loading appends to them and a second LoadAll would
  // otherwise double each entry.
  terrainPictures.clear();
  markPictures.clear();
  mapChipFiles.clear();
  failedFiles.clear();
  // Indices without a table entry, 108 and 109, keep this 0.
  for (int& handle : pictures) handle = 0;
  LoadMapChips();
  for (int i = 0; i < kHexDirections; ++i) roadPictures[i] = Load("mapchip", kRoadFiles[i]);
  for (int i = 0; i < kHexDirections; ++i) edgePictures[i] = Load("mapchip", kEdgeFiles[i]);
  LoadTable();
  // Load leaves the process inside the folder it last used, so relative paths elsewhere depend on
  // this return.
  ChangeToBaseDirectory();
}

void GraphMng::LoadMapChips() {
  ListMapChipImages(mapChipFiles);
  for (const std::string& name : mapChipFiles) {
    // One letter, three key characters and ".png" make 8; names of other lengths stay in
    // mapChipFiles but get no picture.
    if (name.size() != 8) continue;
    std::list<sp<mapgraphhandle>>* list = nullptr;
    // The case of the letter counts: 'T' is terrain and 'm' a mark, while 't' or 'M' is skipped.
    if (name[0] == 'T') {
      list = &terrainPictures;
    } else if (name[0] == 'm') {
      list = &markPictures;
    } else {
      continue;
    }
    int key = MapChipKey(name);
    int handle = Load("mapchip", name.c_str());
    // Added even when the load failed, so the key then answers with the failure handle instead of
    // 0.
    list->push_back(sp<mapgraphhandle>(new mapgraphhandle{key, handle}));
  }
}

void GraphMng::LoadTable() {
  for (const TableEntry& entry : kTable) {
    // Entry 105 is the trigger for the 48 unit symbols; without it in kTable they would not be
    // loaded.
    if (entry.index == 105) {
      // The unit symbols come between the gray unit and the shot pictures.
      int index = kFirstUnitSymbol;
      for (const char* symbol : kUnitSymbols) {
        for (const char* suffix : kUnitSuffixes) {
          char file[64];
          // The longest name, "summontransportgray.png", has 23 characters and fits easily; a
          // longer one would be cut off, not overflow.
          std::snprintf(file, sizeof file, "%s%s.png", symbol, suffix);
          pictures[index++] = Load("unit", file);
        }
      }
    }
    // Compares the text, as equal literals need not share one address.
    bool face = std::strcmp(entry.folder, "face") == 0;
    pictures[entry.index] = face ? LoadFace(entry.file) : Load(entry.folder, entry.file);
  }
}

int GraphMng::Load(const char* folder, const char* file) {
  // The path below is relative. Without this step a load after one from "parts" would look for
  // data/graph inside data/graph/parts.
  ChangeToBaseDirectory();
  std::string path = std::string("data/graph/") + folder;
  int handle = -1;
  // If the folder cannot be entered, no load is tried and the handle stays -1, so a file of the
  // same name elsewhere is not picked up.
  if (platform::SetCurrentDir(path.c_str())) handle = platform::LoadImage(file);
  Note(folder, file, handle);
  return handle;
}

int GraphMng::LoadFace(const char* file) {
  // The faces bypass Load and its directory change; finding the file is left to LoadFaceGraph.
  int handle = LoadFaceGraph(72, 100, file);
  Note("face", file, handle);
  return handle;
}

// A picture that did not load keeps the failure handle (drawing it does
// nothing) and is logged so that missing data shows at start-up.
void GraphMng::Note(const char* folder, const char* file, int handle) {
  // Both 0 and negative handles count as failures.
  if (handle > 0) return;
  std::string name = std::string(folder) + "/" + file;
  std::fprintf(stderr, "picture not loaded: data/graph/%s\n", name.c_str());
  failedFiles.push_back(name);
}

int GraphMng::GetPicture(int index) const {
  if (index < 0 || index >= kPictureCount) return 0;
  // A picture that failed to load comes back as its failure handle, so a result other than 0 does
  // not prove that it exists.
  return pictures[index];
}

int GraphMng::GetTerrainPicture(int key) const {
  for (const sp<mapgraphhandle>& entry : terrainPictures) {
    // With two files of one key the earlier in the list wins, even if its load failed.
    if (entry->key == key) return entry->graph;
  }
  return 0;
}

int GraphMng::GetRoadPicture(int direction) const {
  // Takes a direction from 0 to 5, not a bit mask; DrawEachBit has already split the mask.
  if (direction < 0 || direction >= kHexDirections) return 0;
  return roadPictures[direction];
}

int GraphMng::GetEdgePicture(int direction) const {
  if (direction < 0 || direction >= kHexDirections) return 0;
  return edgePictures[direction];
}
