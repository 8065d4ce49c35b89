// The pictures of combat drawn over the map: shots in flight, bombardment
// shells and the result pictures where they land.
#pragma once

#include "ui/object.h"

class MapChip;

// Pixels a shot moves per update at the shot speeds 0 (fast) to 2 (slow),
// and a shell at any speed.
constexpr double kShotSteps[3] = {12.5, 10.0, 7.5};
constexpr double kShellStep = 6.25;
// A shot this close to its target becomes the one that moves alone.
constexpr double kCurrentShotDistance = 250.0;

// What a shot flies at: the target hex's map position, and the hex itself
// for the view to follow.
struct ShotTarget {
  double x = 0;
  double y = 0;
  Observed<MapChip> hex;
};

// The map position of a hex's element (its centre in map pixels).
double HexElementX(const MapChip* hex);
double HexElementY(const MapChip* hex);

// A live aimed shot. `value` is its sound, `flag` its arrived flag, `rate`
// its drawing scale; `combatEffect` resolves it when it lands.
class CombatGraphObject : public Object {
 public:
  CombatGraphObject();
  ~CombatGraphObject() override;
  CombatGraphObject(const CombatGraphObject&) = delete;
  CombatGraphObject& operator=(const CombatGraphObject&) = delete;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void Update() override;
  // Aims at the hex from (startX, startY) along `heading`; the flight
  // distance is measured now.
  void Aim(double startX, double startY, double heading, MapChip* hex);
  double DistanceToTarget() const;

  double heading = 0;
  double flightDistance = 0;
  ShotTarget aim;

 private:
  // A shot keeps its heading and scale for the whole flight: its turned
  // picture is made once, at its first drawing, and then only copied.
  struct Turned {
    int image = -1;
    int picture = 0;
    double scale = 0;
    double heading = 0;
    int offsetX = 0;
    int offsetY = 0;
  };
  Turned turned_;
};

// A live bombardment shell: falls at a fixed pace whatever else flies.
class BombardmentGraphObject : public CombatGraphObject {
 public:
  void Update() override;
};

// A result picture at a landing point. `value` counts its frames; it ends
// after the combat-result time. Shown by live shots and by the replay.
class CombatResultGraphObject : public Object {
 public:
  CombatResultGraphObject(int picture, double x, double y);
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void Update() override;
};

// The step of the shot-speed setting; an unknown setting gives `distance`,
// which reaches the target in one step.
double ShotStep(int shotSpeed, double distance);
