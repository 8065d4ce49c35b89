// Fields and units for the sight, spotting, loss and movement tests: a map
// compiled from scenario text straight into the grid, and units held by the
// unit manager with catalogue types of their own.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "battlefield/catalogue_unit.h"
#include "battlefield/los_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "platform/platform.h"
#include "scenario.h"
#include "support/battle_field.h"
#include "support/battle_reset.h"

namespace sight_test {

// Parses and computes the text's sight tables, then fills the grid with it
// (the units and sight of the old map go first).
inline void LoadField(const std::string& text) {
  vhtest::ResetBattle();
  scenario::Scenario s;
  std::string error;
  ASSERT_TRUE(scenario::Parse(text, &s, &error)) << error;
  scenario::ComputeVisibility(&s);
  vhtest::FillGrid(s);
}

// An open field of grass: every hex sees every hex within `range`.
inline std::string OpenField(int columns, int rows, int range, int visibility = 3) {
  std::string text = "visibility " + std::to_string(visibility) + "\nsize " +
                     std::to_string(columns) + " " + std::to_string(rows) + "\nsight_range " +
                     std::to_string(range) + "\nterrain\n";
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) text += "g ";
    text += "\n";
  }
  return text + "end\n";
}

inline MapChip* Hex(int x, int y) {
  return MapChipMng::GetInstance()->GetChip(x, y).Get();
}

// Catalogue types outlive the units that point at them.
inline CatalogueUnit* NewType(int typeCode, int moveType = 0, int movePoints = 10, int men = 10,
                              int size = 2, int features = 0, int capacity = 0) {
  static std::deque<std::unique_ptr<CatalogueUnit>> types;
  auto type = std::make_unique<CatalogueUnit>();
  type->type = typeCode;
  type->moveType = moveType;
  type->movePoints = movePoints;
  type->men = men;
  type->size = size;
  type->features = static_cast<uint8_t>(features);
  type->transportCapacity = capacity;
  types.push_back(std::move(type));
  return types.back().get();
}

// A unit of the side on the hex, in the manager's on-map list.
inline Unit* AddUnit(CatalogueUnit* type, int side, MapChip* hex) {
  sp<Unit> unit(new Unit);
  unit->type = type;
  unit->side = side;
  unit->men = type->men;
  unit->movePoints = type->movePoints;
  if (hex != nullptr) unit->PlaceOnHex(hex);
  UnitMng::GetInstance()->OnMapList(side).push_back(unit);
  return unit.Get();
}

// Puts `passenger` into `transport` as the transport orders would.
inline void Board(Unit* transport, Unit* passenger) {
  transport->link = passenger;
  passenger->link = transport;
  if (passenger->hex != nullptr) passenger->hex->units.remove(passenger);
  passenger->hex = transport->hex;
}

// A fresh battle: no units, no effects, nothing scripted, side 0 watching.
inline void FreshBattle() {
  UnitMng::GetInstance()->Reset();
  LOSMng::GetInstance()->Clear();
  ProgressMng* progress = ProgressMng::GetInstance();
  progress->mainQueue.clear();
  progress->deferredQueue.clear();
  ReplayMng::GetInstance()->recordEvents.clear();
  ReplayMng::GetInstance()->sequenceKey = 0;
  platform::ClearScriptedRand();
  PlayerMng::GetInstance()->side = 0;
  OperationMng* operation = OperationMng::GetInstance();
  operation->deploying = 0;
  operation->visibility = 3;
}

// Counters by the plain rule: every unit's table, hex by hex.
inline void PlainCounts(int out[2][kSightHexes]) {
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < kSightHexes; ++i) out[s][i] = 0;
  }
  MapChipMng* map = MapChipMng::GetInstance();
  UnitMng* units = UnitMng::GetInstance();
  for (int side = 0; side < 2; ++side) {
    for (const sp<Unit>& unit : units->OnMapList(side)) {
      if (unit->IsPassenger() || unit->hex == nullptr) continue;
      for (int x = 0; x < map->ColumnCount(); ++x) {
        for (int y = 0; y < map->RowCount(); ++y) {
          if (unit->hex->IsHexVisible(x, y)) ++out[side][HexIndex(x, y)];
        }
      }
    }
  }
}

}  // namespace sight_test
