// Drawing the map view, through three off-screen copies, each drawn over
// the one before and kept with a signature of what it shows:
// - layers: each hex of the block with its terrain, roads, extras, known
//   mines, edge lines and owner flag. Redrawn when the scroll, the screen
//   size, the block, the viewing side, the deployment or a hex's layers
//   change; a scroll alone moves the copy and draws the tiles it uncovers.
// - composed: the layers with the mist, the objectives and the fog (or the
//   selected unit's own sight) over them. Redrawn when the layers do or
//   when a misted cell, an objective or the fog list changes.
// - frame: the composed copy with the units, the move range and the facing
//   markers: what the screen shows. Rebuilt when the composed copy is or
//   when anything a unit shows changes, by drawing again only the tiles the
//   units reach into, in the order of the plain drawing, so the pixels are
//   the same. A frame that holds still is one copy; a scroll alone moves
//   it along like the layers.
// A moving unit builds the frame on the back buffer every frame; a shot in
// flight or an order window whose overlays come before the fog draws over
// the layers directly.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/objective_hex.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "ui/hex_window.h"
#include "ui/map_chip_object.h"
#include "ui/map_orders.h"

namespace {

constexpr int kOverlayAlpha = 175;

// Draws, on `target`, the picture of each dirty tile at that tile's place.
template <class PictureOf>
void PasteDirtyTiles(int target, int tileColumns, const std::vector<uint8_t>& dirty,
                     PictureOf pictureOf) {
  const int k = MapViewScreens::kTile;
  platform::SetDrawTarget(target);
  for (size_t t = 0; t < dirty.size(); ++t) {
    if (dirty[t] == 0) continue;
    const int tile = static_cast<int>(t);
    platform::DrawImage(tile % tileColumns * k, tile / tileColumns * k, pictureOf(t), false);
  }
}
// Every picture a unit draws on the map (figure, stack plate, medal,
// passenger and attack markers, the moving unit's facing marker) lies
// within this many pixels of the unit's centre.
constexpr int kUnitReach = 48;
// Every picture of a hex's layers (terrain, roads, extras, mine icon,
// lines, owner flag) lies within this many pixels of the hex's centre.
constexpr int kHexReach = 40;

bool Deploying() {
  return OperationMng::GetInstance()->deploying != 0;
}

// The lists may hold every hex of the map: they are drawn only inside the
// block.
bool InBlock(const MapChipObject* cell, const VisibleRange& r) {
  return InVisibleBlock(cell, r);
}

template <class List>
void DrawAll(const List& list, void (MapChipObject::*draw)(double, double, double, double),
             const VisibleRange& r, double sx, double sy, double ox, double oy) {
  for (MapChipObject* cell : list) {
    if (InBlock(cell, r)) (cell->*draw)(sx, sy, ox, oy);
  }
}

// A small mixing step for the signatures.
inline uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// Where a hex element's centred pictures land on the screen.
int CellScreenX(const MapChipObject* cell, double scrollX) {
  return static_cast<int>(cell->x) - static_cast<int>(scrollX);
}
int CellScreenY(const MapChipObject* cell, double scrollY) {
  return static_cast<int>(cell->y) - static_cast<int>(scrollY);
}

}  // namespace

bool InVisibleBlock(const MapChipObject* cell, const VisibleRange& r) {
  const MapChip* hex = cell->mapChip;
  if (hex == nullptr) return true;
  const int c = static_cast<int>(hex->column);
  const int w = static_cast<int>(hex->row);
  return c >= r.firstColumn && c < r.endColumn && w >= r.firstRow && w < r.endRow;
}

// ---------------------------------------------------------------------------
// The off-screen screens

MapViewScreens::~MapViewScreens() {
  Release();
}

void MapViewScreens::Release() {
  for (int tile : layerTiles) platform::DeleteImage(tile);
  for (int tile : composedTiles) platform::DeleteImage(tile);
  for (int tile : frameTiles) platform::DeleteImage(tile);
  for (int tile : scratchTiles) platform::DeleteImage(tile);
  layerTiles.clear();
  composedTiles.clear();
  frameTiles.clear();
  scratchTiles.clear();
  for (int* screen : {&layers, &composed, &frame, &scratch, &blank}) {
    if (*screen > 0) platform::DeleteImage(*screen);
    *screen = -1;
  }
  width = height = tileColumns = tileRows = 0;
  layerSignature = composedSignature = frameSignature = 0;
}

