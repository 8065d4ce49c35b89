// The single owner of all units: twelve lists by side and state, unit ids,
// army creation, reinforcements, the per-phase refresh, command links,
// removal and retreat, lost and total values, and the unit section of the
// battle-state chain.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <string>
#include <unordered_map>

#include "core/sp.h"

class Formation;
class Unit;

class UnitMng {
 public:
  static UnitMng* GetInstance();
  virtual ~UnitMng();

  void Reset();

  void CreateFromFormations();
  void CreatePBEMArmies();
  void ArriveReinforcements();
  void AddToKindLists(const sp<Unit>& unit);
  void FinishDeployment();
  void PreparePhase();
  void UpdateCommandLinks();
  void CheckInterruptFire(Unit* actor);
  void RemoveDestroyedUnit(Unit* unit);
  void RetreatUnit(Unit* unit);
  void CollectVisibleEnemies(const Unit* unit, std::list<Unit*>* out) const;
  sp<Unit> GetSharedUnit(const Unit* unit);
  // The unit with this id in any list; a missing id is fatal and gives none.
  sp<Unit> FindUnitById(int id);

  // Drawing, with the map view's visible block, scroll and origin (as
  // Unit::DrawOnMap); defined in unit_drawing.cpp.
  void DrawUnits(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                 double scrollY, double originX, double originY) const;
  void DrawFacingMarkers(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                         double scrollY, double originX, double originY) const;
  void DrawReplayUnits(int firstColumn, int firstRow, int endColumn, int endRow, double scrollX,
                       double scrollY, double originX, double originY) const;

  double CalcBlueLostValue();
  double CalcRedLostValue();
  int CalcBlueTotalValue();
  int CalcRedTotalValue();

  // Starts the battle-state chain of a save (its writing) or a saved
  // battle (its reading) on the open file: the loader has one job more.
  void StartBattleChain(FILE* chainFile, bool save);
  // Loader jobs of the unit section.
  void SaveStep();
  void LoadScenarioStep();
  void LoadSaveStep();
  void FinishLoadStep();
  // The unit section whole; false (lists untouched) when a record is bad.
  bool WriteSection(FILE* out) const;
  bool ReadScenarioSection(FILE* in, std::string* error);
  bool ReadSaveSection(FILE* in, std::string* error);
  // Reads a unit section into units of its own, changing nothing else.
  static bool CheckSaveSection(FILE* in, std::list<sp<Unit>>* read, std::string* error);
  // The hexes, links and spotted units of read units fit a map of the size
  // and the units read.
  static bool CheckSavedUnitRefs(const std::list<sp<Unit>>& read, int columns, int rows, bool pbem,
                                 std::string* error);
  // Checks the stored links of every unit to be relinked, then resolves them.
  bool RelinkAll(std::string* error);

  bool IsPBEMGame() const;
  std::list<sp<Unit>>& OnMapList(int side) { return side == 1 ? redOnMap : blueOnMap; }
  std::list<sp<Unit>>& DestroyedList(int side) { return side == 1 ? redDestroyed : blueDestroyed; }

  int nextId = 0;
  double blueLost = 0.0;
  double redLost = 0.0;
  int blueTotal = 0;
  int redTotal = 0;
  uint8_t savePending = 0;
  uint8_t postLoadPending = 0;
  FILE* file = nullptr;
  std::list<sp<Unit>> blueOnMap;
  std::list<sp<Unit>> blueHQ;
  std::list<sp<Unit>> blueCaptains;
  std::list<sp<Unit>> blueLeaders;
  std::list<sp<Unit>> blueDestroyed;
  std::list<sp<Unit>> redOnMap;
  std::list<sp<Unit>> redHQ;
  std::list<sp<Unit>> redCaptains;
  std::list<sp<Unit>> redLeaders;
  std::list<sp<Unit>> redDestroyed;
  std::list<sp<Unit>> reinforcements;
  std::list<sp<Unit>> retreatedUnits;
  // The chain's load kind: 1 a scenario map (set by its header reader), else
  // the save kind of the load manager.
  int loadKind = 1;

 private:
  UnitMng();
  void PlaceLoaded(const sp<Unit>& unit, bool fromSave);
  void CreateArmy(const std::map<int, sp<Formation>>& lines, int listSide, int side, double facing);
  void RemoveFromFirstRankList(const sp<Unit>& unit);
  void RefreshSideToMove(Unit* unit, int skill);
  void RefreshOtherSide(Unit* unit, int skill);
  void LinkCaptainsAndLeaders(std::list<sp<Unit>>& hqs, std::list<sp<Unit>>& captains,
                              std::list<sp<Unit>>& leaders, std::list<sp<Unit>>& onMap);
  std::list<sp<Unit>>& HQList(int side) { return side == 1 ? redHQ : blueHQ; }
  std::list<sp<Unit>>& CaptainList(int side) { return side == 1 ? redCaptains : blueCaptains; }
  std::list<sp<Unit>>& LeaderList(int side) { return side == 1 ? redLeaders : blueLeaders; }
  void BuildIdIndex();

  // Id lookup while the stored links are resolved: built once per relink so
  // that relinking stays linear in the number of units.
  std::unordered_map<int, sp<Unit>> idIndex;
  bool indexActive = false;
};
