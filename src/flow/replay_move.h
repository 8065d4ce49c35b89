// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

class ReplayUnit;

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

 private:
  ReplayMove() = default;
};
