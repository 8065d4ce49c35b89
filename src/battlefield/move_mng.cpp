#include "battlefield/move_mng.h"

#include "battlefield/unit.h"

MoveMng* MoveMng::GetInstance() {
  static MoveMng instance;
  return &instance;
}

MoveMng::~MoveMng() = default;

void MoveMng::Step() {}
