// The rules a scenario file must keep before anything of it is used:
// scenario files are shared between players.
#pragma once

#include <cstdio>
#include <string>

class MapChip;

constexpr int kMaxScenarioTurns = 999;
constexpr int kMaxScenarioUnits = 4000;
constexpr int kMaxNextUnitId = 1000000000;  // later units count on from it

// Reads the map size and the two extents; false unless columns and rows are
// whole numbers from 1 to 100.
bool ReadHexSectionSize(FILE* file, double size[4], std::string* error);
// Reads the record of hex (column, row) into hex; false when it breaks a
// rule or names another place.
bool ReadHexRecord(FILE* file, int column, int row, MapChip* hex, std::string* error);

// Reads a whole scenario file from the current position through its hex
// section and checks every rule; false with the reason when one is broken.
// On success *hexSection (when given) is the file offset of the hex section.
bool CheckScenarioFile(FILE* file, std::string* error, long* hexSection = nullptr);
