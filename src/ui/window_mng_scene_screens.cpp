// The builders of the title, pre-setting, set-up and ending screens and of
// the password entry.
#include <initializer_list>

#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/player_mng.h"
#include "flow/scene_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "ui/graph_objects.h"
#include "ui/input_objects.h"
#include "ui/option_objects.h"
#include "ui/password_window.h"
#include "ui/point_objects.h"
#include "ui/scene_windows.h"
#include "ui/screen_windows.h"
#include "ui/text_objects.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {

// Fills the screens outside the battle with pictures, texts and entry fields. An element is
// created, given its text, font and colours, measured where its size matters, placed, and handed
// to its window with AddChild. The set-up and password windows are held in WindowMng fields, so a
// second call returns the open one; the title, pre-setting and ending builders have no such test
// and add a window on each call. Both set-up screens share one builder, whose number fields point
// straight into the player, opponent and formation data, so those objects must outlive the fields.
constexpr int kTitlePicture = 0;       // 0620e.png
constexpr int kPreSettingPicture = 2;  // by01.png
constexpr int kPanelX = 250;
constexpr int kPanelY = 30;

// The size is copied from ScreenMng when the window is made, so a change of screen size has to
// come before this call.
template <class W = Window>
W* NewScreenWindow() {
  auto* window = new W;
  const ScreenMng* screen = ScreenMng::GetInstance();
  window->SetSize(screen->screenWidth, screen->screenHeight);
  return window;
}

// The position handed over is the middle of the screen, not a top-left corner: 400, 300 on a
// screen of 800 x 600.
Object* CenteredPicture(int index) {
  auto* background = new AutoCenteringGraphObject;
  const ScreenMng* screen = ScreenMng::GetInstance();
  background->picture = GraphMng::GetInstance()->GetPicture(index);
  background->x = screen->screenWidth / 2;
  background->y = screen->screenHeight / 2;
  return background;
}

// Sets the look only. The size is not brought up to date here, so a caller that needs it calls
// UpdateSize afterwards, once text and font are both in place.
template <class T>
T* Styled(T* element, const char* text, int font, platform::Color color, platform::Color hover) {
  element->SetText(text);
  element->font = font;
  element->textColor = color;
  element->hoverColor = hover;
  return element;
}

// Measured before it is placed, because centring needs the width the text has in its final font.
template <class T>
T* Centered(T* element, int y) {
  element->UpdateSize();
  element->PlaceCentered(y);
  return element;
}

// Turns an offset within the pre-setting panel into a screen position: 5, 43 becomes 255, 73.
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

// Each block has to fill its four strings. A shorter one would leave null pointers at its end,
// which BuildEndingScreen would pass on as text.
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

// This is 180 below the last heading of kRoleLines at 2380, the same distance as between two
// blocks. Moving one of them means moving the other.
constexpr int kFirstMaterialY = 2560;
constexpr int kMaterialLineGap = 40;
// Measured from the last line of one block to the first line of the next, not from start to start.
constexpr int kMaterialBlockGap = 180;

// Text and hover colour are the same, so a credit line does not change under the mouse.
Object* CreditString(const char* text, int x, int y, int font) {
  auto* line = Styled(new EndingStringObject, text, font, colorBlack, colorBlack);
  line->x = x;
  line->y = y;
  return line;
}

// The set-up panel, 400 x 316 in the middle of the screen.
constexpr int kSettingWidth = 400;
constexpr int kSettingHeight = 316;

// The formation rights in the set-up's two columns, top to bottom.
struct RightRow {
  const char* label;
  // An index into FormationMng::minimumRights, not the row's place in the column.
  int right;
};
// Within each pair the odd index comes before the even one, so the first row edits
// minimumRights[1] and the second minimumRights[0]. Together the two tables use each index from 0
// to 11 once.
constexpr RightRow kLeftRights[] = {{"歩兵中隊編成権", 1}, {"歩兵小隊編成権", 0},
                                    {"魔獣中隊編成権", 3}, {"魔獣小隊編成権", 2},
                                    {"法兵中隊編成権", 5}, {"法兵小隊編成権", 4}};
constexpr RightRow kRightRights[] = {{"偵察中隊編成権", 9},  {"偵察小隊編成権", 8},
                                     {"工兵中隊編成権", 7},  {"工兵小隊編成権", 6},
                                     {"支援中隊編成権", 11}, {"支援小隊編成権", 10}};

// The elements of a set-up panel, placed from its top-left corner and
// measured as they are made.
class SettingPanel {
 public:
  explicit SettingPanel(Window* window) : window_(window) {
    const ScreenMng* screen = ScreenMng::GetInstance();
    // Half the panel is taken off the screen's middle: on 800 x 600 the corner lies at 200, 142.
    // It is worked out once, so a panel does not follow a later change of size.
    left_ = screen->screenWidth / 2 - kSettingWidth / 2;
    top_ = screen->screenHeight / 2 - kSettingHeight / 2;
  }

  // Called before the first Add, so that the picture and the panel come ahead of the entries among
  // the window's children.
  void Background() {
    window_->AddChild(CenteredPicture(kPreSettingPicture));
    auto* panel = new BackGroundScreenObject(left_, top_, kSettingWidth, kSettingHeight);
    panel->flag = 1;
    window_->AddChild(panel);
  }

  template <class T>
  T* Add(T* element, double x, double y, platform::Color color, platform::Color hover,
         const char* text = "") {
    Styled(element, text, fontHandle18, color, hover);
    element->x = left_ + x;
    element->y = top_ + y;
    element->UpdateSize();
    window_->AddChild(element);
    return element;
  }

