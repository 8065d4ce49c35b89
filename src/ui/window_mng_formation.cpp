// The builder of the formation screen: the tabs, the two lists, the
// briefing, the icons, the points and, in the story, the visitors' door.
#include <string>

#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/game_mode.h"
#include "flow/message_mng.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "ui/formation_objects.h"
#include "ui/graph_objects.h"
#include "ui/icon_objects.h"
#include "ui/option_objects.h"
#include "ui/screen_windows.h"
#include "ui/text_objects.h"
#include "ui/visitor_door.h"
#include "ui/window_mng.h"

namespace {

constexpr int kBackgroundPicture = 2;  // by01.png
constexpr int kStartPicture = 43;      // attackflag.png
constexpr int kTabHeight = 38;

// One entry of the tab row: the caption and the width in pixels, which also decides where the next
// tab starts.
struct Tab {
  const char* text;
  int width;
};

// The position in this table becomes the tab's value, so reordering rows changes which category
// number a caption stands for. A missing row would still compile, with null text and width 0.
constexpr Tab kTabs[kFormationCategories] = {
    {"スキル", 74}, {"編成", 56}, {"歩兵", 56}, {"魔獣", 56},     {"法兵", 56},
    {"工兵", 56},   {"偵察", 56}, {"支援", 56}, {"作戦内容", 92},
};

// Makes a black label in the 18 font at the given position; the caller has to hand the new object
// on, here to AddChild.
Object* Label(const std::string& text, int x, int y) {
  auto* label = new StringObject;
  label->SetText(text.c_str());
  label->font = fontHandle18;
  label->textColor = colorBlack;
  label->x = x;
  label->y = y;
  return label;
}

// Sets position and size on any type with these four fields and returns the same pointer with its
// own type, so a call can be nested in AddChild or its result kept as a T*.
template <class T>
T* Framed(T* list, int x, int y, int width, int height) {
  list->x = x;
  list->y = y;
  list->width = width;
  list->height = height;
  return list;
}

}  // namespace

// Builds the screen once and returns the window. While formationWindow is set, a further call
// returns that window as it stands and ignores its briefing.
Window* WindowMng::BuildFormationScreen(const std::string& briefing) {
  if (formationWindow != nullptr) return formationWindow;
  auto* formation = new FormationWindow;
  const ScreenMng* screen = ScreenMng::GetInstance();
  formation->SetSize(screen->screenWidth, screen->screenHeight);
  formation->categories.set(kBriefingCategory);
  OpenPopUp(formationWindow, formation);
  // The points left and a headquarters line, before anything shows them.
  FormationMng::GetInstance()->EnsureHQ();

  auto* background = new AutoCenteringGraphObject;
  background->picture = GraphMng::GetInstance()->GetPicture(kBackgroundPicture);
  background->x = screen->screenWidth / 2;
  background->y = screen->screenHeight / 2;
  formation->AddChild(background);

  // Running left edge: the tabs start at 0, 74, 130 and so on, and after the loop it holds the
  // full row width, 74 + 7 * 56 + 92 = 558.
  int tabX = 0;
  for (int i = 0; i < kFormationCategories; ++i) {
    auto* tab = new SelectCategoryStringObject;
    tab->SetText(kTabs[i].text);
    tab->font = fontHandle18;
    tab->textColor = colorBlack;
    tab->hoverColor = colorBlack;
    tab->value = i;
    tab->x = tabX;
    tab->width = kTabs[i].width;
    tab->height = kTabHeight;
    formation->AddChild(tab);
    tabX += kTabs[i].width;
  }

  formation->AddChild(Framed(new PurchaseListObject, kPurchaseListX, kPurchaseListY,
                             kPurchaseListWidth, kPurchaseListHeight));
  // Reads back the child added just before, so no other AddChild may come between the two
  // statements.
  formation->purchaseList = formation->children.back();
  formation->AddChild(Framed(new PurchasedListObject, kFormationListX, 0, kFormationListWidth,
                             kFormationListHeight));
  formation->formationList = formation->children.back();

  // The text takes the width of the whole tab row, so tabX must be final by now.
  auto* text = Framed(new OperationTextObject, 0, kPurchaseListY, tabX, kPurchaseListHeight);
  formation->AddChild(text);
  // With an empty briefing the text object is still added, only without loaded lines.
  if (!briefing.empty()) MessageMng::GetInstance()->LoadTextLines(briefing.c_str(), text);

  sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode();
  // A null mode fails both casts: it counts as no story, yet still gets the save button.
  const bool story = dynamic_cast<StoryMode*>(mode.Get()) != nullptr;
  // A single game's save holds no scenario to open again.
  if (dynamic_cast<SingleMode*>(mode.Get()) == nullptr) {
    formation->AddChild(PlaceIcon(new SaveButtonObject, icon_picture::Save, 5, 466));
  }
  // The position is fixed, so without the save button the place at x 5 stays empty.
  formation->AddChild(PlaceIcon(new ConfigIconObject, icon_picture::Config, 34, 466));
  formation->AddChild(PlaceIcon(new ProgressBattleSceneObject, kStartPicture, 92, 466));

  auto* bar = new BackGroundScreenObject(150, 461, 408, 29);
  bar->flag = 1;
  formation->AddChild(bar);
  const PlayerMng* player = PlayerMng::GetInstance();
  // The number is put into the text once, here; nothing in this function follows later changes of
  // the points.
  formation->AddChild(Label("総編成ポイント" + std::to_string(player->formationPoints), 155, 466));
  formation->AddChild(Label("研究ポイント" + std::to_string(player->researchPoints), 355, 466));

  if (story) {
    auto* door = new VisittingDoorObject;
    door->x = 5;
    door->y = 495;
    formation->AddChild(door);
    MessageMng::GetInstance()->LoadVisitingMessages(formation);
  }
  return formation;
}
