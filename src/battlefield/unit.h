// One unit on the battlefield: a body of men or a beast of a catalogue type.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "core/sp.h"

struct AttackingUnit;
class CatalogueUnit;
class HexWindow;
class MapChip;
class Magic;
class ReplayUnit;
class Unit;
class UnitAI;

// One spotting threshold this unit has drawn against an enemy this phase.
struct searchmemory {
  Unit* unit = nullptr;  // plain: all units die together, on UnitMng::Reset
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
  // Plain hexes: a new operation or a save resets the units before its map
  // replaces the grid; a loaded unit is placed after the hexes are in.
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
  Unit* link = nullptr;  // plain: partners share UnitMng's lists and its reset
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
  // A save record may name a unit of id 0 as its link: its presence flag is
  // kept beside the id so that such a link is not lost.
  bool savedLinkPresent = false;

  // Classifications of the internal type number.
  bool IsBeast() const;
  bool IsFootSoldier() const;
  int GetTargetClass() const;
  bool IsPassenger() const;
  int GetSuppressionLevel() const;
  int GetTypeCode() const;  // the catalogue type's internal type number, -1 without a type
  int GetCategory() const;

  // Names and texts as the local player sees them.
  std::string GetName() const;
  std::string GetDisplayName() const;
  const char* GetConditionText() const;
  const char* GetMoveSpeedText() const;
  std::string GetPrimaryMagicName() const;
  std::string GetSecondaryMagicName() const;
  bool IsIdentified() const;
  int SelectUnitImage() const;
  int GetMapImage() const;
  // As GetMapImage with the end flag and spot level the replay shows.
  int GetMapImageAs(uint8_t shownEndFlag, double shownSpotLevel) const;

  // Values.
  int GetExperience() const;
  int GetMoveBonus() const;
  double GetMovePointRatio() const;
  double GetFireEfficiency() const;
  double GetEntrenchmentFactor() const;
  int GetMaxRange() const;
  sp<UnitAI> GetUnitAI() const { return ai; }
  wp<ReplayUnit> GetReplayUnit() const { return replayUnit; }
  Unit* GetNextUnit() const;

  // State changes.
  void SetEndFlag(uint8_t value);
  // Finishes the unit for the phase (a mine laid or lifted, and the like);
  // the map view lets go of it.
  void EndAction();
  void SetAlerted() { alerted = 1; }
  void SetDrawOffset(double x, double y);
  void SetHex(MapChip* newHex);
  void PlaceOnHex(MapChip* newHex);
  void OnHexEntered();
  void ClearMoveRange();
  void UpdateEntrenchment();
  void CountDownSetUp();
  // Spotting (unit_spotting.cpp): this unit observes `target` along a line
  // whose mist gives `lineFactor`.
  void Spot(double lineFactor, Unit* target);
  // False when no line between the two could make Spot do anything (the
  // target is fully identified, or even a clear line scores below 0): the
  // sight passes then trace no line for it.
  bool MaySpot(const Unit* target) const;
  double GetMoveExposure() const;
  double GetObserverMoveFactor() const;
  void DecaySearchPoint();
  // Losses, suppression and mines (unit_losses.cpp).
  void DealLoss(double amount);
  void AddLoss(double amount);
  void DealSuppression(double amount, int* resultCode);
  void AddSuppression(double amount);
  void HitMine();
  void PlaceMine();
  void RemoveMine();

  // Tests of movement and reaction.
  bool CanMove() const;
  bool IsReactionTarget(const Unit* target) const;
  bool IsInCommandRange(const Unit* other) const;
  // Fire, reaction, scatter and transport (unit_actions.cpp).
  bool CanAttack(const Unit* target) const;
  Magic* SelectMagic(const Unit* target) const;
  void TryInterruptFire(Unit* actor);
  void ChooseCounterTarget(std::list<sp<AttackingUnit>>& candidates);
  double GetSpotRandomFactor(double value, const Unit* target) const;
  MapChip* ScatterTarget(const Magic* weapon, MapChip* target, int distance) const;
  void LoadPassenger(Unit* passenger);
  // A destroyed transport puts its passenger down without drawing fire.
  void UnloadPassenger(bool drawFire = true);
  void OpenUnitDataWindow() const;

  // Drawing (unit_drawing.cpp). The visible block is the map view's first
  // column and row and its end column and row (exclusive); the origin is
  // the window's position.
  void DrawOnMap(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                 double scrollY, double originX, double originY) const;
  void DrawImage(double scrollX, double scrollY, double originX, double originY) const;
  void DrawIcon(int x, int y) const;
  void DrawFacingMarker(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                        double scrollY, double originX, double originY) const;
  // The replay's copy drawn with this unit's picture, medals and markers:
  // the figure centred at the screen point (x, y), and the facing marker
  // about the map point (mapX, mapY).
  void DrawReplayFigure(double x, double y, int image) const;
  void DrawFacingMarkerAt(double mapX, double mapY, double shownFacing, double shownSpotLevel,
                          double scrollX, double scrollY, double originX, double originY) const;

  // The move range (the view's list may be null) and the computer's route
  // costs towards a goal; defined in unit_move_range.cpp.
  void CalcMoveRange(HexWindow* view);
  void CalcRouteCosts(MapChip* goal);

  // File records. A record that breaks a rule fails with the reason; the
  // unit is then to be dropped by the caller.
  bool LoadFromScenario(FILE* file, std::string* error);
  bool Save(FILE* file) const;
  bool Load(FILE* file, std::string* error);
  void Relink();
  // Record checks that need no other unit; Relink does the links.
  bool CheckRecord(std::string* error) const;
};
