// How a unit draws itself on the map and on panels, and the unit manager's
// drawing passes.
#include <cmath>
#include <numbers>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_unit.h"
#include "media/graph_mng.h"
#include "platform/platform.h"

namespace {

// Pictures of the image table that only the units draw.
constexpr int kFacingPicture = 27;     // unit/cursor.png
constexpr int kPassengerPicture = 35;  // parts/transporticon.png
constexpr int kCaptainPicture = 36;
constexpr int kLeaderPicture = 37;
constexpr int kAttackPicture = 43;  // parts/attackflag.png
constexpr int kStackPicture = 56;   // unit/grayunit.png

constexpr double kPassengerScale = 0.67;

int Picture(int index) {
  return GraphMng::GetInstance()->GetPicture(index);
}

void DrawCentred(double x, double y, double scale, double angle, int image) {
  if (image != 0) platform::DrawImageRotated(x, y, scale, angle, image, true);
}

bool IsLocal(const Unit& unit) {
  return unit.side == PlayerMng::GetInstance()->side;
}

// Centre of a hex in map pixels: the position of its map element.
double CentreX(const MapChip* hex) {
  return 21.0 + HexPixelX(static_cast<int>(hex->column), static_cast<int>(hex->row));
}
double CentreY(const MapChip* hex) {
  return 21.0 + HexPixelY(static_cast<int>(hex->row));
}

// Screen position of a map point: truncated map position minus the
// truncated scroll, plus the window's position.
double ToScreen(double mapValue, double scroll, double origin) {
  return static_cast<int>(mapValue) - static_cast<int>(scroll) + static_cast<int>(origin);
}

// The unit's picture with its medal and passenger marker, centred at (x, y).
// The replay shows every linked unit's marker (`replay`).
void DrawFigure(const Unit& unit, double x, double y, int image, bool replay) {
  DrawCentred(x, y, 1.0, 0.0, image);
  if (IsLocal(unit)) {
    int medal = 0;
    if (unit.commandRank & kRankCaptain) {
      medal = kCaptainPicture;
    } else if (unit.commandRank & kRankLeader) {
      medal = kLeaderPicture;
    }
    if (medal != 0) DrawCentred(x - 10, y + 10, 1.0, 0.0, Picture(medal));
  }
  if (replay) {
    if (unit.link != nullptr)
      DrawCentred(x + 10, y + 10, kPassengerScale, 0.0, Picture(kPassengerPicture));
    return;
  }
  // An enemy not spotted has no picture; its passenger must not give it away.
  if (!IsLocal(unit) && unit.searchPoint < 1) return;
  if (unit.link != nullptr) {
    // The enemy cannot see into a closed transport.
    const bool closed = unit.type != nullptr && (unit.type->features & kClosedTransportFeature) &&
                        unit.type->transportCapacity > 0;
    if (IsLocal(unit) || !closed) {
      DrawCentred(x + 10, y + 10, kPassengerScale, 0.0, Picture(kPassengerPicture));
    }
  }
}

void DrawFigure(const Unit& unit, double x, double y) {
  DrawFigure(unit, x, y, unit.GetMapImage(), false);
}

// The hex and visibility conditions shared by the unit and its facing marker.
bool ShownAt(const Unit& unit, int firstColumn, int firstRow, int endColumn, int endRow) {
  if (unit.effective == 0 || unit.hex == nullptr) return false;
  const int column = static_cast<int>(unit.hex->column);
  const int row = static_cast<int>(unit.hex->row);
  const int local = PlayerMng::GetInstance()->side;
  if (LOSMng::GetInstance()->GetSightCount(local, HexIndex(column, row)) <= 0) return false;
  if (unit.hex->GetFirstShownUnit() != &unit) return false;
  return column >= firstColumn && column < endColumn && row >= firstRow && row < endRow;
}

}  // namespace

