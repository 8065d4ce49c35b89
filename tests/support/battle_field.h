// A battlefield for the map view's tests and shows: hexes from scenario
// text (or a generated large field), units of the game's own catalogue on
// them, the sight of both sides and the fog of the viewing side.
#pragma once

#include <string>

class CatalogueUnit;
class Unit;

namespace scenario {
struct Scenario;
}

namespace vhtest {

// Reads the weapon and unit tables once.
void EnsureCatalogue();
// Fills the grid from the text and places its units (their scenario ids
// become unit ids); false with the reason in *error.
bool LoadBattleField(const std::string& text, std::string* error);
// A grid of the parsed scenario's hexes, with their sight tables and the
// objectives listed; the units and sight are left as they are.
void FillGrid(const scenario::Scenario& s);
// A square of size x size fresh hexes that see the whole grid, every terrain
// factor 1, sight counters cleared.
void MakeOpenGrid(int size);
// A generated field of columns x rows hexes of mixed terrain, each seeing
// the hexes within `sightRange`, with `perSide` units a side and mist.
void MakeLargeField(int columns, int rows, int perSide, int sightRange);
// Sight of both sides from scratch, mutual spotting, the fog list.
void RefreshSight();
// The unit with this id on the map, or null.
Unit* FindUnit(int id);
// Reads a file under the repository root.
std::string ReadRepoText(const std::string& path);
// Empties the unit lists, the hexes and the sight.
void ClearBattleField();

// A plain infantry type of no catalogue: 10 men, size 2, 10 move points.
CatalogueUnit* PlainInfantry();
// A new unit of that type on hex (column, row 0), in its side's on-map list.
Unit* PlacePlainUnit(int side, int column);

}  // namespace vhtest

namespace vhtest {

// A demo program's start: the layer's flags, the start-up loads and the
// battlefield of the repository's `fieldPath`. 0, or the exit status of a
// refused start.
int StartDemo(int argc, char** argv, const char* fieldPath, bool resizable);
// Phase 1 of a battle on the field in place, side 0 to move and watching:
// the map, menu, log and minimap panels open, sight worked out.
void OpenDemoBattle();

}  // namespace vhtest
