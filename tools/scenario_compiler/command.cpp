// The command line of the compiler: read, compile, check, write.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "scenario.h"

namespace scenario {

int RunCompiler(int argc, const char* const* argv) {
  std::string base = ".";
  int first = 1;
  if (argc == 5 && std::string(argv[1]) == "--base") {
    base = argv[2];
    first = 3;
  } else if (argc != 3) {
    std::cerr << "usage: scenario_compiler [--base FOLDER] INPUT.txt OUTPUT.sce\n";
    return 2;
  }
  const char* input = argv[first];
  const char* output = argv[first + 1];
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << input << ": cannot open\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    std::cerr << input << ": cannot read\n";
    return 1;
  }
  std::string error;
  if (!LoadGameTables(base, &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::vector<uint8_t> sce;
  if (!Compile(text.str(), &sce, &error)) {
    std::cerr << input << ": " << error << "\n";
    return 1;
  }
  // Written beside the target and renamed over it: a full disk or a kill
  // leaves the old file as it was, and every failure is an error.
  if (!platform::ReplaceHostFile(output, sce.data(), sce.size(), &error)) {
    std::cerr << output << ": " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace scenario
