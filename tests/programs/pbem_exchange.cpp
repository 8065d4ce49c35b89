// One player's part of a play-by-e-mail game handed over by turn files; the
// driver tests/programs/pbem_exchange.sh runs the parts one after the other,
// each in a process of its own, in a base folder of its own.
// VH_PBEM_ROLE names the part:
//   setup   side 0: title, set-up (the script's dialog answer names the
//           scenario), the password, the start: a kind-7 turn file;
//   deploy  side 1: loads it (the script's dialog answer), starts the battle,
//           the password, deploys toward the middle, finishes: kind 8;
//   play    either side: loads a kind-8 file, the password, watches the
//           replay first with VH_PBEM_WATCH, deploys if still deploying,
//           moves the unit that can come nearest the enemy, fires if it
//           can, ends the phase: the next kind-8 file;
//   watch   loads, the password, watches the replay and stops.
// With VH_PBEM_WRONG the other side's password is typed first: the window
// must stay. The state digest is written right after a load (before the
// password) to VH_PBEM_DIGEST_IN and, in deploy and play, as the battle goes
// into the turn file to VH_PBEM_DIGEST_OUT; the driver compares them.
// VH_PBEM_CAPTURE is a PNG path with %s, made "move" and "shot" during the
// replay.
//   VH_PBEM_ROLE=setup pbem_exchange --headless --frames 4000 --script setup.script
// Exit 0 when the part did all it must, 1 otherwise (the reason on stderr).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/objective_hex.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "combat/replay_graph_objects.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "flow/load_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "flow/replay_move.h"
#include "flow/replay_unit.h"
#include "flow/save_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "media/key_input_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "support/battle_digest.h"
#include "support/game_run.h"
#include "ui/hex_window.h"
#include "ui/icon_objects.h"
#include "ui/map_chip_object.h"
#include "ui/map_orders.h"
#include "ui/object.h"
#include "ui/option_objects.h"
#include "ui/password_window.h"
#include "ui/screen_windows.h"
#include "ui/text_objects.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {

constexpr int kPause = 20;  // frames between the player's actions
constexpr const char* kPasswordA = "kagiA42";
constexpr const char* kPasswordB = "kagiB77";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

int SceneId() {
  return SceneMng::GetInstance()->CurrentSceneId();
}

bool Busy() {
  return IsLoadPending() || LoadMng::GetInstance()->file != nullptr ||
         SaveMng::GetInstance()->saving != 0 ||
         SceneMng::GetInstance()->nextScene != SceneMng::GetInstance()->currentScene.Get();
}

// Types into the password entry and ends it, as Enter does; a closed entry
// is opened first, as a click on the box does.
bool TypePassword(const char* password) {
  KeyInputMng* keys = KeyInputMng::GetInstance();
  Window* window = WindowMng::GetInstance()->inputPasswordWindow;
  if (keys->owner.Get() == nullptr && window != nullptr) {
    for (const sp<Object>& child : window->children) {
      if (dynamic_cast<InputPasswordObject*>(child.Get()) != nullptr)
        child->OnLeftClick(window->x, window->y);
    }
  }
  Object* entry = keys->owner.Get();
  if (entry == nullptr) return false;
  platform::SetTextInputString(keys->handle, password);
  entry->OnInputFinished();
  return true;
}

void WriteDigest(const char* variable, const std::string& digest) {
  vhtest::WriteDigestFile(Env(variable), digest);
}

class Player {
 public:
  explicit Player(std::string role) : role_(std::move(role)) {}

  bool Act(int frame) {
    if (frame < next_ || Busy()) return false;
    next_ = frame + kPause;
    WindowMng* windows = WindowMng::GetInstance();
    if (windows->messageWindow != nullptr) {
      windows->messageWindow->OnLeftClick(nullptr, 0, 0);
      return false;
    }
    if (windows->inputPasswordWindow != nullptr) return Password();
    if (SceneId() != lastScene_) {
      lastScene_ = SceneId();
      std::printf("frame %d: scene %d, step %d\n", frame, lastScene_,
                  GameSettingMng::GetInstance()->currentStep);
    }
    if (SceneId() != kTitleSceneId) left_ = true;
    switch (SceneId()) {
      case kTitleSceneId:
        return Title();
      case kFormationSceneId:
        if (windows->formationWindow != nullptr) ProgressBattleSceneObject().OnLeftClick(0, 0);
        return false;
      case kTacticsSceneId:
        return Battle(frame);
      default:
        if (windows->pbemSettingWindow != nullptr) SetUp();
        return false;
    }
  }

