/*
 * Decides whether a replay unit is visible and draws it. Draw and DrawFacing ask ShownIn first,
 * while DrawImage and DrawFacingMarker need only a live unit and a hex with a cell; ReplayMove
 * calls these two directly for the unit it slides, which ShownIn leaves out. The place comes from
 * the copy's own hex and draw offset, and the picture from the live unit, given the copy's end
 * flag and spot level.
 */
#include "flow/replay_unit.h"

#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/unit.h"
#include "flow/player_mng.h"
#include "flow/replay_map_chip.h"
#include "flow/replay_move.h"
#include "media/graph_mng.h"
#include "platform/platform.h"
#include "ui/object.h"

namespace {

constexpr int kAttackPicture = 43;  // parts/attackflag.png
constexpr int kStackPicture = 56;   // unit/grayunit.png
constexpr int kStackLift = 5;
constexpr int kFlagRise = 20;

// Screen position of a map point, truncated as the map view draws.
double ToScreen(double mapValue, double scroll, double origin) {
  // Each part is cut to an integer by itself: 100.7 with a scroll of 20.9 gives 100 - 20 = 80,
  // where cutting the difference would give 79.
  return static_cast<int>(mapValue) - static_cast<int>(scroll) + static_cast<int>(origin);
}

void DrawCentred(double x, double y, int image) {
  // Image 0 stands for no picture and draws nothing.
  if (image != 0) platform::DrawImageRotated(x, y, 1.0, 0.0, image, true);
}

}  // namespace

ReplayUnit::~ReplayUnit() = default;

bool ReplayUnit::IsOnSeenHex() const {
  if (hex == nullptr) return false;
  // Sight is that of the player's side as it is now, not as it was in the replayed phase.
  const int viewer = PlayerMng::GetInstance()->side;
  return LOSMng::GetInstance()->GetSightCount(viewer, HexIndex(hex->column, hex->row)) > 0;
}

bool ReplayUnit::ShownIn(int firstColumn, int firstRow, int endColumn, int endRow) const {
  if (shown == 0 || unit.Get() == nullptr || hex == nullptr || hex->cell.Get() == nullptr) {
    return false;
  }
  // Only the top unit of a hex is drawn, so a stack shows one unit picture.
  if (!IsOnSeenHex() || hex->GetTopUnit() != this) return false;
  // The end column and row are not part of the block.
  if (hex->column < firstColumn || hex->column >= endColumn || hex->row < firstRow ||
      hex->row >= endRow) {
    return false;
  }
  // The unit being moved is drawn by ReplayMove and would otherwise appear twice.
  return ReplayMove::GetInstance()->unit.Get() != this;
}

void ReplayUnit::Draw(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                      double scrollY, double originX, double originY) const {
  if (!ShownIn(firstColumn, firstRow, endColumn, endRow)) return;
  const Object* cell = hex->cell.Get();
  double raise = 0.0;
  // With two or more shown units the grey picture goes 5 pixels down and the unit 5 up, 10 apart.
  if (hex->CountShownUnits() >= 2) {
    DrawCentred(ToScreen(cell->x + drawOffsetX, scrollX, originX),
                ToScreen(cell->y + drawOffsetY, scrollY, originY) + kStackLift,
                GraphMng::GetInstance()->GetPicture(kStackPicture));
    raise = kStackLift;
  }
  DrawImage(scrollX, scrollY, originX, originY, raise);
  if (attackingFlag == 1) {
    // The flag leaves out the draw offset, so it stays 20 pixels above the hex centre.
    DrawCentred(ToScreen(cell->x, scrollX, originX),
                ToScreen(cell->y, scrollY, originY) - kFlagRise,
                GraphMng::GetInstance()->GetPicture(kAttackPicture));
  }
}

void ReplayUnit::DrawImage(double scrollX, double scrollY, double originX, double originY,
                           double raise) const {
  const Unit* live = unit.Get();
  const Object* cell = hex != nullptr ? hex->cell.Get() : nullptr;
  if (live == nullptr || cell == nullptr) return;
  live->DrawReplayFigure(ToScreen(cell->x + drawOffsetX, scrollX, originX),
                         ToScreen(cell->y + drawOffsetY, scrollY, originY) - raise, GetImage());
}

void ReplayUnit::DrawFacing(int firstColumn, int firstRow, int endColumn, int endRow,
                            double scrollX, double scrollY, double originX, double originY) const {
  if (ShownIn(firstColumn, firstRow, endColumn, endRow)) {
    DrawFacingMarker(scrollX, scrollY, originX, originY);
  }
}

void ReplayUnit::DrawFacingMarker(double scrollX, double scrollY, double originX,
                                  double originY) const {
  const Unit* live = unit.Get();
  const Object* cell = hex != nullptr ? hex->cell.Get() : nullptr;
  if (live == nullptr || cell == nullptr) return;
  live->DrawFacingMarkerAt(cell->x + drawOffsetX, cell->y + drawOffsetY, facing, searchPoint,
                           scrollX, scrollY, originX, originY);
}

int ReplayUnit::GetImage() const {
  const Unit* live = unit.Get();
  // A copy whose unit has gone gives 0, the value for no picture.
  return live != nullptr ? live->GetMapImageAs(endFlag, searchPoint) : 0;
}
