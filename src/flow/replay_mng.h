// The replay of the other side's phase: every event of a phase is recorded
// under a step key; at the next phase start the record becomes the play
// list and the units and hexes are snapshot per side; a replay shows the
// snapshot of the other side's phase start and plays the steps in order.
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

class Object;
class ReplayMove;
class ReplayUnit;
struct ReplayMapChip;

class ReplayMng {
 public:
  static ReplayMng* GetInstance();
  virtual ~ReplayMng();

  // Forgets the recorded and replayed phase (the title scene's entry).
  void Reset();
  // Keeps an event of the phase under the current step key.
  void Record(Effect* effect);
  // The phase just ended becomes the play list; the units and hexes are
  // snapshot for the side now to move.
  void PrepareReplay();
  // The start of the replayed phase: copies of the units and of the hexes,
  // kept for the side to move.
  void SnapshotUnits();
  void SnapshotChips();
  // The replay icon.
  void StartReplay();
  // The shown state from the snapshot of the other side's phase start.
  void ApplyViewSnapshot();
  // Plays the next step once the last one is over.
  void Step();
  // Ends a running replay (the last step, or the replay window): nothing of
  // it is left on the map, and the battle screen is as it was.
  void EndReplay();
  // The snapshot copy the view shows: the side that is not to move.
  static int ViewCopy();

  // The replay section of play-by-e-mail files. Save is false on a write
  // error. Load reads the whole section into temporaries and changes nothing
  // unless all of it is valid; the reason goes to `error`.
  bool Save(FILE* file);
  bool Load(FILE* file, std::string* error);
  // Reads a replay section past, changing nothing: every record checked
  // against the unit ids and the map size of the file being loaded.
  static bool CheckSection(FILE* file, const std::set<int32_t>& unitIds, int columns, int rows,
                           std::string* error);

  ReplayMapChip* GetChip(int column, int row) const;
  void DrawUnits(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                 double scrollY, double originX, double originY) const;

  uint8_t active = 0;
  int sequenceKey = 0;
  int playKey = 0;
  int frameCounter = 0;
  uint8_t paused = 0;
  ReplayMove* move = nullptr;
  sp<ReplayCombat> combat;
  double scrollX = 0;  // the replay view's own copy of the map scroll
  double scrollY = 0;
  static constexpr int kChipCount = 10000;  // column x 100 + row
  std::vector<sp<ReplayMapChip>> chips;
  std::list<sp<ReplayUnit>> units;
  std::multimap<int, sp<Effect>> playEvents;
  std::multimap<int, sp<Effect>> recordEvents;

 private:
  ReplayMng();
  void ClearShown();
  // The battle screen as the replay found it: the scroll and the log.
  double resumeScrollX = 0;
  double resumeScrollY = 0;
  std::list<sp<Object>> resumeLogLines;
  std::vector<uint8_t> resumeLogMarks;  // the new-line marks, line by line
};
