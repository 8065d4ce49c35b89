#include "flow/save_mng.h"

SaveMng* SaveMng::GetInstance() {
  static SaveMng instance;
  return &instance;
}

SaveMng::~SaveMng() = default;
