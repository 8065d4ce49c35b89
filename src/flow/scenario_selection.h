// The scenario map of a play-by-e-mail game or a single battle. Minimal for
// now: the name the set-up screens choose; the armies, the definitions and
// the file section come with their own work.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "core/sp.h"

class Formation;

class ScenarioSelection {
 public:
  static ScenarioSelection* GetInstance();
  virtual ~ScenarioSelection();

  // The first player's army from the formation screen into the scenario.
  void TakeFormations();

  // The section of play-by-e-mail files (scenario, army, definitions). Save
  // is false on a write error. Load reads the whole section into temporaries
  // and changes nothing unless all of it is valid; the reason goes to `error`.
  bool Save(FILE* file);
  bool Load(FILE* file, std::string* error);
  // Reads a section past, changing nothing.
  static bool CheckSection(FILE* file, std::string* error);

  std::string scenarioName;  // file name in the scenario folder
  // Minimal for the army creation: the first player's army (side 0).
  std::map<int, sp<Formation>> armyList;  // by catalogue id

 private:
  ScenarioSelection() = default;
};
