// A battle to watch: the river valley of map_view_demo.txt with the armies
// moved into reach of each other. Blue books fire at every red unit it can
// hit and a direct attack, executes it (red answers with return fire), then
// a mage bombards a red hex; shots fly, shells fall, result pictures show
// and the log fills. Run from the repository root:
//   combat_demo --headless --capture /tmp/combat%d.png --capture-at 30,75,130,260 --frames 420
#include <cstdio>
#include <string>
#include <vector>

#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat.h"
#include "combat/combat_graph_objects.h"
#include "combat/combat_mng.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "support/battle_field.h"
#include "ui/battle_windows.h"
#include "ui/hex_window.h"
#include "ui/window_mng.h"

namespace {

constexpr int kExecuteFrame = 20;

// The red army steps west to meet the blue one across the ford.
void CloseTheGap() {
  UnitMng* units = UnitMng::GetInstance();
  MapChipMng* map = MapChipMng::GetInstance();
  for (const sp<Unit>& unit : units->OnMapList(1)) {
    const int column = static_cast<int>(unit->hex->column) - 8;
    MapChip* hex = map->GetChip(column, static_cast<int>(unit->hex->row)).Get();
    if (hex != nullptr) unit->PlaceOnHex(hex);
  }
}

void StartBattle() {
  GameSettingMng::GetInstance()->shotSpeed = 0;
  GameSettingMng::GetInstance()->resultFrames = 20;
  CloseTheGap();
  vhtest::OpenDemoBattle();
  vhtest::FindUnit(9)->hex->CenterMapView();
}

bool IsArtillery(const Unit* unit) {
  return unit->type != nullptr && (unit->type->typeFlags & kArtilleryFlag) != 0;
}

// Every blue unit fires at the first red unit it can hit; one without a
// target fires at the hex in front of it.
void BookAndExecute() {
  CombatMng* combats = CombatMng::GetInstance();
  UnitMng* units = UnitMng::GetInstance();
  bool pointFire = false;
  for (const sp<Unit>& unit : units->OnMapList(0)) {
    if (IsArtillery(unit.Get())) continue;
    Unit* target = nullptr;
    for (const sp<Unit>& enemy : units->OnMapList(1)) {
      if (unit->CanAttack(enemy.Get())) {
        target = enemy.Get();
        break;
      }
    }
    if (target != nullptr) {
      combats->BookActiveCombat(unit.Get(), target);
      std::printf("book: unit %d fires at unit %d\n", unit->id, target->id);
    } else if (!pointFire) {
      MapChip* hex =
          MapChipMng::GetInstance()
              ->GetChip(static_cast<int>(unit->hex->column) + 3, static_cast<int>(unit->hex->row))
              .Get();
      if (hex == nullptr) continue;
      combats->BookDirectAttackCombat(unit.Get(), hex);
      unit->attackingFlag = 1;
      pointFire = true;
      std::printf("book: unit %d fires at hex (%d,%d)\n", unit->id, static_cast<int>(hex->column),
                  static_cast<int>(hex->row));
    }
  }
  combats->ExecuteBookedCombats();
  std::printf("executed: %zu shots in the air\n", combats->graphObjects.size());
}

void Bombard() {
  UnitMng* units = UnitMng::GetInstance();
  for (const sp<Unit>& unit : units->OnMapList(0)) {
    if (!IsArtillery(unit.Get()) || unit->alive == 0) continue;
    for (const sp<Unit>& enemy : units->OnMapList(1)) {
      if (enemy->alive == 0) continue;
      CombatMng::GetInstance()->BookBombardmentCombat(unit.Get(), enemy->hex);
      enemy->hex->CenterMapView();  // shells do not move the view: watch where they fall
      std::printf("bombard: unit %d at (%d,%d)\n", unit->id, static_cast<int>(enemy->hex->column),
                  static_cast<int>(enemy->hex->row));
      return;
    }
  }
}

void ReportResults() {
  static const char* kResults[] = {"miss", "hit", "not pierced", "destroyed"};
  for (const auto& [key, record] : ReplayMng::GetInstance()->recordEvents) {
    if (record->typeId < 24 || record->typeId > 27) continue;
    const Unit* attacker = record->secondUnit;
    for (const sp<CombatResultSet>& set : record->resultSets) {
      const int result = set->picture == 135 ? 0 : set->picture - 49;
      std::printf("result: unit %d, %s at (%d,%d), %zu destroyed\n",
                  attacker != nullptr ? attacker->id : 0,
                  kResults[result >= 0 && result < 4 ? result : 0], static_cast<int>(set->x),
                  static_cast<int>(set->y), set->destroyedUnits.size());
    }
  }
  if (auto* log = dynamic_cast<LogWindow*>(WindowMng::GetInstance()->logWindow)) {
    std::printf("log: %zu lines\n", log->lines.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (int refused = vhtest::StartDemo(argc, argv, "tests/programs/map_view_demo.txt", false)) {
    return refused;
  }
  StartBattle();
  ProgressMng* progress = ProgressMng::GetInstance();
  ScreenMng* screen = ScreenMng::GetInstance();
  CombatMng* combats = CombatMng::GetInstance();
  bool bombarded = false;
  while (platform::ProcessMessages()) {
    platform::ClearScreen();
    LoadingMng::GetInstance()->Update();
    UpdateInput();
    screen->WatchWindowSize();
    progress->DispatchInput();
    progress->UpdateMovement();
    screen->Draw();
    const int64_t frame = platform::FrameCount();
    if (frame == kExecuteFrame) BookAndExecute();
    // The bombardment once the last shot and picture of the volley are gone.
    if (frame > kExecuteFrame && !bombarded && !combats->HasShotObjects()) {
      Bombard();
      bombarded = true;
      std::printf("frame %lld: bombardment\n", static_cast<long long>(frame));
    }
    // The frame's work as in a battle: combats only when the queue is empty.
    if (progress->mainQueue.empty()) combats->Update();
    ProgressMng::ApplyQueue(progress->mainQueue);
    if (frame % 20 == 0 && combats->HasShotObjects()) {
      std::printf("frame %lld: %zu shots and pictures on the map\n", static_cast<long long>(frame),
                  combats->graphObjects.size());
    }
    platform::Flip();
  }
  ReportResults();
  ShutDown();
  return 0;
}