bool MapViewScreens::Ensure(int w, int h) {
  if (layers > 0 && composed > 0 && frame > 0 && scratch > 0 && blank > 0 && width == w &&
      height == h) {
    return true;
  }
  Release();
  if (w <= 0 || h <= 0) return false;
  layers = platform::MakeScreen(w, h);
  composed = platform::MakeScreen(w, h);
  frame = platform::MakeScreen(w, h);
  scratch = platform::MakeScreen(w, h);
  blank = platform::MakeScreen(kTile, kTile);
  if (layers <= 0 || composed <= 0 || frame <= 0 || scratch <= 0 || blank <= 0) {
    Release();
    return false;
  }
  const int target = platform::GetDrawTarget();
  platform::SetDrawTarget(blank);
  platform::ClearScreen();
  platform::SetDrawTarget(target);
  width = w;
  height = h;
  tileColumns = (w + kTile - 1) / kTile;
  tileRows = (h + kTile - 1) / kTile;
  for (int ty = 0; ty < tileRows; ++ty) {
    for (int tx = 0; tx < tileColumns; ++tx) {
      const int x = tx * kTile;
      const int y = ty * kTile;
      const int tw = std::min(kTile, w - x);
      const int th = std::min(kTile, h - y);
      layerTiles.push_back(platform::SubImage(x, y, tw, th, layers));
      composedTiles.push_back(platform::SubImage(x, y, tw, th, composed));
      frameTiles.push_back(platform::SubImage(x, y, tw, th, frame));
      scratchTiles.push_back(platform::SubImage(x, y, tw, th, scratch));
      if (layerTiles.back() <= 0 || composedTiles.back() <= 0 || frameTiles.back() <= 0 ||
          scratchTiles.back() <= 0) {
        Release();
        return false;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Terrain layers

void HexWindow::DrawLayersDirect(double scrollX, double scrollY) {
  for (int c = firstColumn; c < endColumn; ++c) {
    for (int r = firstRow; r < endRow; ++r) {
      if (MapChipObject* cell = CellAt(c, r)) cell->Draw(scrollX, scrollY, x, y);
    }
  }
}

// Everything the layers show: the scroll, the block, the screen and each
// hex's terrain, roads, extras, lines, owner and the mines the viewer knows.
uint64_t HexWindow::LayerSignature(double scrollX, double scrollY, const VisibleRange& r) const {
  const ScreenMng* screen = ScreenMng::GetInstance();
  uint64_t h = 1469598103934665603ull;
  h = Mix(h, static_cast<uint32_t>(static_cast<int>(scrollX)));
  h = Mix(h, static_cast<uint32_t>(static_cast<int>(scrollY)));
  h = Mix(h, static_cast<uint64_t>(screen->screenWidth) << 32 | screen->screenHeight);
  h = Mix(h, static_cast<uint64_t>(r.firstColumn) << 48 | static_cast<uint64_t>(r.firstRow) << 32 |
                 static_cast<uint64_t>(r.endColumn) << 16 | static_cast<uint64_t>(r.endRow));
  const int side = PlayerMng::GetInstance()->side;
  h = Mix(h, static_cast<uint64_t>(Deploying()) << 8 | static_cast<uint64_t>(side & 0xFF));
  for (int c = r.firstColumn; c < r.endColumn; ++c) {
    for (int w = r.firstRow; w < r.endRow; ++w) {
      const MapChipObject* cell = CellAt(c, w);
      const MapChip* hex = cell != nullptr ? cell->mapChip : nullptr;
      if (hex == nullptr) {
        h = Mix(h, 0xFFFF);
        continue;
      }
      // The cells of the block by their place: the composed screen knows
      // its fog cells by their address alone.
      h = Mix(h, reinterpret_cast<uintptr_t>(cell));
      h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int>(cell->x))) << 32 |
                     static_cast<uint32_t>(static_cast<int>(cell->y)));
      const uint64_t v = static_cast<uint64_t>(static_cast<uint32_t>(hex->terrain)) |
                         static_cast<uint64_t>(hex->roads) << 32 |
                         static_cast<uint64_t>(hex->extras) << 40 |
                         static_cast<uint64_t>(hex->edgeLines) << 48 |
                         static_cast<uint64_t>(hex->owner & 0x7F) << 56 |
                         static_cast<uint64_t>(hex->HasKnownMines(side)) << 63;
      h = Mix(h, v);
    }
  }
  return h == 0 ? 1 : h;
}

// The layers change only when the scroll or a hex changes: they are drawn
// into the layer screen once and copied from it after.
bool HexWindow::UpdateLayerScreen(double scrollX, double scrollY, bool* redrawn) {
  *redrawn = false;
  if (!cacheEnabled || platform::GetDrawTarget() != platform::kBackBuffer) return false;
  const ScreenMng* screen = ScreenMng::GetInstance();
  if (!screens.Ensure(screen->screenWidth, screen->screenHeight)) return false;
  const uint64_t signature = LayerSignature(scrollX, scrollY, range);
  if (signature != screens.layerSignature && !ShiftCopies(scrollX, scrollY, signature)) {
    platform::SetDrawTarget(screens.layers);
    platform::ClearScreen();
    DrawLayersDirect(scrollX, scrollY);
    platform::SetDrawTarget(platform::kBackBuffer);
    screens.layerSignature = signature;
    screens.composedSignature = 0;
    *redrawn = true;
  }
  RememberCopiesFor(scrollX, scrollY);
  return true;
}

void HexWindow::RememberCopiesFor(double scrollX, double scrollY) {
  screens.scrollX = static_cast<int>(scrollX);
  screens.scrollY = static_cast<int>(scrollY);
  screens.range = range;
  screens.viewX = static_cast<int>(x);
  screens.viewY = static_cast<int>(y);
  screens.viewWidth = static_cast<int>(width);
  screens.viewHeight = static_cast<int>(height);
}

// ---------------------------------------------------------------------------
// Scrolling

// Every picture lands at (int)position - (int)scroll, so a scroll moves the
// whole picture by the change of the whole-pixel scroll. Only the hexes
// that join or leave the block (and their units) change other pixels.
bool HexWindow::ShiftCopies(double scrollX, double scrollY, uint64_t layerSignature) {
  if (screens.layerSignature == 0) return false;
  if (screens.viewX != static_cast<int>(x) || screens.viewY != static_cast<int>(y) ||
      screens.viewWidth != static_cast<int>(width) ||
      screens.viewHeight != static_cast<int>(height)) {
    return false;
  }
  const int dx = screens.scrollX - static_cast<int>(scrollX);
  const int dy = screens.scrollY - static_cast<int>(scrollY);
  if (std::abs(dx) >= screens.viewWidth || std::abs(dy) >= screens.viewHeight) return false;
  // The copies as they are must still be what the old scroll shows now.
  const double oldX = screens.scrollX;
  const double oldY = screens.scrollY;
  if (LayerSignature(oldX, oldY, screens.range) != screens.layerSignature) return false;
  const bool composedToo = screens.composedSignature != 0 &&
                           ComposedSignature(oldX, oldY, screens.range, screens.layerSignature) ==
                               screens.composedSignature;
  std::vector<uint8_t> dirty;
  const VisibleRange& was = screens.range;
  const bool sameBlock = was.firstColumn == range.firstColumn && was.firstRow == range.firstRow &&
                         was.endColumn == range.endColumn && was.endRow == range.endRow;
  MarkExposedTiles(dx, dy, &dirty);
  if (!sameBlock) MarkBlockChange(was, scrollX, scrollY, &dirty);
  const int target = platform::GetDrawTarget();
  platform::SetBlendMode(platform::Blend::None, 0);
  ShiftScreen(&screens.layers, &screens.layerTiles, dx, dy);
  RedrawLayerTiles(scrollX, scrollY, dirty);
  screens.layerSignature = layerSignature;
  screens.composedSignature = 0;
  screens.frameSignature = 0;
  if (composedToo) {
    ShiftScreen(&screens.composed, &screens.composedTiles, dx, dy);
    RedrawComposedTiles(scrollX, scrollY, dirty);
    screens.composedSignature = ComposedSignature(scrollX, scrollY, range, layerSignature);
  }
  platform::SetDrawTarget(target);
  platform::SetBlendMode(platform::Blend::None, 0);
  return true;
}

// A tile is kept when it lies on the screen and so did the pixels it is
// moved from; every other tile is redrawn.
void HexWindow::MarkExposedTiles(int dx, int dy, std::vector<uint8_t>* dirty) const {
  const int k = MapViewScreens::kTile;
  dirty->assign(static_cast<size_t>(screens.tileColumns) * screens.tileRows, 0);
  const int vx2 = screens.width;
  const int vy2 = screens.height;
  auto inside = [&](int x1, int y1, int x2, int y2) {
    return x1 >= 0 && y1 >= 0 && x2 <= vx2 && y2 <= vy2;
  };
  for (int ty = 0; ty < screens.tileRows; ++ty) {
    for (int tx = 0; tx < screens.tileColumns; ++tx) {
      const int x1 = tx * k;
      const int y1 = ty * k;
      const int x2 = std::min(screens.width, x1 + k);
      const int y2 = std::min(screens.height, y1 + k);
      const bool kept = inside(x1, y1, x2, y2) && inside(x1 - dx, y1 - dy, x2 - dx, y2 - dy);
      (*dirty)[screens.TileIndexAt(tx, ty)] = kept ? 0 : 1;
    }
  }
}

// Outside the hexes that joined or left the block (and their units), the
// moved copies show what the new block does: only the tiles those reach
// into are redrawn.
void HexWindow::MarkBlockChange(const VisibleRange& was, double scrollX, double scrollY,
                                std::vector<uint8_t>* dirty) const {
  const int reach = kUnitReach + 20;  // a unit's pictures and its facing marker
  auto changed = [&](const MapChip* hex) {
    const int c = static_cast<int>(hex->column);
    const int r = static_cast<int>(hex->row);
    const bool before =
        c >= was.firstColumn && c < was.endColumn && r >= was.firstRow && r < was.endRow;
    const bool now =
        c >= range.firstColumn && c < range.endColumn && r >= range.firstRow && r < range.endRow;
    return before != now;
  };
  auto mark = [&](int cx, int cy) { MarkAround(cx, cy, reach, dirty); };
  for (int c = std::min(was.firstColumn, range.firstColumn);
       c < std::max(was.endColumn, range.endColumn); ++c) {
    for (int r = std::min(was.firstRow, range.firstRow); r < std::max(was.endRow, range.endRow);
         ++r) {
      const MapChipObject* cell = CellAt(c, r);
      if (cell != nullptr && cell->mapChip != nullptr && changed(cell->mapChip)) {
        mark(CellScreenX(cell, scrollX), CellScreenY(cell, scrollY));
      }
    }
  }
  UnitMng* units = UnitMng::GetInstance();
  for (int side : {0, 1}) {
    for (const sp<Unit>& unit : units->OnMapList(side)) {
      if (!unit || unit->hex == nullptr || !changed(unit->hex)) continue;
      int cx = 0;
      int cy = 0;
      UnitScreenCentre(unit.Get(), scrollX, scrollY, &cx, &cy);
      mark(cx, cy);
    }
  }
}

// Where a unit's pictures are centred on the screen (its slide included).
void HexWindow::UnitScreenCentre(const Unit* unit, double scrollX, double scrollY, int* cx,
                                 int* cy) const {
  const int column = static_cast<int>(unit->hex->column);
  const int row = static_cast<int>(unit->hex->row);
  const double mapX = 21.0 + HexPixelX(column, row) + unit->drawOffsetX;
  const double mapY = 21.0 + HexPixelY(row) + unit->drawOffsetY;
  *cx = static_cast<int>(mapX) - static_cast<int>(scrollX) + static_cast<int>(x);
  *cy = static_cast<int>(mapY) - static_cast<int>(scrollY) + static_cast<int>(y);
}

// The tiles (first and last column and row) that the box of half sizes
// halfW x halfH around (cx, cy) covers; none when it lies above or left of
// the screen.
void HexWindow::TilesAround(int cx, int cy, int halfW, int halfH, int* x1, int* y1, int* x2,
                            int* y2) const {
  const int k = MapViewScreens::kTile;
  if (cx + halfW < 0 || cy + halfH < 0) return;
  *x1 = std::max(0, (cx - halfW) / k);
  *y1 = std::max(0, (cy - halfH) / k);
  *x2 = std::min(screens.tileColumns - 1, (cx + halfW) / k);
  *y2 = std::min(screens.tileRows - 1, (cy + halfH) / k);
}

// Marks the tiles of the box of half size `reach` around (cx, cy); false
// when it lies off the screen.
bool HexWindow::MarkAround(int cx, int cy, int reach, std::vector<uint8_t>* dirty) const {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  TilesAround(cx, cy, reach, reach, &x1, &y1, &x2, &y2);
  bool any = false;
  for (int ty = y1; ty <= y2; ++ty) {
    for (int tx = x1; tx <= x2; ++tx) {
      (*dirty)[screens.TileIndexAt(tx, ty)] = 1;
      any = true;
    }
  }
  return any;
}

// Copies the screen moved by (dx, dy) onto the scratch screen, which then
// takes its place (with its tiles).
void HexWindow::ShiftScreen(int* screen, std::vector<int>* tiles, int dx, int dy) {
  platform::SetDrawTarget(screens.scratch);
  platform::DrawImage(dx, dy, *screen, false);
  std::swap(*screen, screens.scratch);
  std::swap(*tiles, screens.scratchTiles);
}

void HexWindow::CopyTilesBack(int screen, const std::vector<uint8_t>& dirty) {
  PasteDirtyTiles(screen, screens.tileColumns, dirty,
                  [this](size_t t) { return screens.scratchTiles[t]; });
}

void HexWindow::RedrawLayerTiles(double scrollX, double scrollY,
                                 const std::vector<uint8_t>& dirty) {
  DrawLayerTiles(scrollX, scrollY, dirty);
  CopyTilesBack(screens.layers, dirty);
}

// The dirty tiles cleared on the scratch screen and the hexes of the block
// reaching into them drawn in the plain order.
void HexWindow::DrawLayerTiles(double scrollX, double scrollY, const std::vector<uint8_t>& dirty) {
  PasteDirtyTiles(screens.scratch, screens.tileColumns, dirty,
                  [this](size_t) { return screens.blank; });
  for (int c = firstColumn; c < endColumn; ++c) {
    for (int r = firstRow; r < endRow; ++r) {
      MapChipObject* cell = CellAt(c, r);
      if (cell == nullptr) continue;
      if (!ReachesDirty(dirty, CellScreenX(cell, scrollX), CellScreenY(cell, scrollY), kHexReach,
                        kHexReach)) {
        continue;
      }
      cell->Draw(scrollX, scrollY, x, y);
    }
  }
  platform::SetBlendMode(platform::Blend::None, 0);
}

// The dirty tiles of the composed screen: the fresh layer tiles with the
// mist, objectives and fog over them.
void HexWindow::RedrawComposedTiles(double scrollX, double scrollY,
                                    const std::vector<uint8_t>& dirty) {
  PasteDirtyTiles(screens.scratch, screens.tileColumns, dirty,
                  [this](size_t t) { return screens.layerTiles[t]; });
  DrawOverHexes(scrollX, scrollY, &dirty);
  CopyTilesBack(screens.composed, dirty);
}

// ---------------------------------------------------------------------------
// The frame

// While the layers are being redrawn (the map scrolls), the frame is drawn
// over them directly; once they hold still, from the composed screen.
void HexWindow::Draw(double scrollX, double scrollY) {
  if (IsReplayRunning()) return;
  if (DrawHeldFrame(scrollX, scrollY)) return;
  bool redrawn = false;
  const bool copies = UpdateLayerScreen(scrollX, scrollY, &redrawn);
  if (copies && !redrawn && ComposedFrameUsable()) {
    DrawComposed(scrollX, scrollY);
    return;
  }
  if (copies) {
    platform::DrawImage(0, 0, screens.layers, false);
  } else {
    DrawLayersDirect(scrollX, scrollY);
  }
  UnitMng* units = UnitMng::GetInstance();
  units->DrawUnits(firstColumn, firstRow, endColumn, endRow, scrollX, scrollY, x, y);
  MoveMng* move = MoveMng::GetInstance();
  if (move->IsMoving()) move->DrawMovingUnit(scrollX, scrollY, x, y);
  CombatMng* combat = CombatMng::GetInstance();
  if (combat->HasShotObjects()) combat->Draw(scrollX, scrollY, x, y);
  DrawAll(mistSet, &MapChipObject::DrawMist, range, scrollX, scrollY, x, y);
  platform::SetBlendMode(platform::Blend::None, 0);
  MapChipMng::GetInstance()->DrawObjectives(scrollX, scrollY);
  platform::SetBlendMode(platform::Blend::Alpha, kOverlayAlpha);
  DrawOrderOverlays(scrollX, scrollY);
  platform::SetBlendMode(platform::Blend::None, 0);
  units->DrawFacingMarkers(firstColumn, firstRow, endColumn, endRow, scrollX, scrollY, x, y);
}

void HexWindow::DrawOrderOverlays(double sx, double sy) {
  const bool shots = CombatMng::GetInstance()->HasShotObjects();
  if (IsTurnAngleOpen()) {
    DrawAll(overlayList, &MapChipObject::DrawOverlay, range, sx, sy, x, y);
    if (!shots) {
      DrawAll(sightArcList, &MapChipObject::DrawMarker, range, sx, sy, x, y);
      DrawAll(shotAngleList, &MapChipObject::DrawMarker, range, sx, sy, x, y);
    }
  }
  if (IsDirectAttackOpen()) {
    DrawAll(overlayList, &MapChipObject::DrawOverlay, range, sx, sy, x, y);
  } else if (IsBombardmentOpen()) {
    DrawAll(bombardmentTargets, &MapChipObject::DrawMarker, range, sx, sy, x, y);
    DrawAll(overlayList, &MapChipObject::DrawOverlay, range, sx, sy, x, y);
  } else {
    DrawAll(PlainOverlays(), &MapChipObject::DrawOverlay, range, sx, sy, x, y);
    if (!MoveMng::GetInstance()->IsMoving()) {
      DrawAll(moveRangeList, &MapChipObject::DrawMarker, range, sx, sy, x, y);
    }
  }
}

// The fog of the viewing side, or the selected unit's own sight.
const std::vector<MapChipObject*>& HexWindow::PlainOverlays() const {
  const bool individual =
      SelectedUnit() != nullptr && GameSettingMng::GetInstance()->sightDisplay == 1;
  return individual ? overlayList : fogList;
}

// The copies serve the ordinary frame: no shot in flight and no order
// window whose overlays come before the fog.
bool HexWindow::ComposedFrameUsable() const {
  if (!cacheEnabled || CombatMng::GetInstance()->HasShotObjects()) return false;
  return !IsTurnAngleOpen() && !IsDirectAttackOpen() && !IsBombardmentOpen();
}

// The layers plus everything the composed screen adds over them.
uint64_t HexWindow::ComposedSignature(double scrollX, double scrollY, const VisibleRange& r,
                                      uint64_t layerSignature) const {
  uint64_t h = Mix(layerSignature, 0x5EED);
  for (const MapChipObject* cell : mistSet) {
    if (!InBlock(cell, r)) continue;
    h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(CellScreenX(cell, scrollX))) << 32 |
                   static_cast<uint32_t>(CellScreenY(cell, scrollY)));
    h = Mix(h, static_cast<uint64_t>(cell->mapChip != nullptr ? cell->mapChip->mist : -1));
  }
  for (const sp<MapChip>& hex : MapChipMng::GetInstance()->objectives) {
    const ObjectiveHEX* objective = hex ? hex->objective.Get() : nullptr;
    if (objective == nullptr) {
      h = Mix(h, 0xDEAD);
      continue;
    }
    h = Mix(h, static_cast<uint64_t>(hex->column) << 32 | static_cast<uint32_t>(hex->row));
    h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(objective->owner)) << 32 |
                   static_cast<uint32_t>(objective->points));
    h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(objective->kind)) << 1 |
                   (hex->GetMapChipObject() != nullptr));
  }
  // The whole list by its cells' addresses and pictures, without looking
  // at their hexes: the cells of the block and their places are in the
  // layer signature, and a change outside the block only costs a redraw.
  const std::vector<MapChipObject*>& overlays = PlainOverlays();
  h = Mix(h, &overlays == &overlayList ? 1 : 2);
  h = Mix(h, overlays.size());
  for (const MapChipObject* cell : overlays) {
    h = Mix(h, reinterpret_cast<uintptr_t>(cell) ^ static_cast<uint64_t>(cell->picture2) << 48);
  }
  return h == 0 ? 1 : h;
}

