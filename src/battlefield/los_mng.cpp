#include "battlefield/los_mng.h"

LOSMng* LOSMng::GetInstance() {
  static LOSMng instance;
  return &instance;
}

LOSMng::~LOSMng() = default;

void LOSMng::Clear() {
  for (auto& side : sightCounts) {
    for (int& count : side) count = 0;
  }
}
