// The one unit that moves, hex by hex along its route: its picture slides
// towards the next hex each frame, and on arriving it pays the move points
// and meets mines, objectives, sight and spotting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/observed.h"
#include "core/sp.h"

class MapChip;
class Unit;

class MoveMng {
 public:
  static MoveMng* GetInstance();
  virtual ~MoveMng();

  // Starts a move of the unit to its move target along the predecessor
  // marks of its last search.
  void BeginMove(Unit* unit);
  // The route from the search marks: false (and no route) when the target
  // was never reached or the marks do not lead back to the origin.
  bool BuildRoute(MapChip* from, MapChip* target);
  // One frame of the move in progress.
  void Step();
  void ArriveHex(MapChip* from, MapChip* to);
  void EndMove();
  // The unit being moved, drawn where it stands when the viewing side sees
  // its hex (the map view calls it).
  void DrawMovingUnit(double scrollX, double scrollY, double originX, double originY) const;
  bool IsMoving() const { return static_cast<bool>(movingUnit); }
  sp<Unit> GetMovingUnit() const { return movingUnit; }
  // Frames a step takes for this unit.
  int FramesPerStep(const Unit* unit) const;
  // The next hex to enter, or none at the end of the route.
  MapChip* NextHex() const { return routePosition < route.size() ? route[routePosition] : nullptr; }

  sp<Unit> movingUnit;
  std::vector<Observed<MapChip>> route;  // a load may replace the map mid-move
  size_t routePosition = 0;
  int frameCounter = 0;
  uint8_t stopFlag = 0;  // the move ends at the next hex

 private:
  MoveMng() = default;
  bool MoveGoesOn(Unit* unit, MapChip* at) const;
};

// The unit-speed option: frames of a visible step.
int GetUnitSpeed();
