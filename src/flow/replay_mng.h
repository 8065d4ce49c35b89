// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>

#include "combat/effect.h"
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
  // Minimal for the moves and mines: keeps an event of the phase under the
  // current step key (the replay proper plays them).
  void Record(Effect* effect);
  std::multimap<int, sp<Effect>> recordEvents;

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
