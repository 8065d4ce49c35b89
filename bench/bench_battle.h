// What the battle benchmarks share: a headless game with its pictures,
// sounds, weapons and catalogue loaded, and units of that catalogue placed
// on the field.
#pragma once

#include <cstdlib>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic_mng.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "core/game_setting_mng.h"
#include "core/loading_mng.h"
#include "core/shell.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/window_mng.h"

namespace bench_battle {

// Once per program: the platform at 1920 x 1080 with an 800 x 600 client.
inline void StartHeadlessGame() {
  static bool started = false;
  if (started) return;
  started = true;
  platform::Options options;
  options.headless = true;
  options.desktopWidth = 1920;
  options.desktopHeight = 1080;
  platform::SetBackBufferSize(1920, 1080);
  platform::SetClientSize(800, 600);
  platform::Init(options);
  const char* root = std::getenv("VH_SOURCE_DIR");
  baseDirectory = root != nullptr ? root : platform::GetCurrentDir();
  platform::SetCurrentDir(baseDirectory.c_str());
  GraphMng::GetInstance();
  SoundMng::GetInstance();
  MagicMng::GetInstance();
  CatalogueUnitMng::GetInstance();
  LoadingMng* loader = LoadingMng::GetInstance();
  for (int i = 0; i < 100000 && loader->pendingCount > 0; ++i) loader->Update();
}

// A deployed, fully spotted unit of a catalogue type on (x, y).
inline Unit* PlaceUnit(int id, int catalogueId, int side, int x, int y, double facing) {
  CatalogueUnit* type = CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(catalogueId);
  MapChip* hex = MapChipMng::GetInstance()->GetChip(x, y).Get();
  if (type == nullptr || hex == nullptr) return nullptr;
  sp<Unit> unit(new Unit);
  unit->id = id;
  unit->type = type;
  unit->side = side;
  unit->facing = facing;
  unit->men = type->men;
  unit->movePoints = type->movePoints;
  unit->deployed = 1;
  unit->searchPoint = 3;
  unit->picture = unit->SelectUnitImage();
  unit->PlaceOnHex(hex);
  UnitMng::GetInstance()->OnMapList(side).push_back(unit);
  return unit.Get();
}

// The battle screen's map and minimap at width x height over the field in
// place, with the sight of both sides worked out.
inline void OpenBattleWindows(int width, int height) {
  GameSettingMng::GetInstance()->windowWidth = width;
  GameSettingMng::GetInstance()->windowHeight = height;
  ScreenMng* screen = ScreenMng::GetInstance();
  screen->screenWidth = width;
  screen->screenHeight = height;
  WindowMng* windows = WindowMng::GetInstance();
  windows->ClearWindows();
  windows->CreateHexWindow();
  windows->CreateMiniMapWindow();
  windows->minimapShown = 1;
  LOSMng* sight = LOSMng::GetInstance();
  sight->RecomputeSight();
  sight->BuildHiddenList();
}

}  // namespace bench_battle
