// The scenario map of a play-by-e-mail game or a single battle, the first
// player's army, and the unit and weapon definitions that travel in every
// play-by-e-mail file so that both players can be sure they play by the
// same tables.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "core/sp.h"

class CatalogueUnit;
class Formation;
class Magic;

// Longest scenario file name a file may carry.
constexpr int kMaxScenarioNameLength = 259;

class ScenarioSelection {
 public:
  static ScenarioSelection* GetInstance();
  virtual ~ScenarioSelection();

  // The first player's army from the formation screen into the scenario;
  // the formation manager keeps none.
  void TakeFormations();
  // The army back on the formation screen, when its turn file failed.
  void ReturnFormations();

  // The section of play-by-e-mail files (scenario, army, definitions). Save
  // first takes copies of the local tables and is false on a write error.
  // Load reads the whole section into temporaries and changes nothing unless
  // all of it is valid; the reason goes to `error`. Definitions that differ
  // from the local tables are told in a message box and end the program.
  bool Save(FILE* file);
  bool Load(FILE* file, std::string* error);
  // Reads a section past, changing nothing.
  static bool CheckSection(FILE* file, std::string* error);

  // The definitions against the local tables, in key order; names and other
  // text columns are not compared.
  bool MatchesUnitDefinitions() const;
  bool MatchesMagicDefinitions() const;

  std::string scenarioName;                          // file name in the scenario folder
  std::map<int, sp<Formation>> armyList;             // side 0's army, by catalogue id
  std::map<int, sp<CatalogueUnit>> unitDefinitions;  // by catalogue id
  std::map<int, sp<Magic>> magicDefinitions;         // by weapon id

 private:
  ScenarioSelection() = default;
  struct Section;
  static bool ReadSection(FILE* file, Section* section, std::string* error);
};

// Equal in every rule column of the catalogue (weapons by id).
bool IsSameUnitDefinition(const CatalogueUnit& a, const CatalogueUnit& b);
// Equal id, damage, penetration, shots, range and accuracy.
bool IsSameMagicDefinition(const Magic& a, const Magic& b);