  std::string failure;
  bool done = false;
  int moveFrame = -1;
  int shotFrame = -1;

 private:
  bool First() const { return role_ == "setup"; }
  static int Side() { return PlayerMng::GetInstance()->side; }

  bool Title() {
    if (started_) {  // back from the hand-over, or a load that failed
      if (left_) done = true;
      if (!left_) failure = "the title stayed: nothing was loaded or started";
      return true;
    }
    started_ = true;
    if (First()) {
      StartPBEMBattleObject().OnLeftClick(0, 0);
    } else {
      LoadGameObject().OnLeftClick(0, 0);
    }
    return false;
  }

  void SetUp() {
    auto* setting = dynamic_cast<PBEMSettingWindow*>(WindowMng::GetInstance()->pbemSettingWindow);
    if (setting == nullptr) return;
    if (setting->scenarioName.empty()) {
      SelectLoadScenarioObject().OnLeftClick(0, 0);  // the script answers the dialog
      if (setting->scenarioName.empty()) failure = "the scenario dialog chose nothing";
      return;
    }
    StartPBEMbattleObject().OnLeftClick(0, 0);
  }

  bool Password() {
    if (!digested_ && !Env("VH_PBEM_DIGEST_IN").empty()) {
      WriteDigest("VH_PBEM_DIGEST_IN", vhtest::BattleDigest());
      digested_ = true;
    }
    if (wrong_ && !wrongTyped_) {
      wrongTyped_ = TypePassword(Side() == 0 ? kPasswordB : kPasswordA);  // the other player's
      return false;
    }
    if (wrongTyped_ && !stayed_) {
      stayed_ = true;  // still up a moment after the wrong entry
      std::printf("a wrong password keeps the password window\n");
    }
    TypePassword(Side() == 0 ? kPasswordA : kPasswordB);
    return false;
  }

  bool Battle(int frame) {
    OperationMng* operation = OperationMng::GetInstance();
    if (wrong_ && !stayed_) {
      failure = "a wrong password closed the password window";
      return true;
    }
    if (watch_ && !watched_) {
      if (!Watch(frame)) return false;
      return !failure.empty() || role_ == "watch";  // else play on from the next action
    }
    if (MoveMng::GetInstance()->IsMoving() || !CombatMng::GetInstance()->bookedCombats.empty()) {
      if (!CombatMng::GetInstance()->bookedCombats.empty() && booked_ && !executed_) {
        StartCombatIconObject().OnLeftClick(0, 0);
        executed_ = true;
      }
      return false;
    }
    if (operation->deploying != 0) {
      if (!deployed_) {
        deployed_ = true;
        DeployForward();
        return false;
      }
      FinishDeployIconObject().OnLeftClick(0, 0);
      return false;
    }
    if (!moved_) {
      moved_ = true;
      if (!MoveOne()) failure = "found no unit to move";
      return !failure.empty();
    }
    if (!booked_) {
      booked_ = true;
      BookFire();
      if (!CombatMng::GetInstance()->bookedCombats.empty()) return false;
    }
    if (!ended_) {
      ended_ = true;
      TurnEndIconObject().OnLeftClick(0, 0);
    }
    return false;
  }

  HexWindow* View() const { return dynamic_cast<HexWindow*>(WindowMng::GetInstance()->hexWindow); }

