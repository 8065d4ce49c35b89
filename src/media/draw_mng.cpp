/*
 * Draws a map hex layer by layer, each method being one layer that the caller stacks in the order
 * it wants. A layer decides from the MapChip, and in some cases from the player or the operation,
 * whether it applies, then fetches a handle from GraphMng. All picture layers end in DrawCentred,
 * which turns map pixels into screen pixels; the outline takes screen points directly.
 */
#include "media/draw_mng.h"

#include "battlefield/map_chip.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "platform/platform.h"
#include "ui/window_mng.h"

namespace {

constexpr int kExtraKeyBase = 51;  // extras bit i uses terrain key 51 + i
constexpr int kExtraBits = 4;
constexpr int kObjectiveDrop = 10;

void DrawCentred(int picture, double scrollX, double scrollY, double x, double y, int dy = 0) {
  // Centre and scroll lose their fractions separately, so layers with the same centre land on the
  // same pixel: 100.7 with scroll 30.9 gives 100 - 30 = 70, not the 69 of truncating the
  // difference.
  double cx = static_cast<int>(x) - static_cast<int>(scrollX);
  double cy = static_cast<int>(y) - static_cast<int>(scrollY) + dy;
  platform::DrawImageRotated(cx, cy, 1.0, 0.0, picture, true);
}

// Each set bit i of the first `count` bits draws picture firstKey + i of
// that kind on the hex.
void DrawEachBit(int bits, int count, int (GraphMng::*pictureOf)(int) const, int firstKey,
                 double scrollX, double scrollY, double x, double y) {
  const GraphMng* graphs = GraphMng::GetInstance();
  for (int i = 0; i < count; ++i) {
    // Bits 0 and 2 set, the value 5, draw the pictures firstKey and firstKey + 2.
    if (bits & (1 << i)) DrawCentred((graphs->*pictureOf)(firstKey + i), scrollX, scrollY, x, y);
  }
}

}  // namespace

DrawMng* DrawMng::GetInstance() {
  static DrawMng instance;
  return &instance;
}

DrawMng::DrawMng() : windowManager(WindowMng::GetInstance()) {}

DrawMng::~DrawMng() = default;

void DrawMng::DrawHexTerrain(int terrainKey, double scrollX, double scrollY, double x, double y) {
  DrawCentred(GraphMng::GetInstance()->GetTerrainPicture(terrainKey), scrollX, scrollY, x, y);
}

void DrawMng::DrawHexRoads(const MapChip& chip, double scrollX, double scrollY, double x,
                           double y) {
  // Bit i stands for direction i in the order of GraphMng's road files; the edge lines below work
  // the same way.
  DrawEachBit(chip.roads, kHexDirections, &GraphMng::GetRoadPicture, 0, scrollX, scrollY, x, y);
}

void DrawMng::DrawHexExtras(const MapChip& chip, double scrollX, double scrollY, double x,
                            double y) {
  // The extras share the terrain list under keys 51 to 54, so bit 2 draws the picture of key 53.
  DrawEachBit(chip.extras, kExtraBits, &GraphMng::GetTerrainPicture, kExtraKeyBase, scrollX,
              scrollY, x, y);
}

void DrawMng::DrawHexMineIcon(const MapChip& chip, double scrollX, double scrollY, double x,
                              double y) {
  if (!chip.HasKnownMines(PlayerMng::GetInstance()->side)) return;
  DrawCentred(GraphMng::GetInstance()->GetPicture(picture::PlaceMineIcon), scrollX, scrollY, x, y);
}

void DrawMng::DrawHexLines(const MapChip& chip, double scrollX, double scrollY, double x,
                           double y) {
  DrawEachBit(chip.edgeLines, kHexDirections, &GraphMng::GetEdgePicture, 0, scrollX, scrollY, x, y);
}

void DrawMng::DrawHexOwnerFlag(const MapChip& chip, double scrollX, double scrollY, double x,
                               double y) {
  if (OperationMng::GetInstance()->deploying == 0) return;
  int flag = 0;
  if (chip.owner == 0) {
    flag = picture::BlueFlag;
  } else if (chip.owner == 1) {
    flag = picture::RedFlag;
  } else {
    return;
  }
  DrawCentred(GraphMng::GetInstance()->GetPicture(flag), scrollX, scrollY, x, y);
}

// The objective's owner comes from a file: anything but 0, 1 or 2 draws
// nothing rather than some other picture of the table.
void DrawMng::DrawHexObjectiveMarker(const MapChip& chip, double scrollX, double scrollY, double x,
                                     double y) {
  const ObjectiveHEX* objective = chip.objective.Get();
  if (objective == nullptr) return;
  // An objective worth nothing stays unmarked unless it has to be reached, like the capture hex
  // placed when operation 10 is extended.
  if (objective->points == 0 && objective->kind != kObjectiveReach) return;
  if (objective->owner < 0 || objective->owner > 2) return;
  // Relies on the blue, red and gray markers lying side by side in the table: owner 2 gives 128 +
  // 2 = 130.
  int marker = GraphMng::GetInstance()->GetPicture(picture::BlueObjective + objective->owner);
  DrawCentred(marker, scrollX, scrollY, x, y, kObjectiveDrop);
}

void DrawMng::DrawHexOutline(std::vector<ScreenPoint> corners) {
  const size_t n = corners.size();
  for (size_t i = 0; i < n; ++i) {
    const ScreenPoint& a = corners[i];
    // The remainder joins the last corner to the first. With no corners the loop body never runs,
    // so nothing is divided by zero.
    const ScreenPoint& b = corners[(i + 1) % n];
    platform::DrawLine(a.x, a.y, b.x, b.y, colorRed, 2);
  }
}
