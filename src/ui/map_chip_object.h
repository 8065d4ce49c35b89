// The screen element of one hex of the tactical map: its drawing layers,
// marker, overlay and mist, the hexagon under the mouse, the tooltip and
// the orders a click on the hex gives.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "media/draw_mng.h"
#include "ui/graph_objects.h"

class MapChip;
class Unit;

class MapChipObject : public RightClickableGraphObject {
 public:
  // Position, size, font and overlay picture of the hex at (column, row).
  MapChipObject(MapChip* chip, int column, int row);

  Object* HitTest(double originX, double originY, double scrollX, double scrollY) override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawMarker(double scrollX, double scrollY, double originX, double originY) override;
  void DrawOverlay(double scrollX, double scrollY, double originX, double originY) override;
  void DrawMist(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnMapSelect(HexWindow* view) override;
  void OnRightClick(double originX, double originY) override;
  void OnMapHover(double scrollX, double scrollY, HexWindow* view) override;
  void OnMapCommand(double scrollX, double scrollY, HexWindow* view) override;

  // The deployment's selection and relocation.
  void SelectOnHex();
  void DeployClick();

  // The outline's corners on the screen for this scroll.
  std::vector<ScreenPoint> HexVertices(double scrollX, double scrollY) const;
  // Whether the mouse (mx, my) lies strictly inside the hexagon.
  bool ContainsPoint(double scrollX, double scrollY, int mx, int my) const;
  // The tooltip's text lines for the hex as the local player sees it
  // (Shift-JIS), the hit-rate line included when it is due.
  std::vector<std::string> TooltipLines() const;
  // The hit rate of `attacker`'s volley against `target` on this hex.
  static double ComputeHitRate(Unit* attacker, Unit* target);
  // The chance that at least one of `shots` shots hits, each with chance p.
  static double VolleyHitRate(double p, int shots);

 private:
  void FillTooltip() const;
  void Move(Unit* selected);
  void Relocate(Unit* selected);
  void UpdateTargetingCursor(Unit* selected, HexWindow* view) const;
};

// Whether a list of hexes holds the hex.
bool ContainsHex(const std::list<MapChip*>& list, const MapChip* hex);
// The hex element's centre for a column and row, in map pixels.
double HexCentreX(int column, int row);
double HexCentreY(int row);
