// The scenario map of a play-by-e-mail game or a single battle. Minimal for
// now: the name the set-up screens choose; the armies, the definitions and
// the file section come with their own work.
#pragma once

#include <string>

class ScenarioSelection {
 public:
  static ScenarioSelection* GetInstance();
  virtual ~ScenarioSelection();

  std::string scenarioName;  // file name in the scenario folder

 private:
  ScenarioSelection() = default;
};
