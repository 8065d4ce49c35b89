// The drawing layers of one hex of the map, from GraphMng's pictures. Each
// layer takes the map scroll and the hex centre in map pixels and draws the
// picture centred at centre minus scroll.
#pragma once

#include <vector>

class MapChip;
class WindowMng;

struct ScreenPoint {
  int x;
  int y;
};

class DrawMng {
 public:
  static DrawMng* GetInstance();
  virtual ~DrawMng();

  // The terrain picture of this key; nothing when the key has none.
  void DrawHexTerrain(int terrainKey, double scrollX, double scrollY, double x, double y);
  void DrawHexRoads(const MapChip& chip, double scrollX, double scrollY, double x, double y);
  void DrawHexExtras(const MapChip& chip, double scrollX, double scrollY, double x, double y);
  // Only mines that the local player's side knows of.
  void DrawHexMineIcon(const MapChip& chip, double scrollX, double scrollY, double x, double y);
  void DrawHexLines(const MapChip& chip, double scrollX, double scrollY, double x, double y);
  // Only during the deployment.
  void DrawHexOwnerFlag(const MapChip& chip, double scrollX, double scrollY, double x, double y);
  // Objectives with points, and reach objectives, 10 pixels below the centre.
  void DrawHexObjectiveMarker(const MapChip& chip, double scrollX, double scrollY, double x,
                              double y);
  // The red hover outline through the corners, closed back to the first.
  void DrawHexOutline(std::vector<ScreenPoint> corners);

  WindowMng* windowManager = nullptr;

 private:
  DrawMng();
};