void Unit::DrawOnMap(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                     double scrollY, double originX, double originY) const {
  if (!ShownAt(*this, firstColumn, firstRow, endColumn, endRow)) return;
  if (MoveMng::GetInstance()->movingUnit.Get() == this) return;
  const double x = ToScreen(CentreX(hex) + drawOffsetX, scrollX, originX);
  double y = ToScreen(CentreY(hex) + drawOffsetY, scrollY, originY);
  if (hex->CountShownUnits() >= 2) {
    DrawCentred(x, y + 5, 1.0, std::numbers::pi / 2, Picture(kStackPicture));
    y -= 5;
  }
  DrawFigure(*this, x, y);
  if (attackingFlag != 0) {
    DrawCentred(ToScreen(CentreX(hex), scrollX, originX),
                ToScreen(CentreY(hex), scrollY, originY) - 20, 1.0, 0.0, Picture(kAttackPicture));
  }
}

void Unit::DrawImage(double scrollX, double scrollY, double originX, double originY) const {
  if (effective == 0 || hex == nullptr) return;
  DrawFigure(*this, ToScreen(CentreX(hex) + drawOffsetX, scrollX, originX),
             ToScreen(CentreY(hex) + drawOffsetY, scrollY, originY));
}

void Unit::DrawIcon(int x, int y) const {
  DrawFigure(*this, x, y);
}

void Unit::DrawFacingMarker(int firstColumn, int firstRow, int endColumn, int endRow,
                            double scrollX, double scrollY, double originX, double originY) const {
  if (!ShownAt(*this, firstColumn, firstRow, endColumn, endRow)) return;
  // Follows the picture while the unit slides between hexes.
  DrawFacingMarkerAt(CentreX(hex) + drawOffsetX, CentreY(hex) + drawOffsetY, facing, searchPoint,
                     scrollX, scrollY, originX, originY);
}

void Unit::DrawReplayFigure(double x, double y, int image) const {
  DrawFigure(*this, x, y, image, true);
}

void Unit::DrawFacingMarkerAt(double mapX, double mapY, double shownFacing, double shownSpotLevel,
                              double scrollX, double scrollY, double originX,
                              double originY) const {
  const bool turns = type != nullptr && (type->features & kFiringArcFeature) != 0;
  if (!turns && !IsBeast()) return;
  if (!IsLocal(*this) && shownSpotLevel < 1) return;
  const double x = mapX + 20.0 * std::cos(shownFacing);
  const double y = mapY + 20.0 * std::sin(shownFacing);
  platform::SetSampling(platform::Sampling::Bilinear);
  DrawCentred(ToScreen(x, scrollX, originX), ToScreen(y, scrollY, originY), 1.0, shownFacing,
              Picture(kFacingPicture));
  platform::SetSampling(platform::Sampling::Nearest);
}

// ---------------------------------------------------------------------------
// The unit manager's passes

void UnitMng::DrawUnits(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                        double scrollY, double originX, double originY) const {
  for (const auto* list : {&blueOnMap, &redOnMap}) {
    for (const sp<Unit>& unit : *list) {
      unit->DrawOnMap(firstColumn, firstRow, endColumn, endRow, scrollX, scrollY, originX, originY);
    }
  }
}

void UnitMng::DrawFacingMarkers(int firstColumn, int firstRow, int endColumn, int endRow,
                                double scrollX, double scrollY, double originX,
                                double originY) const {
  for (const auto* list : {&blueOnMap, &redOnMap}) {
    for (const sp<Unit>& unit : *list) {
      unit->DrawFacingMarker(firstColumn, firstRow, endColumn, endRow, scrollX, scrollY, originX,
                             originY);
    }
  }
}

void UnitMng::DrawReplayUnits(int firstColumn, int firstRow, int endColumn, int endRow,
                              double scrollX, double scrollY, double originX,
                              double originY) const {
  for (const auto* list : {&blueOnMap, &blueDestroyed, &redOnMap, &redDestroyed}) {
    for (const sp<Unit>& unit : *list) {
      // Over the replay's fog, as the map view draws them over its own.
      if (ReplayUnit* copy = unit->replayUnit.Get()) {
        copy->DrawFacing(firstColumn, firstRow, endColumn, endRow, scrollX, scrollY, originX,
                         originY);
      }
    }
  }
}