  void Label(const char* text, double x, double y) {
    Add(new StringObject, x, y, colorBlack, colorBlack, text);
  }

  void Points(int* bound, double x, double y, platform::Color color) {
    auto* field = new InputIntParameterObject;
    // Bound before Add, since Add already measures the field.
    field->boundInt = bound;
    Add(field, x, y, color, colorBlack);
  }

  void Rights() {
    FormationMng* formations = FormationMng::GetInstance();
    // The parameter is a reference to an array of exactly six rows, so a table of another length
    // does not compile. The rows stand at 138, 157 and so on down to 233, clear of the buttons at
    // 271 and 290.
    auto column = [&](const RightRow(&rows)[6], double x) {
      int row = 0;
      for (const RightRow& entry : rows) {
        auto* field = new InputLabelParameterObject;
        // The field gets the address of the right itself, so there is no separate step that copies
        // the values back.
        field->boundInt = &formations->minimumRights[entry.right];
        Add(field, x, 138 + 19 * row++, colorBlack, colorRed, entry.label);
      }
    };
    column(kLeftRights, 5);
    column(kRightRights, 205);
  }

 private:
  Window* window_;
  int left_ = 0;
  int top_ = 0;
};

// Both set-up screens; the play-by-e-mail one also sets the opponent's
// nation and points.
template <class Chooser, class Start>
void BuildSettingScreen(Window* window, bool withOpponent) {
  // The panel is only a helper for this call and deletes nothing when it goes; the elements stay
  // with the window.
  SettingPanel panel(window);
  panel.Background();
  panel.Add(new Chooser, 5, 5, colorBlack, colorRed);
  PlayerMng* player = PlayerMng::GetInstance();
  OpponentPlayer* opponent = OpponentPlayer::GetInstance();
  panel.Add(new SelectPBEMNationBlueObject, 5, 43, colorBlue, colorBlack);
  panel.Label("国家", 155, 43);
  if (withOpponent) panel.Add(new SelectPBEMNationRedObject, 245, 43, colorRed, colorBlack);
  struct PointsRow {
    int* mine;
    int* theirs;
    const char* label;
  };
  // The table carries the opponent's addresses in both cases, but they are used only when
  // withOpponent is set. The rows land at 62, 81 and 100, in line with the labels between the two
  // sides.
  const PointsRow rows[] = {
      {&player->formationPoints, &opponent->formationPoints, "編成P"},
      {&player->researchPoints, &opponent->researchPoints, "研究P"},
      {&player->skillPoints, &opponent->skillPoints, "スキルP"},
  };
  int y = 62;
  for (const PointsRow& row : rows) {
    panel.Points(row.mine, 5, y, colorBlue);
    panel.Label(row.label, 155, y);
    if (withOpponent) panel.Points(row.theirs, 245, y, colorRed);
    y += 19;
  }
  panel.Rights();
  panel.Add(new Start, 155, 271, colorBlack, colorRed, "決定");
  panel.Add(new ReturnTitleSceneObject, 155, 290, colorBlack, colorRed, "戻る");
}

}  // namespace

Window* WindowMng::BuildPBEMSettingScreen() {
  if (pbemSettingWindow != nullptr) return pbemSettingWindow;
  Window* window = OpenPopUp(pbemSettingWindow, NewScreenWindow<PBEMSettingWindow>());
  BuildSettingScreen<SelectLoadScenarioObject, StartPBEMbattleObject>(window, true);
  return window;
}

Window* WindowMng::BuildSingleSettingScreen() {
  if (singleSettingWindow != nullptr) return singleSettingWindow;
  Window* window = OpenPopUp(singleSettingWindow, NewScreenWindow<SingleSettingWindow>());
  BuildSettingScreen<SelectLoadSingleScenarioObject, StartSinglebattleObject>(window, false);
  return window;
}

Window* WindowMng::CreateInputPasswordWindow() {
  if (inputPasswordWindow != nullptr) return inputPasswordWindow;
  auto* window = new InputPasswordWindow;
  window->ResizeForScreen();
  OpenPopUp(inputPasswordWindow, window);
  const ScreenMng* screen = ScreenMng::GetInstance();
  auto* box = new InputPasswordObject;
  box->active = 1;
  box->width = 260;
  box->height = 60;
  box->font = fontHandle18;
  // The 130 and 30 are half of the width and height set above and must change with them.
  box->x = screen->screenWidth / 2 - 130;
  box->y = screen->screenHeight / 2 - 30;
  window->AddChild(box);
  // Typing can begin at once, without a click.
  box->OnLeftClick(window->x, window->y);
  return window;
}

void WindowMng::BuildTitleScreen() {
  // Comes first, because the window and its picture below read the screen size as they are made.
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
  // Decides twice below: for the heading of the nation column and for its four choices. Before the
  // ending has been seen the column is left out altogether.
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
    // The rows start at 43 and the reset entry stands at 328, so there is room for 15 of them: the
    // last would be at 309, and a sixteenth would fall on the reset entry.
    screen->AddChild(At(element, 5, 43 + 19 * row++));
  }
  if (endingSeen) {
    for (int nation = 0; nation < 4; ++nation) {
      auto* choice = Styled(new SelectNationObject, GetNationNameOf(nation), fontHandle14,
                            colorBlack, colorRed);
      // The value carries the nation's number from 0 to 3; the label is only its name.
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
    // The inner loop has already moved y one line past the last text, so one line gap is taken off
    // again. The first block runs from 2560 to 2680 and leaves y at 2720; adding 140 starts the
    // next at 2860, which is 180 below 2680.
    y += kMaterialBlockGap - kMaterialLineGap;
  }
}
