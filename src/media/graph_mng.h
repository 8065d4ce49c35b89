// Every picture of the game, loaded once at start-up: the keyed terrain and
// mark pictures of the map, the road and edge pictures, and the indexed
// table that the rest of the game addresses by number.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "core/sp.h"

// One keyed map picture: "T012.png" has the key 12.
struct mapgraphhandle {
  int key;
  int graph;
};

constexpr int kPictureCount = 136;
constexpr int kNoPicture = 136;  // message windows: no picture at all
constexpr int kHexDirections = 6;

// Indices of the table that the drawing code names.
namespace picture {
constexpr int Loading = 1, PlaceMineIcon = 32, ReticleIcon = 44, FirstFace = 113, BlueFlag = 126,
              RedFlag = 127, BlueObjective = 128, RedObjective = 129, GrayObjective = 130;
}

class GraphMng {
 public:
  static GraphMng* GetInstance();
  // Loads every picture from the base folder's data/graph.
  GraphMng();
  virtual ~GraphMng();

  // Forgets the handles and loads everything again (the handles themselves
  // belong to the kit and are not released here).
  void LoadAll();

  // The table's handle; 0 for an index outside it (136 included).
  int GetPicture(int index) const;
  // The first terrain picture with this key; 0 when there is none.
  int GetTerrainPicture(int key) const;
  int GetRoadPicture(int direction) const;
  int GetEdgePicture(int direction) const;
  // Files (folder/name under data/graph) that did not load.
  const std::vector<std::string>& GetFailedFiles() const { return failedFiles; }

  std::list<sp<mapgraphhandle>> terrainPictures;
  std::list<sp<mapgraphhandle>> markPictures;
  int roadPictures[kHexDirections] = {};
  int edgePictures[kHexDirections] = {};
  int pictures[kPictureCount] = {};
  std::list<std::string> mapChipFiles;

 private:
  void LoadMapChips();
  void LoadTable();
  int Load(const char* folder, const char* file);
  int LoadFace(const char* file);
  void Note(const char* folder, const char* file, int handle);

  std::vector<std::string> failedFiles;
};
