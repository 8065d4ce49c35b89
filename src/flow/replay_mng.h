// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/effect.h"
#include "core/sp.h"
#include "flow/replay_combat.h"

class ReplayMove;
class ReplayUnit;
struct ReplayMapChip;

class ReplayMng {
 public:
  static ReplayMng* GetInstance();
  virtual ~ReplayMng();

  void Step();
  // The replay section of play-by-e-mail files. Save is false on a write
  // error. Load reads the whole section into temporaries and changes nothing
  // unless all of it is valid; the reason goes to `error`.
  bool Save(FILE* file);
  bool Load(FILE* file, std::string* error);
  // Reads a replay section past, changing nothing: every record checked
  // against the unit ids and the map size of the file being loaded.
  static bool CheckSection(FILE* file, const std::set<int32_t>& unitIds, int columns, int rows,
                           std::string* error);
  void PrepareReplay();
  // The replay icon. Minimal until the replay proper: `units` stays empty
  // until then, so the icon refuses before it gets here.
  void StartReplay();
  // Forgets the recorded and replayed phase (the title scene's entry).
  void Reset();
  // The start of the replayed phase: copies of the units and of the hexes.
  // Minimal until the replay proper: nothing is copied yet.
  void SnapshotUnits();
  void SnapshotChips();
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

  // Minimal for the replay window: the hex copies exist from the start and
  // the units' copies are drawn; snapshots and resets come with the replay.
  static constexpr int kChipCount = 10000;  // column x 100 + row
  ReplayMapChip* GetChip(int column, int row) const;
  void DrawUnits(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                 double scrollY, double originX, double originY) const;
  std::vector<sp<ReplayMapChip>> chips;
  std::list<sp<ReplayUnit>> units;

 private:
  ReplayMng();
};
