/*
 * Shows the replayed map in the place of the live map view and holds the minimap's panel.
 * BuildCells must run after the hex window and the replay's chips exist: it makes one element per
 * hex and links it with the replay chip, the live hex and the map view's element. Draw then
 * borrows the map view's visible range and fog list and paints in layers, from ground to units.
 * Outside a replay the window draws nothing and lets the mouse through.
 */
#include "ui/replay_window.h"

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit_mng.h"
#include "core/input.h"
#include "flow/player_mng.h"
#include "flow/replay_combat.h"
#include "flow/replay_map_chip.h"
#include "flow/replay_mng.h"
#include "flow/replay_move.h"
#include "media/draw_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "ui/hex_window.h"
#include "ui/map_chip_object.h"
#include "ui/map_orders.h"
#include "ui/minimap_object.h"
#include "ui/window_mng.h"

namespace {
constexpr int kOverlayAlpha = 175;
constexpr int kCellSize = 41;
}  // namespace

void ReplayWindow::PlaceForScreen() {
  // Without a map view the last position is kept.
  if (Window* map = WindowMng::GetInstance()->hexWindow) {
    x = map->x;
    y = map->y;
  }
}

void ReplayWindow::ResizeForScreen() {
  const ScreenMng* screen = ScreenMng::GetInstance();
  width = screen->screenWidth;
  height = screen->screenHeight;
}

void ReplayWindow::OnScreenResized() {
  ResizeForScreen();
  // The position is copied from the map view, so it is right only if that view has already been
  // placed for the new screen.
  PlaceForScreen();
}

void ReplayWindow::BuildCells() {
  children.clear();
  const MapChipMng* map = MapChipMng::GetInstance();
  ReplayMng* replay = ReplayMng::GetInstance();
  auto* view = dynamic_cast<HexWindow*>(WindowMng::GetInstance()->hexWindow);
  const int columns = map->ColumnCount();
  const int rows = map->RowCount();
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      ReplayMapChip* chip = replay->GetChip(c, r);
      auto* cell = new ReplayMapChipObject(chip, c, r);
      // Added even when the chip is null. Draw finds an element by column * rows + row, and a
      // skipped hex would shift all those after it.
      AddChild(cell);
      if (chip == nullptr) continue;
      chip->cell = cell;
      chip->mapChip = map->GetChip(c, r).Get();
      if (view == nullptr) continue;
      // Gives the live map's element the same replay chip, so both views can reach it.
      if (MapChipObject* own = view->CellAt(c, r)) own->replayChip = chip;
    }
  }
}

// The replayed map over the map view's visible block, in the map view's
// order, with the viewing side's fog.
void ReplayWindow::Draw(double scrollX, double scrollY) {
  if (!IsReplayRunning()) return;
  auto* view = dynamic_cast<HexWindow*>(WindowMng::GetInstance()->hexWindow);
  if (view == nullptr) return;
  const VisibleRange& r = view->Range();
  const size_t rows = static_cast<size_t>(MapChipMng::GetInstance()->RowCount());
  for (int c = r.firstColumn; c < r.endColumn; ++c) {
    for (int w = r.firstRow; w < r.endRow; ++w) {
      // Matches the order in BuildCells: with 20 rows, column 3 and row 4 is child 64. The test
      // below covers a range that reaches past the children, as before the cells are built.
      const size_t index = static_cast<size_t>(c) * rows + static_cast<size_t>(w);
      if (index < children.size() && children[index]) {
        children[index]->Draw(scrollX, scrollY, x, y);
      }
    }
  }
  ReplayMng* replay = ReplayMng::GetInstance();
  replay->DrawUnits(r.firstColumn, r.firstRow, r.endColumn, r.endRow, scrollX, scrollY, x, y);
  if (replay->move != nullptr && replay->move->IsRunning()) {
    replay->move->Draw(scrollX, scrollY, x, y);
  }
  if (replay->combat && !replay->combat->objects.empty()) {
    replay->combat->Draw(scrollX, scrollY, x, y);
  }
  // Only the fog is drawn half transparent. The mode is set back right after the loop, or
  // everything drawn later would be blended too.
  platform::SetBlendMode(platform::Blend::Alpha, kOverlayAlpha);
  for (MapChipObject* cell : view->fogList) {
    if (InVisibleBlock(cell, r)) cell->DrawOverlay(scrollX, scrollY, view->x, view->y);
  }
  platform::SetBlendMode(platform::Blend::None, 0);
  // Drawn after the fog, so these units are not dimmed by it.
  UnitMng::GetInstance()->DrawReplayUnits(r.firstColumn, r.firstRow, r.endColumn, r.endRow, scrollX,
                                          scrollY, x, y);
}

Window* ReplayWindow::HitTest() {
  // While no replay runs, the mouse goes on to the windows below, although this one still exists.
  if (!IsReplayRunning()) return nullptr;
  return Window::HitTest();
}

void ReplayWindow::OnLeftClick(Object*, double, double) {
  ReplayMng* replay = ReplayMng::GetInstance();
  // Any value other than 0 counts as paused and goes back to 0.
  replay->paused = replay->paused != 0 ? 0 : 1;
}

// Ends the replay at once; the recording key stays.
void ReplayWindow::OnRightClick(Object*) {
  ReplayMng::GetInstance()->EndReplay();
}

ReplayMapChipObject::ReplayMapChipObject(ReplayMapChip* chip, int column, int row) {
  // Odd rows are shifted by half a hex: column 2, row 3 gives x = 21 + 80 + 20 = 121 and y = 21 +
  // 90 = 111. BuildCells and this formula must keep the same meaning of column and row.
  x = 21 + 40 * column + (row % 2 == 1 ? 20 : 0);
  y = 21 + 30 * row;
  width = kCellSize;
  height = kCellSize;
  active = 0;
  replayChip = chip;
}

// The layers of the map hex element without the owner flag; the mines are
// the replay's.
void ReplayMapChipObject::Draw(double scrollX, double scrollY, double, double) {
  // The ground comes from the live hex, so an element without a chip, or a chip not yet linked to
  // its hex, draws nothing.
  const MapChip* hex = replayChip != nullptr ? replayChip->mapChip : nullptr;
  if (hex == nullptr) return;
  DrawMng* draw = DrawMng::GetInstance();
  draw->DrawHexTerrain(hex->terrain, scrollX, scrollY, x, y);
  draw->DrawHexRoads(*hex, scrollX, scrollY, x, y);
  draw->DrawHexExtras(*hex, scrollX, scrollY, x, y);
  // Asks the replay's chip and not the live hex, so mines show as they stood in the replay, and
  // only those known to the viewing side.
  if (replayChip->HasKnownMines(PlayerMng::GetInstance()->side)) {
    platform::DrawImageRotated(static_cast<int>(x) - static_cast<int>(scrollX),
                               static_cast<int>(y) - static_cast<int>(scrollY), 1.0, 0.0,
                               GraphMng::GetInstance()->GetPicture(picture::PlaceMineIcon), true);
  }
  draw->DrawHexLines(*hex, scrollX, scrollY, x, y);
}

MiniMapWindow::MiniMapWindow() {
  width = 122;
  height = 122;
  AddChild(new MinimapObject);
}

// The pop-up drag: the panel's centre follows the mouse.
void MiniMapWindow::OnDrag(Object*) {
  SetPosition(mouseX - width / 2, mouseY - height / 2);
}

Window* MiniMapWindow::HitTest() {
  // A hidden minimap must not catch clicks meant for what lies beneath it.
  if (WindowMng::GetInstance()->minimapShown == 0) return nullptr;
  return Window::HitTest();
}