// With `dirty`, the tiles are tested first: the cell's own place is at
// hand, its hex (for the block) is not.
void HexWindow::DrawOverHexes(double scrollX, double scrollY, const std::vector<uint8_t>* dirty) {
  PictureReach reach;
  const int mist = GraphMng::GetInstance()->GetPicture(map_picture::Mist);
  for (MapChipObject* cell : mistSet) {
    if (dirty != nullptr && !TouchesDirty(*dirty, CellScreenX(cell, scrollX),
                                          CellScreenY(cell, scrollY), mist, &reach)) {
      continue;
    }
    if (InBlock(cell, range)) cell->DrawMist(scrollX, scrollY, x, y);
  }
  platform::SetBlendMode(platform::Blend::None, 0);
  MapChipMng::GetInstance()->DrawObjectives(scrollX, scrollY);
  platform::SetBlendMode(platform::Blend::Alpha, kOverlayAlpha);
  for (MapChipObject* cell : PlainOverlays()) {
    if (dirty != nullptr && !TouchesDirty(*dirty, CellScreenX(cell, scrollX),
                                          CellScreenY(cell, scrollY), cell->picture2, &reach)) {
      continue;
    }
    if (InBlock(cell, range)) cell->DrawOverlay(scrollX, scrollY, x, y);
  }
  platform::SetBlendMode(platform::Blend::None, 0);
}

