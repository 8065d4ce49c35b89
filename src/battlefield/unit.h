// One unit on the battlefield: a body of men or a beast of a catalogue type.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "core/sp.h"

class CatalogueUnit;
class MapChip;
class Magic;
class ReplayUnit;
class Unit;
class UnitAI;

// One spotting threshold this unit has drawn against an enemy this phase.
struct searchmemory {
  Unit* unit = nullptr;
  double threshold = 0.0;
  int unitId = 0;
};

// Rank bits of Unit::commandRank.
constexpr int kRankHQ = 1;
constexpr int kRankCaptain = 2;
constexpr int kRankLeader = 4;

class Unit {
 public:
  Unit();
  virtual ~Unit();

  int id;
  CatalogueUnit* type = nullptr;
  int men = 0;
  int side = 0;
  double drawOffsetX = 0.0;
  double drawOffsetY = 0.0;
  MapChip* hex = nullptr;
  MapChip* moveTarget = nullptr;
  double suppression = 0.0;
  double facing = 0.0;
  MapChip* bombardmentHex = nullptr;
  int picture = 0;
  double searchPoint = 0.0;
  uint8_t attackingFlag = 0;
  uint8_t endFlag = 0;
  int reactFlags = 0xF;
  double reactionDistance = 30.0;
  uint8_t alerted = 0;
  int commandLink = 0;
  Unit* link = nullptr;
  int entrenchment = 0;
  uint8_t alive = 1;
  uint8_t effective = 1;
  uint8_t entrenchmentStarted = 1;
  uint8_t retreated = 0;
  int fireSignature = 0;
  double lossRate = 0.0;
  double pendingLoss = 0.0;
  int setUpCountdown = 2;
  MapChip* routeTarget = nullptr;
  int movePoints = 0;
  int hexesMoved = 0;
  wp<ReplayUnit> replayUnit;
  sp<UnitAI> ai;
  int arrivalTurn = 0;
  uint8_t deployed = 0;
  double savedHexX = -1.0;
  double savedHexY = -1.0;
  double savedBombardmentX = -1.0;
  double savedBombardmentY = -1.0;
  int savedLinkId = 0;
  int commandRank = 0;
  std::list<MapChip*> reachableHexes;
  std::list<sp<searchmemory>> searchMemory;

  // Classifications of the internal type number.
  bool IsBeast() const;
  bool IsFootSoldier() const;
  int GetTargetClass() const;
  bool IsPassenger() const;
  int GetSuppressionLevel() const;
  int GetTypeCode() const;  // the catalogue type's internal type number, -1 without a type
  int GetCategory() const;
};
