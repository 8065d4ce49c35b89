// The story's formation screen before operation 3, for looking at: the
// nation's starting army with some units bought, the army tab, and a
// visitor at the door.
//   formation_screen --headless --frames 200 --capture /tmp/f%d.png --capture-at 5,199
// The briefing tab and the locked door on frames 0 to 9, the army tab
// from frame 10, the visitor from frame 20 (typed out by frame 199 at
// message speed 1).
#include <string>
#include <vector>

#include "battlefield/catalogue_unit_mng.h"
#include "battlefield/magic_mng.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/game_mode.h"
#include "flow/player_mng.h"
#include "flow/scene_mng.h"
#include "media/character_mng.h"
#include "media/graph_mng.h"
#include "platform/platform.h"
#include "ui/option_objects.h"
#include "ui/screen_windows.h"
#include "ui/window_mng.h"

namespace {

constexpr int kStepBeforeThirdOperation = 13;

void LoadTables() {
  MagicMng::GetInstance()->StartLoad();
  CatalogueUnitMng::GetInstance()->StartLoad();
  LoadingMng* loader = LoadingMng::GetInstance();
  for (int i = 0; i < 100000 && loader->pendingCount > 0; ++i) loader->Update();
}

void ClickTab(int tab) {
  auto* window = dynamic_cast<FormationWindow*>(WindowMng::GetInstance()->formationWindow);
  if (window == nullptr) return;
  for (const sp<Object>& element : window->children) {
    if (dynamic_cast<SelectCategoryStringObject*>(element.Get()) != nullptr &&
        element->value == tab) {
      element->OnLeftClick(0, 0);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> rest;
  platform::Options options = platform::ParseArgs(argc, argv, &rest);
  if (StartUp(options) != 0) return 1;
  GraphMng::GetInstance();
  CharacterMng::GetInstance();
  LoadTables();
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->gameMode = sp<GameMode>(new StoryMode);
  settings->currentStep = kStepBeforeThirdOperation;
  settings->messageSpeed = 1;
  settings->visitorMessages = 0;  // the locked door first
  PlayerMng* player = PlayerMng::GetInstance();
  player->nation = 0;
  player->formationPoints = 2600;
  player->researchPoints = 400;
  player->skillPoints = 2;
  FormationMng* army = FormationMng::GetInstance();
  army->SetDefaultFormations();
  WindowMng* windows = WindowMng::GetInstance();
  windows->BuildFormationScreen(GetFormationBriefingFile());
  army->BuyRight(2);  // a platoon right of beasts
  for (const auto& [id, line] : army->formations) {
    if (line && line->unit && line->unit->GetCategory() < 2) army->BuyUnit(line.Get());
  }
  while (platform::ProcessMessages()) {
    const int frame = platform::FrameCount();
    if (frame == 10) ClickTab(1);
    if (frame == 20) {
      // The visits switched on, and the door's chance scripted: a visitor.
      settings->visitorMessages = 1;
      platform::PushScriptedRand(0);
    }
    UpdateInput();
    platform::ClearScreen();
    windows->DrawWindows(0, 0);
    ProgressMng::ApplyQueue(ProgressMng::GetInstance()->mainQueue);
    platform::Flip();
  }
  ShutDown();
  return 0;
}
