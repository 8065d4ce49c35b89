#include "flow/load_mng.h"

LoadMng* LoadMng::GetInstance() {
  static LoadMng instance;
  return &instance;
}

LoadMng::~LoadMng() = default;

// Minimal: the save files bring the loading.
void LoadMng::LoadGame() {}
