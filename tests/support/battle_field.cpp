/*
 * Builds battlefields directly in the game's singletons, so that programs can use units, hexes and
 * sight without playing through the menus. A field comes from scenario text, from formulas (a
 * large one with two sides) or as an open grid for plain units. The scenario and large-field paths
 * first read the catalogue, then clear the old field, fill the hexes and put units on them. Sight
 * between units is a separate step, RefreshSight, to be run once the units stand. StartDemo and
 * OpenDemoBattle build on this to bring up a windowed battle, in that order.
 */
#include "support/battle_field.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/topography_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "scenario.h"
#include "support/headless.h"
#include "ui/window_mng.h"

namespace vhtest {
namespace {

// Set on the first EnsureCatalogue call and never cleared, so the catalogue is read once per
// process.
bool catalogueRead = false;

// Copies one hex record into a new chip. Visibility is left for the caller to fill, and objective
// stays null on a hex without one, which is what FillGrid tests.
sp<MapChip> MakeHex(int x, int y, const scenario::Hex& h) {
  sp<MapChip> hex(new MapChip);
  hex->column = x;
  hex->row = y;
  hex->terrain = h.terrain;
  hex->height = h.height;
  hex->mist = h.mist;
  hex->mines = h.mines;
  hex->minesKnown[0] = h.minesKnown[0];
  hex->minesKnown[1] = h.minesKnown[1];
  hex->owner = h.owner;
  hex->roads = static_cast<uint8_t>(h.roads);
  hex->hasRoad = h.roads != 0;
  hex->edgeLines = static_cast<uint8_t>(h.edgeLines);
  hex->extras = static_cast<uint8_t>(h.extras);
  if (h.hasObjective) {
    hex->objective.Reset(new ObjectiveHEX{h.objective.kind, h.objective.points, h.objective.owner,
                                          h.objective.lost});
  }
  return hex;
}

void ResetGrid(int columns, int rows) {
  MapChipMng* map = MapChipMng::GetInstance();
  map->Reset();
  map->columns = columns;
  map->rows = rows;
  // Empties every slot, not just those inside columns by rows, so no hex of a larger earlier field
  // remains.
  for (auto& slot : map->grid) slot = sp<MapChip>();
}

// Returns null, with nothing created, when the type or the hex is missing. Otherwise the side's
// on-map list keeps the unit alive and the returned pointer is only borrowed.
Unit* PlaceUnit(int id, int catalogueId, int side, int x, int y, double facing) {
  CatalogueUnit* type = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(catalogueId);
  MapChip* hex = MapChipMng::GetInstance()->GetChip(x, y).Get();
  if (type == nullptr || hex == nullptr) return nullptr;
  sp<Unit> unit(new Unit);
  unit->id = id;
  unit->type = type;
  unit->side = side;
  unit->facing = facing;
  unit->men = type->men;
  unit->movePoints = type->movePoints;
  unit->deployed = 1;
  unit->picture = unit->SelectUnitImage();
  unit->PlaceOnHex(hex);
  UnitMng::GetInstance()->OnMapList(side).push_back(unit);
  return unit.Get();
}

}  // namespace

// Without VH_SOURCE_DIR the path is relative to the current directory, which EnsureCatalogue may
// change. A file that cannot be opened gives an empty string, not an error.
std::string ReadRepoText(const std::string& path) {
  const char* root = std::getenv("VH_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void EnsureCatalogue() {
  if (catalogueRead) return;
  catalogueRead = true;
  // Only a program that has not set a base directory yet needs this; the current directory must be
  // right before the pictures are loaded.
  if (baseDirectory.empty()) {
    baseDirectory = vhtest::RepoRoot();
    platform::SetCurrentDir(baseDirectory.c_str());
    GraphMng::GetInstance()->LoadAll();
  }
  SoundMng::GetInstance();  // its loop points are a loader job too
  MagicMng::GetInstance();  // both start reading when created
  CatalogueUnitMng::GetInstance();
  LoadingMng* loader = LoadingMng::GetInstance();
  // Runs the queued loader jobs here, since no game loop is doing it. The bound keeps a job that
  // never finishes from hanging the program; the call then returns with jobs still pending.
  for (int i = 0; i < 100000 && loader->pendingCount > 0; ++i) loader->Update();
}

void ClearBattleField() {
  UnitMng::GetInstance()->Reset();
  ResetGrid(0, 0);
  LOSMng::GetInstance()->Clear();
}

// Copies the sight bits already held in the scenario, so scenario::ComputeVisibility must have run
// on it first.
void FillGrid(const scenario::Scenario& s) {
  ResetGrid(s.columns, s.rows);
  MapChipMng* map = MapChipMng::GetInstance();
  for (int x = 0; x < s.columns; ++x) {
    for (int y = 0; y < s.rows; ++y) {
      const scenario::Hex& h = s.At(x, y);
      sp<MapChip> hex = MakeHex(x, y, h);
      for (int b = 0; b < 10000; ++b) {
        // Bit b stands for column b % 100 and row b / 100: bit 305 is column 5, row 3.
        if (h.sees.test(b)) hex->visibility.Set(b % 100, b / 100, true);
      }
      map->grid[HexIndex(x, y)] = hex;
      if (hex->objective) map->AddObjective(hex);
    }
  }
}

// Text that does not parse leaves the present field untouched, because clearing comes after
// parsing. A unit that cannot be placed stops the load halfway, with the hexes and earlier units
// in place. The error pointer must not be null.
bool LoadBattleField(const std::string& text, std::string* error) {
  EnsureCatalogue();
  scenario::Scenario s;
  if (!scenario::Parse(text, &s, error)) return false;
  scenario::ComputeVisibility(&s);
  ClearBattleField();
  FillGrid(s);
  for (const scenario::UnitRecord& u : s.units) {
    // A negative column marks a unit that is not on the map; it is skipped rather than reported.
    if (u.hexX < 0) continue;
    if (PlaceUnit(u.id, u.catalogueId, u.side, static_cast<int>(u.hexX), static_cast<int>(u.hexY),
                  u.facing) == nullptr) {
      *error = "unit " + std::to_string(u.id) + " has no type or hex";
      return false;
    }
  }
  return true;
}

// Every hex sees the whole map and all terrain factors become 1, which lasts until something sets
// them again. Units and slots outside the new size are not touched, so call ClearBattleField first
// when another field was loaded.
void MakeOpenGrid(int size) {
  for (double& f : TopographyMng::GetInstance()->terrainFactor) f = 1.0;
  MapChipMng* map = MapChipMng::GetInstance();
  map->columns = size;
  map->rows = size;
  for (int x = 0; x < size; ++x) {
    for (int y = 0; y < size; ++y) {
      sp<MapChip>& chip = map->grid[HexIndex(x, y)];
      chip.Reset(new MapChip);
      chip->column = x;
      chip->row = y;
      chip->visibility.Fill();
    }
  }
  LOSMng::GetInstance()->Clear();
}

// The field depends on the arguments alone, so runs are repeatable. At least 2 rows are needed, as
// the unit rows are taken modulo rows / 2, and perSide must stay below 1000 to keep the ids of the
// two sides apart.
void MakeLargeField(int columns, int rows, int perSide, int sightRange) {
  EnsureCatalogue();
  ClearBattleField();
  ResetGrid(columns, rows);
  MapChipMng* map = MapChipMng::GetInstance();
  for (int x = 0; x < columns; ++x) {
    for (int y = 0; y < rows; ++y) {
      scenario::Hex h;
      // Patches 5 columns by 4 rows, broken up by x * y: hex (7, 5) gives 7 + 3 + 35 = 45, terrain
      // 5.
      h.terrain = ((x / 5) * 7 + (y / 4) * 3 + x * y) % 8;
      if (y % 17 == 8) h.roads = (1 << 2) | (1 << 3);
      if ((x + y) % 23 == 0) h.extras = 1;
      // Mist runs from 10 to 50 in tens: hex (5, 1) passes the test with 38 and gets 20.
      if ((x * 7 + y * 3) % 19 == 0) h.mist = 10 + (x + y) % 5 * 10;
      sp<MapChip> hex = MakeHex(x, y, h);
      // Sight is a square clipped at the map edges, whatever the terrain: with range 3, column 1
      // sees columns 0 to 4.
      for (int tx = std::max(0, x - sightRange); tx <= std::min(columns - 1, x + sightRange);
           ++tx) {
        for (int ty = std::max(0, y - sightRange); ty <= std::min(rows - 1, y + sightRange); ++ty) {
          hex->visibility.Set(tx, ty, true);
        }
      }
      map->grid[HexIndex(x, y)] = hex;
    }
  }
  const int blueTypes[] = {1010000, 1020000, 1030000, 1040000, 1050000};
  const int redTypes[] = {2010000, 2020000, 2030000, 2040000, 2050000};
  for (int i = 0; i < perSide; ++i) {
    // Side 0 is spread over the upper half and side 1 over the lower: with 40 rows, rows 0 to 19
    // and 20 to 39.
    const int bx = (i * 7) % columns, by = (i * 13) % (rows / 2);
    PlaceUnit(i + 1, blueTypes[i % 5], 0, bx, by, 0.5);
    const int rx = (i * 11 + 3) % columns, ry = rows / 2 + (i * 5) % (rows / 2);
    PlaceUnit(1000 + i, redTypes[i % 5], 1, rx, ry, -2.5);
  }
}

// Filling a field does not call this, so run it after placing units and before relying on who sees
// whom.
void RefreshSight() {
  LOSMng* sight = LOSMng::GetInstance();
  sight->RecomputeSight();
  sight->ComputeMutualSight();
  sight->BuildHiddenList();
}

Unit* FindUnit(int id) {
  UnitMng* units = UnitMng::GetInstance();
  for (int side = 0; side < 2; ++side) {
    for (const sp<Unit>& unit : units->OnMapList(side)) {
      if (unit && unit->id == id) return unit.Get();
    }
  }
  return nullptr;
}

// One static type shared by all plain units: changing it through one unit changes it for the
// others, and the next call sets these four fields back. It needs no catalogue.
CatalogueUnit* PlainInfantry() {
  static CatalogueUnit type;
  type.type = 1;
  type.men = 10;
  type.size = 2;
  type.movePoints = 10;
  return &type;
}

// Row 0 of the given column must already hold a hex, for instance from MakeOpenGrid, since the
// chip is not checked here. The id is not set, so keep the returned pointer instead of looking the
// unit up with FindUnit.
Unit* PlacePlainUnit(int side, int column) {
  sp<Unit> unit(new Unit);
  unit->type = PlainInfantry();
  unit->side = side;
  unit->PlaceOnHex(MapChipMng::GetInstance()->GetChip(column, 0).Get());
  UnitMng::GetInstance()->OnMapList(side).push_back(unit);
  return unit.Get();
}

}  // namespace vhtest

namespace vhtest {

int StartDemo(int argc, char** argv, const char* fieldPath, bool resizable) {
  platform::Options options = platform::ParseArgs(argc, argv, nullptr);
  if (options.verdict != platform::ArgsVerdict::Run) return platform::ReportArgs(options, argv[0]);
  platform::SetBackBufferSize(1920, 1080);
  platform::SetClientSize(800, 600);
  if (resizable) platform::SetUserResizable(true);
  if (StartUp(options) != 0) return 1;
  GraphMng::GetInstance();
  std::string error;
  // The field is loaded after StartUp, so that EnsureCatalogue finds the base directory as
  // start-up left it.
  if (!LoadBattleField(ReadRepoText(fieldPath), &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}

// Puts the operation past deployment, in phase 1 with side 0 to move and the player on that side,
// before the windows are created. Expects the field that StartDemo loaded.
void OpenDemoBattle() {
  OperationMng* operation = OperationMng::GetInstance();
  operation->deploying = 0;
  operation->phase = 1;
  operation->sideToMove = 0;
  operation->phaseLimit = 21;
  PlayerMng::GetInstance()->side = 0;
  WindowMng* windows = WindowMng::GetInstance();
  windows->CreateHexWindow();
  windows->CreateMenuWindow();
  windows->CreateLogWindow();
  windows->CreateMiniMapWindow();
  windows->minimapShown = 1;
  RefreshSight();
}

}  // namespace vhtest
