// The per-frame driver: input dispatch, the computer, replay and movement
// ticks, the frame's work, and the two effect queues.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>

#include "combat/effect.h"
#include "combat/effect_factory.h"
#include "core/sp.h"

class ScreenMng;
class KeyInputMng;
class SceneMng;

class ProgressMng {
 public:
  static ProgressMng* GetInstance();
  virtual ~ProgressMng();

  // Start-up loads: settings, then the catalogue, units, sounds and magic.
  void Init();

  // The queue takes ownership of a new effect.
  void AddEffect(Effect* effect);
  void AddSharedEffect(const sp<Effect>& effect);
  // Results of shots: applied once no shot is left.
  void AddDeferredEffect(Effect* effect);

  // The frame begins: the computer's time slice counts from here.
  void BeginFrame();
  void DispatchInput();   // main-loop step 4
  void UpdateAI();        // step 5
  void UpdateReplay();    // step 6
  void UpdateMovement();  // step 7
  void Update();          // step 9, after drawing

  // Applies every effect of a queue in order, including those appended
  // during the walk, then empties it.
  static void ApplyQueue(std::list<sp<Effect>>& queue);
  void ApplyDeferredQueue() { ApplyQueue(deferredQueue); }

  // The effect tail of a saved battle: loader jobs.
  void SaveTail();
  void LoadTail();
  // Reads the effect records of a tail past (nothing is queued); false when
  // the file ends early or a count cannot fit.
  bool ReadTailRecords(FILE* file);
  // The same, checking every record against the file being loaded.
  static bool CheckTailRecords(FILE* file, const SaveCheck& check);

  void RequestExit() { exitRequested = 1; }
  bool IsExitRequested() const { return exitRequested != 0; }

  ScreenMng* screen = nullptr;
  KeyInputMng* keyInput = nullptr;
  SceneMng* scenes = nullptr;
  uint8_t exitRequested = 0;
  int64_t frameStart = 0;  // microseconds; 0 before the first frame
  sp<EffectFactory> effectFactory;
  uint8_t tailPending = 0;
  FILE* tailFile = nullptr;
  std::list<sp<Effect>> mainQueue;
  std::list<sp<Effect>> deferredQueue;

 private:
  ProgressMng();
  bool InBattle() const;
};
