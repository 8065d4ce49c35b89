#include "ui/window_mng.h"

#include "battlefield/map_chip_mng.h"
#include "ui/window.h"

WindowMng* WindowMng::GetInstance() {
  static WindowMng instance;
  return &instance;
}

WindowMng::WindowMng() : mapChipMng(MapChipMng::GetInstance()) {}

WindowMng::~WindowMng() = default;

void WindowMng::UpdateWindows(double, double) {}
void WindowMng::DrawWindows(double, double) {}
