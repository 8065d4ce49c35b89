/*
 * Draws the map at one pixel per hex and turns a click on it into a scroll of the main view.
 * Rebuild copies borrowed hex pointers into a fixed table, Draw colours its pixels from that
 * table, and OnLeftClick stores the new scroll in ScreenMng before telling the windows. Drawing
 * and clicking share the same margin and the scale of 40 by 30 scroll pixels per hex, so they must
 * change together. The table owns nothing, so Rebuild has to run again whenever the map replaces
 * its hexes.
 */
#include "ui/minimap_object.h"

#include <algorithm>

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "core/input.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "ui/map_orders.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {
constexpr int kMargin = 11;
constexpr int kSide = 120;
constexpr int kPixelLimit = 122;
}  // namespace

MinimapScroll MinimapClickScroll(int cx, int cy, double viewWidth, double viewHeight, int columns,
                                 int rows) {
  // Half the view is taken off to centre the clicked hex: cx = 50 in a view 800 wide gives 50 * 40
  // - 400 = 1600.
  int sx = cx * 40 - static_cast<int>(viewWidth) / 2;
  int sy = cy * 30 - static_cast<int>(viewHeight) / 2;
  sx = std::min(sx, columns * 40 - static_cast<int>(viewWidth) + 28);
  sy = std::min(sy, rows * 30 - static_cast<int>(viewHeight) + 15);
  // The lower bound comes last because a map smaller than the view has a negative upper bound: 10
  // columns in 800 pixels give 400 - 800 + 28 = -372, which becomes 0.
  return {std::max(sx, 0), std::max(sy, 0)};
}

MinimapObject::MinimapObject() {
  active = 1;
  width = kSide;
  height = kSide;
  picture = GraphMng::GetInstance()->GetPicture(map_picture::Minimap);
  grid = std::make_unique<MapChipGrid>();
  Rebuild();
}

MinimapObject::~MinimapObject() = default;

void MinimapObject::Rebuild() {
  if (!grid) grid = std::make_unique<MapChipGrid>();
  // Clearing first keeps pointers of a larger, earlier map from surviving beyond the new map's
  // edge.
  for (auto& column : *grid) column.fill(nullptr);
  const MapChipMng* map = MapChipMng::GetInstance();
  const int columns = std::min(map->ColumnCount(), kGridSize);
  const int rows = std::min(map->RowCount(), kGridSize);
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) (*grid)[c][r] = map->GetChip(c, r).Get();
  }
}

void MinimapObject::Refresh() {
  Rebuild();
}

void MinimapObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  const WindowMng* windows = WindowMng::GetInstance();
  if (windows->minimapShown == 0) return;
  const int left = static_cast<int>(originX) + static_cast<int>(x);
  const int top = static_cast<int>(originY) + static_cast<int>(y);
  platform::DrawImage(left, top, picture, true);
  const MapChipMng* map = MapChipMng::GetInstance();
  const int columns = std::min({map->ColumnCount(), kPixelLimit, kGridSize});
  const int rows = std::min({map->RowCount(), kPixelLimit, kGridSize});
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      const MapChip* hex = (*grid)[c][r];
      // Cells that Rebuild left unfilled are null and show the frame picture instead.
      if (hex != nullptr) {
        platform::DrawPixel(left + c + kMargin, top + r + kMargin, hex->GetTerrainColor());
      }
    }
  }
  const Window* view = windows->hexWindow;
  if (view == nullptr) return;
  // A scroll of 1600 is 40 hexes, so the box starts 40 + 11 = 51 pixels from the left; a view 800
  // wide makes it 20 pixels wide.
  const int boxLeft = left + static_cast<int>(scrollX / 40 + kMargin);
  const int boxTop = top + static_cast<int>(scrollY / 30 + kMargin);
  const int boxRight = boxLeft + static_cast<int>(view->width) / 40;
  const int boxBottom = boxTop + static_cast<int>(view->height) / 30;
  platform::DrawBox(boxLeft, boxTop, boxRight, boxBottom, platform::GetColor(233, 91, 37), false);
}

void MinimapObject::OnLeftClick(double originX, double originY) {
  const Window* view = WindowMng::GetInstance()->hexWindow;
  if (view == nullptr) return;
  const int cx = mouseX - static_cast<int>(originX) - static_cast<int>(x) - kMargin;
  const int cy = mouseY - static_cast<int>(originY) - static_cast<int>(y) - kMargin;
  const MapChipMng* map = MapChipMng::GetInstance();
  const MinimapScroll s =
      MinimapClickScroll(cx, cy, view->width, view->height, map->ColumnCount(), map->RowCount());
  ScreenMng* screen = ScreenMng::GetInstance();
  // Stored before the loop, so a window that reads the scroll in OnScrolled gets the new position.
  screen->scrollX = s.x;
  screen->scrollY = s.y;
  for (const sp<Window>& window : WindowMng::GetInstance()->windows) {
    if (window) window->OnScrolled();
  }
}

void MinimapObject::OnRightClick(double, double) {
  WindowMng::GetInstance()->minimapShown = 0;
}