// Whether a picture centred at (cx, cy) reaches into a dirty tile; the
// size of the last picture asked is kept in *reach.
bool HexWindow::TouchesDirty(const std::vector<uint8_t>& dirty, int cx, int cy, int image,
                             PictureReach* reach) const {
  if (image != reach->image) {
    int w = 0;
    int h = 0;
    reach->image = image;
    reach->sized = platform::GetImageSize(image, &w, &h);
    reach->halfW = w / 2 + 2;
    reach->halfH = h / 2 + 2;
  }
  return reach->sized && ReachesDirty(dirty, cx, cy, reach->halfW, reach->halfH);
}

// Whether the box of half sizes halfW x halfH around (cx, cy) reaches into
// a dirty tile.
bool HexWindow::ReachesDirty(const std::vector<uint8_t>& dirty, int cx, int cy, int halfW,
                             int halfH) const {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  TilesAround(cx, cy, halfW, halfH, &x1, &y1, &x2, &y2);
  for (int ty = y1; ty <= y2; ++ty) {
    for (int tx = x1; tx <= x2; ++tx) {
      if (dirty[screens.TileIndexAt(tx, ty)] != 0) return true;
    }
  }
  return false;
}

// The tiles that the shown units and the moving unit may draw on.
bool HexWindow::MarkUnitTiles(double scrollX, double scrollY, std::vector<uint8_t>* dirty) const {
  dirty->assign(static_cast<size_t>(screens.tileColumns) * screens.tileRows, 0);
  const int local = PlayerMng::GetInstance()->side;
  const LOSMng* sight = LOSMng::GetInstance();
  const Unit* moving = MoveMng::GetInstance()->movingUnit.Get();
  bool any = false;
  auto mark = [&](const Unit* unit) {
    if (unit == nullptr || unit->effective == 0 || unit->hex == nullptr) return;
    const int at = HexIndex(static_cast<int>(unit->hex->column), static_cast<int>(unit->hex->row));
    if (unit != moving && sight->GetSightCount(local, at) <= 0) return;
    int cx = 0;
    int cy = 0;
    UnitScreenCentre(unit, scrollX, scrollY, &cx, &cy);
    if (MarkAround(cx, cy, kUnitReach, dirty)) any = true;
  };
  UnitMng* units = UnitMng::GetInstance();
  for (int side : {0, 1}) {
    for (const sp<Unit>& unit : units->OnMapList(side)) mark(unit.Get());
  }
  mark(moving);
  return any;
}

