#include "flow/scenario_selection.h"

#include "flow/formation_mng.h"

ScenarioSelection* ScenarioSelection::GetInstance() {
  static ScenarioSelection instance;
  return &instance;
}

ScenarioSelection::~ScenarioSelection() = default;

void ScenarioSelection::TakeFormations() {
  armyList = FormationMng::GetInstance()->formations;
}

bool ScenarioSelection::Save(FILE*) { return true; }
bool ScenarioSelection::Load(FILE*, std::string*) { return true; }
bool ScenarioSelection::CheckSection(FILE*, std::string*) { return true; }