  // Every unit of the local side to its own empty hex nearest the middle of
  // the map, where the two sides can meet.
  void DeployForward() {
    HexWindow* view = View();
    const MapChipMng* map = MapChipMng::GetInstance();
    const double midColumn = map->ColumnCount() / 2.0, midRow = map->RowCount() / 2.0;
    const int side = PlayerMng::GetInstance()->side;
    for (const sp<Unit>& u : UnitMng::GetInstance()->OnMapList(side)) {
      if (u->hex == nullptr || u->deployed != 0) continue;
      MapChip* best = nullptr;
      double bestDistance = 1e9;
      for (const sp<MapChip>& hex : map->grid) {
        if (hex == nullptr || hex->owner != side || !hex->units.empty()) continue;
        const double d = std::hypot(hex->column - midColumn, hex->row - midRow);
        if (d < bestDistance) {
          bestDistance = d;
          best = hex.Get();
        }
      }
      if (best == nullptr) continue;
      u->hex->GetMapChipObject()->OnMapSelect(view);
      if (SelectedUnit() != u.Get()) continue;
      best->GetMapChipObject()->OnMapCommand(0, 0, view);
      std::printf("side %d deploys unit %d on %d,%d\n", side, u->id, static_cast<int>(best->column),
                  static_cast<int>(best->row));
    }
  }

  // The distance from `hex` to the nearest enemy unit.
  static double ToEnemy(const MapChip* hex) {
    double nearest = 1e9;
    for (const sp<Unit>& enemy : UnitMng::GetInstance()->OnMapList(1 - Side())) {
      if (enemy->hex == nullptr) continue;
      nearest = std::min(nearest,
                         std::hypot(hex->column - enemy->hex->column, hex->row - enemy->hex->row));
    }
    return nearest;
  }

  // The local unit that can come nearest to the enemy goes there.
  bool MoveOne() {
    HexWindow* view = View();
    Unit* best = nullptr;
    MapChip* target = nullptr;
    double bestDistance = 1e9;
    for (const sp<Unit>& u : UnitMng::GetInstance()->OnMapList(Side())) {
      if (u->hex == nullptr || !u->CanMove()) continue;
      MapChipObject* cell = u->hex->GetMapChipObject();
      if (cell == nullptr) continue;
      cell->OnMapSelect(view);
      if (SelectedUnit() != u.Get()) continue;
      for (MapChip* hex : u->reachableHexes) {
        if (!hex->units.empty()) continue;
        const double d = ToEnemy(hex);
        if (d < bestDistance) {
          bestDistance = d;
          best = u.Get();
          target = hex;
        }
      }
    }
    if (best == nullptr) return false;
    best->hex->GetMapChipObject()->OnMapSelect(view);
    std::printf("side %d moves unit %d from %d,%d to %d,%d\n", Side(), best->id,
                static_cast<int>(best->hex->column), static_cast<int>(best->hex->row),
                static_cast<int>(target->column), static_cast<int>(target->row));
    target->GetMapChipObject()->OnMapCommand(0, 0, view);
    return MoveMng::GetInstance()->IsMoving() || best->hex == target;
  }

  // The first local unit that can fire at an enemy it sees books it.
  void BookFire() {
    HexWindow* view = View();
    for (const sp<Unit>& u : UnitMng::GetInstance()->OnMapList(Side())) {
      if (u->hex == nullptr || u->endFlag != 0 || u->attackingFlag != 0) continue;
      for (const sp<Unit>& enemy : UnitMng::GetInstance()->OnMapList(1 - Side())) {
        if (enemy->hex == nullptr || enemy->hex->GetFirstShownUnit() != enemy.Get() ||
            !u->CanAttack(enemy.Get()))
          continue;
        u->hex->GetMapChipObject()->OnMapSelect(view);
        if (SelectedUnit() != u.Get()) continue;
        enemy->hex->GetMapChipObject()->OnMapCommand(0, 0, view);
        if (!CombatMng::GetInstance()->bookedCombats.empty()) {
          std::printf("side %d unit %d books fire at unit %d\n", Side(), u->id, enemy->id);
          return;
        }
      }
    }
    std::printf("side %d sees no unit it can fire at\n", Side());
  }

  bool ShotInFlight() const {
    for (const sp<Object>& object : ReplayMng::GetInstance()->combat->objects) {
      if (dynamic_cast<ReplayShotObject*>(object.Get()) != nullptr) return true;
    }
    return false;
  }

  void Capture(const char* what) const {
    std::string pattern = Env("VH_PBEM_CAPTURE");
    const size_t mark = pattern.find("%s");
    if (mark == std::string::npos) return;
    pattern.replace(mark, 2, what);
    if (!platform::SavePng(pattern.c_str())) std::fprintf(stderr, "cannot capture %s\n", what);
  }