// The frame copied whole while nothing in it changed; else rebuilt first.
// A moving unit changes it every frame: then it is built on the back
// buffer straight.
void HexWindow::DrawComposed(double scrollX, double scrollY) {
  const uint64_t signature = ComposedSignature(scrollX, scrollY, range, screens.layerSignature);
  const bool moving = MoveMng::GetInstance()->IsMoving();
  const uint64_t frame = moving ? 0 : FrameSignature(signature);
  if (!moving && frame == screens.frameSignature) {
    platform::SetBlendMode(platform::Blend::None, 0);
    platform::DrawImage(0, 0, screens.frame, false);
    return;
  }
  if (signature != screens.composedSignature) {
    platform::SetDrawTarget(screens.composed);
    platform::SetBlendMode(platform::Blend::None, 0);
    platform::DrawImage(0, 0, screens.layers, false);
    DrawOverHexes(scrollX, scrollY, nullptr);
    platform::SetDrawTarget(platform::kBackBuffer);
    screens.composedSignature = signature;
  }
  if (moving) {
    screens.frameSignature = 0;
    BuildFrame(scrollX, scrollY, platform::kBackBuffer);
    return;
  }
  BuildFrame(scrollX, scrollY, screens.frame);
  ShowFrame(scrollX, scrollY, frame);
}

