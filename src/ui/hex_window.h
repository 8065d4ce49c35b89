// The tactical map: one hex element per hex, the units, shots, objectives,
// fog, mist and the overlays of the current order, and the orders that the
// mouse and the keys give on the map.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <vector>

#include "core/sp.h"
#include "ui/window.h"

class MapChip;
class MapChipObject;
class Unit;

// The block of hexes that the view draws and hit-tests.
struct VisibleRange {
  int firstColumn = 0;
  int firstRow = 0;
  int endColumn = 0;  // one past the last
  int endRow = 0;
};

// Off-screen copies of the map view: the terrain layers, the layers with
// mist, objectives and fog over them, the whole frame with the units and
// their markers, and a scratch screen where the parts under and around the
// units are redrawn. Each screen is cut into square tiles (views sharing
// its pixels) so that single tiles can be copied.
struct MapViewScreens {
  static constexpr int kTile = 32;
  ~MapViewScreens();
  // (Re)makes the screens for a w x h screen; false when they cannot be had.
  bool Ensure(int w, int h);
  void Release();
  int TileIndexAt(int tx, int ty) const { return ty * tileColumns + tx; }

  int layers = -1;
  int composed = -1;
  int frame = -1;
  int scratch = -1;
  int width = 0;
  int height = 0;
  int tileColumns = 0;
  int tileRows = 0;
  int blank = -1;  // one cleared tile
  std::vector<int> layerTiles;
  std::vector<int> composedTiles;
  std::vector<int> frameTiles;
  std::vector<int> scratchTiles;
  uint64_t layerSignature = 0;
  uint64_t composedSignature = 0;
  uint64_t frameSignature = 0;
  // What the copies were drawn for: the whole-pixel scroll, the block and
  // the view's place and size.
  int scrollX = 0;
  int scrollY = 0;
  VisibleRange range;
  int viewX = 0;
  int viewY = 0;
  int viewWidth = 0;
  int viewHeight = 0;
  // What the frame was drawn for (it moves with the scroll on its own).
  int frameScrollX = 0;
  int frameScrollY = 0;
  VisibleRange frameRange;
};
class Object;

// From the map scroll, the view's size and the map's size. The first row
// steps by the rows' real spacing of 30 pixels.
VisibleRange ComputeVisibleRange(double scrollX, double scrollY, double width, double height,
                                 int columns, int rows);

// Whether a hex element lies in the block; elements outside it lie wholly
// off the view (an element without a hex counts as inside).
bool InVisibleBlock(const MapChipObject* cell, const VisibleRange& r);

class HexWindow : public Window {
 public:
  HexWindow();
  ~HexWindow() override;

  void ResizeForScreen() override;
  void Draw(double scrollX, double scrollY) override;
  void DrawHover(Object* element, double scrollX, double scrollY) override;
  Window* HitTest() override;
  Object* FindObjectAt(double scrollX, double scrollY) override;
  void OnLeftClick(Object* element, double scrollX, double scrollY) override;
  void OnRightClick(Object* element) override;
  void OnSpaceKey(Object* element) override;
  void OnZKey(Object* element) override;
  void OnScrolled() override;
  void OnScrollStopped() override;
  void Rebuild() override;
  void OnScreenResized() override;

  void PlaceArrow(MapChipObject* cell);
  void DrawArrow();
  void ClearRouteMarkers();
  void MarkRoute(MapChipObject* cell);
  void BuildShotAngleList();
  void BuildSightArc();
  void BuildAttackRange();
  void MarkOutOfRange();

  // The hex element of a column and row; null outside the map.
  MapChipObject* CellAt(int column, int row) const;
  const VisibleRange& Range() const { return range; }
  // Draws every frame straight, without the off-screen copies (the tests
  // compare both). The copies are kept, so turning it back on shows whether
  // they notice what changed meanwhile.
  void SetLayerCache(bool on) { cacheEnabled = on; }

  sp<Object> arrow;
  int firstColumn = 0;
  int firstRow = 0;
  int endColumn = 0;
  int endRow = 0;
  std::list<MapChipObject*> moveRangeList;
  std::vector<MapChipObject*> fogList;
  std::vector<MapChipObject*> overlayList;
  std::list<MapChipObject*> shotAngleList;
  std::list<MapChipObject*> sightArcList;
  std::list<MapChipObject*> bombardmentTargets;
  std::set<MapChipObject*> mistSet;

