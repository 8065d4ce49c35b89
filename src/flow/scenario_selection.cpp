#include "flow/scenario_selection.h"

ScenarioSelection* ScenarioSelection::GetInstance() {
  static ScenarioSelection instance;
  return &instance;
}

ScenarioSelection::~ScenarioSelection() = default;