// The frame as now drawn for this scroll and state, copied to the screen.
void HexWindow::ShowFrame(double scrollX, double scrollY, uint64_t signature) {
  screens.frameSignature = signature;
  screens.frameScrollX = static_cast<int>(scrollX);
  screens.frameScrollY = static_cast<int>(scrollY);
  screens.frameRange = range;
  platform::SetBlendMode(platform::Blend::None, 0);
  platform::DrawImage(0, 0, screens.frame, false);
}

// The composed screen (layers, mist, objectives, fog) copied whole; then
// the tiles under the units rebuilt on the scratch screen from the layers,
// with the units, mist, objectives and fog drawn over in the plain order;
// the markers last.
void HexWindow::BuildFrame(double scrollX, double scrollY, int target) {
  platform::SetDrawTarget(target);
  platform::SetBlendMode(platform::Blend::None, 0);
  platform::DrawImage(0, 0, screens.composed, false);
  std::vector<uint8_t> dirty;
  if (MarkUnitTiles(scrollX, scrollY, &dirty)) {
    PasteDirtyTiles(screens.scratch, screens.tileColumns, dirty,
                    [this](size_t t) { return screens.layerTiles[t]; });
    UnitMng::GetInstance()->DrawUnits(firstColumn, firstRow, endColumn, endRow, scrollX, scrollY, x,
                                      y);
    MoveMng* move = MoveMng::GetInstance();
    if (move->IsMoving()) move->DrawMovingUnit(scrollX, scrollY, x, y);
    DrawOverHexes(scrollX, scrollY, &dirty);
    CopyTilesBack(target, dirty);
  }
  platform::SetDrawTarget(target);
  DrawMarkers(scrollX, scrollY);
  platform::SetDrawTarget(platform::kBackBuffer);
}

