// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/sp.h"
#include "flow/replay_combat.h"

class ReplayMove;

class ReplayMng {
 public:
  static ReplayMng* GetInstance();
  virtual ~ReplayMng();

  void Step();
  void Save(FILE* file);
  void Load(FILE* file);
  void PrepareReplay();

  uint8_t active = 0;
  int sequenceKey = 0;
  int playKey = 0;
  int frameCounter = 0;
  uint8_t paused = 0;
  double scrollX = 0;  // the replay view's own copy of the map scroll
  double scrollY = 0;
  ReplayMove* move = nullptr;
  sp<ReplayCombat> combat;

 private:
  ReplayMng();
};
