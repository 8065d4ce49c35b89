// scenario_compiler [--base FOLDER] INPUT.txt OUTPUT.sce
// FOLDER holds the game's data/ (the current folder by default): the unit
// types are checked against its catalogue as the game checks them.
#include "platform/platform.h"
#include "scenario.h"

int main(int argc, char** argv) {
  const int status = scenario::RunCompiler(argc, argv);
  platform::End();  // the tables' pictures and sounds go with the layer
  return status;
}