  bool Watch(int frame) {
    ReplayMng* replay = ReplayMng::GetInstance();
    if (!replayStarted_) {
      if (OperationMng::GetInstance()->deploying != 0) return false;
      replayStarted_ = true;
      std::printf("frame %d: replay of phase %d, %zu events\n", frame,
                  OperationMng::GetInstance()->phase - 1, replay->playEvents.size());
      ReplayIconObject().OnLeftClick(0, 0);
      if (replay->active == 0) failure = "the replay did not start";
      next_ = frame + 1;
      return !failure.empty();  // true: over
    }
    next_ = frame + 1;
    if (replay->active != 0) {
      const ReplayUnit* unit = ReplayMove::GetInstance()->unit.Get();
      if (unit != nullptr && ReplayMove::GetInstance()->frame == 3) {
        if (moveFrame < 0) std::printf("frame %d: replayed move\n", frame);
        if (moveFrame < 0) moveFrame = frame;
        // The picture: a step the watching side can see.
        if (!moveCaptured_ && unit->IsOnSeenHex() && unit->searchPoint >= 1) {
          moveCaptured_ = true;
          Capture("move");
          std::printf("frame %d: replayed move in sight\n", frame);
        }
      }
      if (shotFrame < 0 && ShotInFlight() && ++shotWait_ > 4) {
        shotFrame = frame;
        Capture("shot");
        std::printf("frame %d: replayed shot\n", frame);
      }
      return false;
    }
    restored_ = !ReplayMove::GetInstance()->IsRunning() && replay->combat->objects.empty() &&
                WindowMng::GetInstance()->hexWindow != nullptr;
    std::printf("frame %d: replay over, screen %s\n", frame, restored_ ? "back" : "not back");
    if (!restored_) failure = "the replay left something behind";
    if (moveFrame < 0) failure = "the replay showed no move";
    watched_ = true;
    done = failure.empty() && role_ == "watch";
    next_ = frame + kPause;
    return true;
  }

  std::string role_;
  int next_ = 0;
  bool started_ = false;
  bool left_ = false;
  int lastScene_ = -1;
  bool digested_ = false;
  bool wrongTyped_ = false;
  bool stayed_ = false;
  bool moved_ = false;
  bool deployed_ = false;
  bool booked_ = false;
  bool executed_ = false;
  bool ended_ = false;
  bool replayStarted_ = false;
  bool watched_ = false;
  bool moveCaptured_ = false;
  const bool wrong_ = !Env("VH_PBEM_WRONG").empty();
  const bool watch_ = !Env("VH_PBEM_WATCH").empty();
  bool restored_ = false;
  int shotWait_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string role = Env("VH_PBEM_ROLE");
  if (role != "setup" && role != "deploy" && role != "play" && role != "watch") {
    std::fprintf(stderr, "pbem_exchange: VH_PBEM_ROLE must be setup, deploy, play or watch\n");
    return 2;
  }
  Player player(role);
  std::string digest;
  const int refused = vhtest::RunGameFrames(argc, argv, "pbem_exchange", [&](int frame) {
    // The battle as it goes into the turn file: the first frame of the save.
    if ((role == "play" || role == "deploy") && digest.empty() &&
        SaveMng::GetInstance()->saving != 0) {
      digest = vhtest::BattleDigest();
      WriteDigest("VH_PBEM_DIGEST_OUT", digest);
    }
    player.Act(frame);
    return player.done || !player.failure.empty();
  });
  if (refused >= 0) return refused;
  const int side = PlayerMng::GetInstance()->side;
  ShutDown();
  if (player.failure.empty() && !player.done) player.failure = "the part did not reach its end";
  if ((role == "play" || role == "deploy") && digest.empty() && player.failure.empty())
    player.failure = "the phase wrote no turn file";
  std::printf("%s: local side %d, %s\n", role.c_str(), side,
              player.failure.empty() ? "done" : player.failure.c_str());
  if (!player.failure.empty()) {
    std::fprintf(stderr, "pbem_exchange %s: %s\n", role.c_str(), player.failure.c_str());
    return 1;
  }
  return 0;
}