// The dirty tiles of the frame drawn from the hexes up, in the plain order.
void HexWindow::RedrawFrameTiles(double scrollX, double scrollY,
                                 const std::vector<uint8_t>& dirty) {
  DrawLayerTiles(scrollX, scrollY, dirty);
  UnitMng::GetInstance()->DrawUnits(firstColumn, firstRow, endColumn, endRow, scrollX, scrollY, x,
                                    y);
  DrawOverHexes(scrollX, scrollY, &dirty);
  DrawMarkers(scrollX, scrollY);
  platform::SetBlendMode(platform::Blend::None, 0);
  CopyTilesBack(screens.frame, dirty);
}

// A frame that holds still is copied whole; one that only the scroll has
// changed is moved along, the tiles coming into view drawn from the hexes,
// while the layer and composed copies wait at their own scroll until the
// frame must be rebuilt. False when the frame cannot serve.
bool HexWindow::DrawHeldFrame(double scrollX, double scrollY) {
  if (!cacheEnabled || platform::GetDrawTarget() != platform::kBackBuffer) return false;
  if (screens.frameSignature == 0 || !ComposedFrameUsable()) return false;
  if (MoveMng::GetInstance()->IsMoving()) return false;
  const ScreenMng* screen = ScreenMng::GetInstance();
  if (screens.width != screen->screenWidth || screens.height != screen->screenHeight) return false;
  if (screens.viewX != static_cast<int>(x) || screens.viewY != static_cast<int>(y) ||
      screens.viewWidth != static_cast<int>(width) ||
      screens.viewHeight != static_cast<int>(height)) {
    return false;
  }
  auto frameFor = [this](double sx, double sy, const VisibleRange& r) {
    return FrameSignature(ComposedSignature(sx, sy, r, LayerSignature(sx, sy, r)));
  };
  const uint64_t now = frameFor(scrollX, scrollY, range);
  if (now != screens.frameSignature) {
    const int dx = screens.frameScrollX - static_cast<int>(scrollX);
    const int dy = screens.frameScrollY - static_cast<int>(scrollY);
    if (std::abs(dx) >= screens.viewWidth || std::abs(dy) >= screens.viewHeight) return false;
    const VisibleRange& was = screens.frameRange;
    if (frameFor(screens.frameScrollX, screens.frameScrollY, was) != screens.frameSignature) {
      return false;  // more than the scroll has changed
    }
    std::vector<uint8_t> dirty;
    MarkExposedTiles(dx, dy, &dirty);
    const bool sameBlock = was.firstColumn == range.firstColumn && was.firstRow == range.firstRow &&
                           was.endColumn == range.endColumn && was.endRow == range.endRow;
    if (!sameBlock) MarkBlockChange(was, scrollX, scrollY, &dirty);
    platform::SetBlendMode(platform::Blend::None, 0);
    ShiftScreen(&screens.frame, &screens.frameTiles, dx, dy);
    RedrawFrameTiles(scrollX, scrollY, dirty);
    platform::SetDrawTarget(platform::kBackBuffer);
  }
  ShowFrame(scrollX, scrollY, now);
  return true;
}

