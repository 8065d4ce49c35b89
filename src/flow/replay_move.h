// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

#include <vector>

class ReplayUnit;
struct ReplayMapChip;

class ReplayMove {
 public:
  static ReplayMove* GetInstance();
  virtual ~ReplayMove();

  void Step();
  // Minimal: the replayed move is drawn with the replay's own work.
  void Draw(double scrollX, double scrollY, double originX, double originY) const;
  bool IsRunning() const { return unit != nullptr; }

  ReplayUnit* unit = nullptr;
  int frame = 0;
  // The hexes of the replayed step, set by the move record; `next` is the
  // position of the hex being entered.
  std::vector<ReplayMapChip*> route;
  int next = 0;

 private:
  ReplayMove() = default;
};
