// The hex layers over the game's own pictures, for looking at: every
// terrain, roads, edge lines, extras, mines, owner flags, objective markers,
// a hover outline and the targeting cursor. Run from the repository root:
//   media_hex_layers --headless --frames 3 --capture /tmp/hexes%d.png --capture-at 2
#include <string>
#include <vector>

#include "battlefield/map_chip.h"
#include "core/input.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "media/draw_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"

namespace {

constexpr int kColumns = 12;
constexpr int kRows = 10;

// Builds one hex whose layers depend only on its position, so each feature sits at a known place.
// The tests are independent, so layers can stack: column 5 in row 4 gets both the road and the
// edge line.
MapChip MakeChip(int column, int row) {
  MapChip chip;
  chip.column = column;
  chip.row = row;
  // Terrain runs in diagonals: column 5, row 4 gives 9 % 8 = 1. With 12 columns, every row shows
  // all eight values.
  chip.terrain = (column + row) % 8;
  if (row == 4) chip.roads = (1 << 2) | (1 << 3);         // a road across
  if (column == 5) chip.edgeLines = (1 << 0) | (1 << 4);  // a line down the map
  if (row == 7 && column < 4) chip.extras = 1 << column;  // the four extras
  if (row == 2 && column == 2) chip.mines = 1, chip.minesKnown[0] = 1;
  if (row == 0) chip.owner = column < 6 ? 0 : 1;
  if (row == 8 && column >= 7 && column <= 9) {
    // Columns 7, 8 and 9 put 0, 1 and 2 in the third field, one marker for each value.
    chip.objective.Reset(new ObjectiveHEX{0, 10, column - 7, 0});
  }
  return chip;
}

void DrawMap(const std::vector<MapChip>& chips, double scrollX, double scrollY) {
  DrawMng* draw = DrawMng::GetInstance();
  for (const MapChip& chip : chips) {
    const int c = static_cast<int>(chip.column), r = static_cast<int>(chip.row);
    // Odd rows shift half a hex right: column 3, row 5 is centred on 21 + 120 + 20 = 161, 21 + 150
    // = 171.
    const double x = 21 + 40 * c + (r % 2 ? 20 : 0), y = 21 + 30 * r;
    draw->DrawHexTerrain(chip.terrain, scrollX, scrollY, x, y);
    draw->DrawHexRoads(chip, scrollX, scrollY, x, y);
    draw->DrawHexExtras(chip, scrollX, scrollY, x, y);
    draw->DrawHexMineIcon(chip, scrollX, scrollY, x, y);
    draw->DrawHexLines(chip, scrollX, scrollY, x, y);
    draw->DrawHexOwnerFlag(chip, scrollX, scrollY, x, y);
  }
  // A second pass, so that no neighbour's terrain or roads, drawn later, can cover a marker.
  for (const MapChip& chip : chips) {
    const int c = static_cast<int>(chip.column), r = static_cast<int>(chip.row);
    const double x = 21 + 40 * c + (r % 2 ? 20 : 0), y = 21 + 30 * r;
    draw->DrawHexObjectiveMarker(chip, scrollX, scrollY, x, y);
  }
  // The outline takes screen points, so the scroll is subtracted here and its fraction dropped:
  // with 10.5 and 5.5 the centre is 151, 166.
  const int hx = 21 + 40 * 3 + 20 - static_cast<int>(scrollX);
  const int hy = 21 + 30 * 5 - static_cast<int>(scrollY);
  draw->DrawHexOutline({{hx, hy - 20},
                        {hx + 20, hy - 11},
                        {hx + 20, hy + 10},
                        {hx, hy + 20},
                        {hx - 20, hy + 10},
                        {hx - 20, hy - 11}});
}

}  // namespace

int main(int argc, char** argv) {
  platform::Options options = platform::ParseArgs(argc, argv, nullptr);
  if (options.verdict != platform::ArgsVerdict::Run) return platform::ReportArgs(options, argv[0]);
  platform::SetClientSize(800, 600);
  if (StartUp(options) != 0) return 1;
  GraphMng::GetInstance();
  OperationMng::GetInstance()->deploying = 1;
  std::vector<MapChip> chips;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) chips.push_back(MakeChip(c, r));
  }
  ScreenMng* screen = ScreenMng::GetInstance();
  while (platform::ProcessMessages()) {
    platform::ClearScreen();
    UpdateInput();
    DrawMap(chips, 10.5, 5.5);
    // Set again on every pass, before Draw.
    screen->systemCursor = 0;  // ask for the targeting cursor
    // Right of and below the map, whose hexes end near 501, 311 before scrolling, so the cursor
    // stands on empty background.
    platform::SetMousePosition(600, 450);
    ReadMousePosition();
    screen->Draw();
    platform::Flip();
  }
  ShutDown();
  return 0;
}
