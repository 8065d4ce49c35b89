// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <cstdint>
#include <cstdio>

class LoadMng {
 public:
  static LoadMng* GetInstance();
  virtual ~LoadMng();

  // Minimal for the title entry: the loading of a saved game comes with the
  // save files.
  void LoadGame();

  int32_t loadKind = 0;
  FILE* file = nullptr;

 private:
  LoadMng() = default;
};
