// scenario_compiler INPUT.txt OUTPUT.sce
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "scenario.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: scenario_compiler INPUT.txt OUTPUT.sce\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<uint8_t> sce;
  std::string error;
  if (!scenario::Compile(text.str(), &sce, &error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(sce.data()), static_cast<std::streamsize>(sce.size()));
  if (!out) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