void HexWindow::DrawMarkers(double scrollX, double scrollY) {
  platform::SetBlendMode(platform::Blend::Alpha, kOverlayAlpha);
  if (!MoveMng::GetInstance()->IsMoving()) {
    DrawAll(moveRangeList, &MapChipObject::DrawMarker, range, scrollX, scrollY, x, y);
  }
  platform::SetBlendMode(platform::Blend::None, 0);
  UnitMng::GetInstance()->DrawFacingMarkers(firstColumn, firstRow, endColumn, endRow, scrollX,
                                            scrollY, x, y);
}

// Everything of a unit that its picture, stack plate, medal, passenger and
// attack markers and facing marker show, and whether it is shown at all.
uint64_t HexWindow::FrameSignature(uint64_t composedSignature) const {
  uint64_t h = Mix(composedSignature, 0xF7A3E);
  const int local = PlayerMng::GetInstance()->side;
  const LOSMng* sight = LOSMng::GetInstance();
  auto bits = [](double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  UnitMng* units = UnitMng::GetInstance();
  for (int side : {0, 1}) {
    h = Mix(h, 0xA11 + side);
    for (const sp<Unit>& held : units->OnMapList(side)) {
      const Unit* unit = held.Get();
      h = Mix(h, reinterpret_cast<uintptr_t>(unit));
      if (unit == nullptr) continue;
      const MapChip* hex = unit->hex;
      h = Mix(h, reinterpret_cast<uintptr_t>(hex));
      h = Mix(h, static_cast<uint64_t>(unit->effective != 0) |
                     static_cast<uint64_t>(unit->side) << 1 |
                     static_cast<uint64_t>(unit->commandRank & 0xFF) << 8 |
                     static_cast<uint64_t>(unit->link != nullptr) << 16 |
                     static_cast<uint64_t>(unit->attackingFlag != 0) << 17 |
                     static_cast<uint64_t>(static_cast<uint32_t>(unit->GetMapImage())) << 32);
      h = Mix(h, reinterpret_cast<uintptr_t>(unit->type));
      if (unit->type != nullptr) {
        h = Mix(h, static_cast<uint64_t>(unit->type->features) |
                       static_cast<uint64_t>(static_cast<uint32_t>(unit->type->transportCapacity))
                           << 8 |
                       static_cast<uint64_t>(static_cast<uint32_t>(unit->type->type)) << 40);
      }
      h = Mix(h, bits(unit->drawOffsetX));
      h = Mix(h, bits(unit->drawOffsetY));
      h = Mix(h, bits(unit->facing));
      h = Mix(h, bits(unit->searchPoint));
      if (hex == nullptr) continue;
      const int at = HexIndex(static_cast<int>(hex->column), static_cast<int>(hex->row));
      h = Mix(h, static_cast<uint64_t>(sight->GetSightCount(local, at) > 0) |
                     static_cast<uint64_t>(hex->GetFirstShownUnit() == unit) << 1 |
                     static_cast<uint64_t>(hex->CountShownUnits() >= 2) << 2);
    }
  }
  h = Mix(h, moveRangeList.size());
  for (const MapChipObject* cell : moveRangeList) {
    h = Mix(h, reinterpret_cast<uintptr_t>(cell));
    h = Mix(h, static_cast<uint32_t>(cell->picture));
  }
  return h == 0 ? 1 : h;
}
