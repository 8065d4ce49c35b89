// The builders of the title, pre-setting and ending screens.
#include <initializer_list>

#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/player_mng.h"
#include "flow/scene_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "ui/graph_objects.h"
#include "ui/option_objects.h"
#include "ui/point_objects.h"
#include "ui/scene_windows.h"
#include "ui/text_objects.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {

constexpr int kTitlePicture = 0;       // 0620e.png
constexpr int kPreSettingPicture = 2;  // by01.png
constexpr int kPanelX = 250;
constexpr int kPanelY = 30;

Window* NewScreenWindow() {
  auto* window = new Window;
  const ScreenMng* screen = ScreenMng::GetInstance();
  window->SetSize(screen->screenWidth, screen->screenHeight);
  return window;
}

Object* CenteredPicture(int index) {
  auto* background = new AutoCenteringGraphObject;
  const ScreenMng* screen = ScreenMng::GetInstance();
  background->picture = GraphMng::GetInstance()->GetPicture(index);
  background->x = screen->screenWidth / 2;
  background->y = screen->screenHeight / 2;
  return background;
}

template <class T>
T* Styled(T* element, const char* text, int font, platform::Color color, platform::Color hover) {
  element->SetText(text);
  element->font = font;
  element->textColor = color;
  element->hoverColor = hover;
  return element;
}

template <class T>
T* Centered(T* element, int y) {
  element->UpdateSize();
  element->PlaceCentered(y);
  return element;
}

template <class T>
T* At(T* element, double x, double y) {
  element->x = kPanelX + x;
  element->y = kPanelY + y;
  return element;
}

// The credit lines: text, x, starting y and font. The last line's start
// decides when the credits hand over.
struct CreditLine {
  const char* text;
  int x;
  int y;
};

constexpr CreditLine kRoleLines[] = {
    {"企画・設計・プログラム", 150, 1020},
    {"Vornhale 開発班", 200, 1100},
    {"物語", 150, 1460},
    {"台詞と語り", 150, 1500},
    {"Vornhale 文芸係", 200, 1580},
    {"試験と調整", 150, 1940},
    {"魔導演習場のみなさん", 200, 2020},
    {"素材", 150, 2380},
};

constexpr const char* kMaterialBlocks[10][4] = {
    {"地形の絵", "六角の野と森と丘", "生成器 tools/art", "Vornhale 開発班"},
    {"部隊の絵", "歩兵・魔獣・法兵", "生成器 tools/art", "Vornhale 開発班"},
    {"人物の絵", "語り手と隊長たち", "生成器 tools/art", "Vornhale 開発班"},
    {"背景の絵", "野営地・城・砦の間", "生成器 tools/art", "Vornhale 開発班"},
    {"画面の部品", "枠・札・印", "生成器 tools/art", "Vornhale 開発班"},
    {"音楽", "行軍曲と城の調べ", "生成器 tools/sound", "Vornhale 開発班"},
    {"効果音", "炎弾・雷撃・結界", "生成器 tools/sound", "Vornhale 開発班"},
    {"作戦図", "十三の作戦地図", "作戦図の編纂器", "Vornhale 開発班"},
    {"書体", "IPAex明朝", "情報処理推進機構", "IPAフォントライセンス"},
    {"そして", "最後まで戦い抜いた", "指揮官のあなたへ", "ありがとう"},
};

constexpr int kFirstMaterialY = 2560;
constexpr int kMaterialLineGap = 40;
constexpr int kMaterialBlockGap = 180;

Object* CreditString(const char* text, int x, int y, int font) {
  auto* line = Styled(new EndingStringObject, text, font, colorBlack, colorBlack);
  line->x = x;
  line->y = y;
  return line;
}

}  // namespace

void WindowMng::BuildTitleScreen() {
  SetWindowSize(kScreenWidth, kScreenHeight);
  Window* title = AddWindow(NewScreenWindow());
  title->AddChild(CenteredPicture(kTitlePicture));
  title->AddChild(Centered(
      Styled(new AutoCenteringStringObject, "VORN", fontHandle64, colorBlack, colorBlack), 75));
  title->AddChild(Centered(
      Styled(new AutoCenteringStringObject, "HALE", fontHandle64, colorBlack, colorBlack), 160));
  title->AddChild(Centered(
      Styled(new StartStoryModeObject, "STORY MODE", fontHandle24, colorBlue, colorYellow), 380));
  title->AddChild(Centered(
      Styled(new StartSingleBattleObject, "Single MODE", fontHandle24, colorBlue, colorYellow),
      415));
  title->AddChild(Centered(
      Styled(new StartPBEMBattleObject, "PBEM MODE", fontHandle24, colorBlue, colorYellow), 450));
  title->AddChild(
      Centered(Styled(new LoadGameObject, "LOAD GAME", fontHandle24, colorBlue, colorYellow), 495));
}

void WindowMng::BuildPreSettingScreen() {
  Window* screen = AddWindow(NewScreenWindow());
  screen->AddChild(CenteredPicture(kPreSettingPicture));
  auto* panel = new BackGroundScreenObject(kPanelX, kPanelY, 300, 355);
  panel->flag = 1;
  screen->AddChild(panel);
  PlayerMng* player = PlayerMng::GetInstance();
  screen->AddChild(At(Styled(new ShowRemainPointObject("スキルポイント", &player->skillPoints),
                             "スキルポイント", fontHandle14, colorBlack, colorBlack),
                      5, 5));
  const bool endingSeen = GameSettingMng::GetInstance()->endingSeen != 0;
  if (endingSeen) {
    screen->AddChild(
        At(Styled(new StringObject, "国家", fontHandle14, colorBlack, colorBlack), 165, 5));
  }
  int row = 0;
  for (const SkillRow& skill : kSkillRows) {
    auto* element = Styled(new ShowSkillPointObject(skill.label, skill.skill), skill.label,
                           fontHandle14, colorBlack, colorRed);
    element->UpdateSize();
    screen->AddChild(At(element, 5, 43 + 19 * row++));
  }
  if (endingSeen) {
    for (int nation = 0; nation < 4; ++nation) {
      auto* choice = Styled(new SelectNationObject, GetNationNameOf(nation), fontHandle14,
                            colorBlack, colorRed);
      choice->value = nation;
      choice->UpdateSize();
      screen->AddChild(At(choice, 165, 43 + 19 * nation));
    }
  }
  auto* reset = Styled(new ResetSkillPointObject, "振り直し", fontHandle18, colorBlack, colorRed);
  reset->UpdateSize();
  screen->AddChild(At(reset, 5, 328));
  auto* decide = Styled(new ProgressGameModeObject, "決定", fontHandle18, colorBlack, colorRed);
  decide->UpdateSize();
  screen->AddChild(At(decide, 245, 328));
}

void WindowMng::BuildEndingScreen() {
  Window* ending = AddWindow(new EndingWindow);
  ending->AddChild(CreditString("Vornhale", 100, 660, fontHandle32));
  for (const CreditLine& line : kRoleLines) {
    ending->AddChild(CreditString(line.text, line.x, line.y, fontHandle24));
  }
  int y = kFirstMaterialY;
  for (const auto& block : kMaterialBlocks) {
    for (const char* text : block) {
      ending->AddChild(CreditString(text, 150, y, fontHandle24));
      y += kMaterialLineGap;
    }
    y += kMaterialBlockGap - kMaterialLineGap;
  }
}