 private:
  void BuildCells();
  void UpdateRange();
  void DrawLayersDirect(double scrollX, double scrollY);
  uint64_t LayerSignature(double scrollX, double scrollY, const VisibleRange& r) const;
  void DrawOrderOverlays(double scrollX, double scrollY);
  // Brings the layer screen up to date (`redrawn` says whether it had to
  // be); false when the copies cannot be used.
  bool UpdateLayerScreen(double scrollX, double scrollY, bool* redrawn);
  bool ComposedFrameUsable() const;
  const std::vector<MapChipObject*>& PlainOverlays() const;
  uint64_t ComposedSignature(double scrollX, double scrollY, const VisibleRange& r,
                             uint64_t layerSignature) const;
  // Scrolling: moves the copies by the whole-pixel scroll and redraws only
  // the tiles that come into view and those the hexes joining or leaving
  // the block reach; false when anything else changed too (then the layers
  // are redrawn whole).
  bool ShiftCopies(double scrollX, double scrollY, uint64_t layerSignature);
  void MarkExposedTiles(int dx, int dy, std::vector<uint8_t>* dirty) const;
  void MarkBlockChange(const VisibleRange& was, double scrollX, double scrollY,
                       std::vector<uint8_t>* dirty) const;
  void ShiftScreen(int* screen, std::vector<int>* tiles, int dx, int dy);
  void RedrawLayerTiles(double scrollX, double scrollY, const std::vector<uint8_t>& dirty);
  void RedrawComposedTiles(double scrollX, double scrollY, const std::vector<uint8_t>& dirty);
  void CopyTilesBack(int screen, const std::vector<uint8_t>& dirty);
  void RememberCopiesFor(double scrollX, double scrollY);
  // The composed screen plus what the units and their markers add: the
  // units' state, the move range's markers.
  uint64_t FrameSignature(uint64_t composedSignature) const;
  void DrawComposed(double scrollX, double scrollY);
  // The frame on `target` from the composed screen, the tiles under the
  // units rebuilt, and the markers over it.
  void BuildFrame(double scrollX, double scrollY, int target);
  void RedrawFrameTiles(double scrollX, double scrollY, const std::vector<uint8_t>& dirty);
  bool DrawHeldFrame(double scrollX, double scrollY);
  void ShowFrame(double scrollX, double scrollY, uint64_t signature);
  void DrawLayerTiles(double scrollX, double scrollY, const std::vector<uint8_t>& dirty);
  void DrawMarkers(double scrollX, double scrollY);
  // Mist, objectives and the overlays, in the frame's order; with `dirty`
  // only the hexes reaching into a dirty tile.
  void DrawOverHexes(double scrollX, double scrollY, const std::vector<uint8_t>* dirty);
  bool MarkUnitTiles(double scrollX, double scrollY, std::vector<uint8_t>* dirty) const;
  void UnitScreenCentre(const Unit* unit, double scrollX, double scrollY, int* cx, int* cy) const;
  bool MarkAround(int cx, int cy, int reach, std::vector<uint8_t>* dirty) const;
  void TilesAround(int cx, int cy, int halfW, int halfH, int* x1, int* y1, int* x2, int* y2) const;
  struct PictureReach {
    int image = -1;
    bool sized = false;
    int halfW = 0;
    int halfH = 0;
  };
  bool TouchesDirty(const std::vector<uint8_t>& dirty, int cx, int cy, int image,
                    PictureReach* reach) const;
  bool ReachesDirty(const std::vector<uint8_t>& dirty, int cx, int cy, int halfW, int halfH) const;
  void EndOrder();
  void BombardmentClick(Unit* unit, Object* element);
  void DirectAttackClick(Unit* unit, Object* element);
  void TurnAngleClick(Unit* unit);
  void CollectArc(Unit* unit, std::list<MapChipObject*>* out, int markerPicture);

  VisibleRange range;
  int rowCount = 0;
  int columnCount = 0;
  bool cacheEnabled = true;
  MapViewScreens screens;
};
