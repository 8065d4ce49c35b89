// A screen of panels for looking at: a background panel with labels, option
// choices, a volume slider, an idle and an editing input field; a pop-up over
// it, a translucent box and a tooltip flipped at the right edge.
//   ui_panels --headless --frames 4 --capture /tmp/ui%d.png --capture-at 3
#include <string>
#include <vector>

#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/shell.h"
#include "platform/platform.h"
#include "ui/graph_objects.h"
#include "ui/input_objects.h"
#include "ui/option_objects.h"
#include "ui/pop_up_window_mng.h"
#include "ui/text_objects.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace {

StringObject* Label(Window* panel, const char* text, double x, double y, int font) {
  auto* label = new StringObject;
  label->SetText(text);
  label->font = font;
  label->textColor = colorBlack;
  label->x = x;
  label->y = y;
  panel->AddChild(label);
  return label;
}

void BuildScreen() {
  WindowMng* windows = WindowMng::GetInstance();
  auto* options = new Window;
  windows->AddWindow(options);
  options->SetSize(420, 260);
  options->SetPosition(30, 30);
  options->AddChild(new BackGroundGraphObject(options));
  Label(options, "オプション", 15, 12, fontHandle18);
  Label(options, "スクロール速度", 15, 50, fontHandle14);
  const char* names[] = {"速い", "中間", "遅い"};
  const int values[] = {20, 15, 10};
  for (int i = 0; i < 3; ++i) {
    auto* choice = new SelectScrollSpeedObject;
    choice->SetText(names[i]);
    choice->value = values[i];
    choice->font = fontHandle14;
    choice->textColor = colorBlack;
    choice->hoverColor = colorBlue;
    choice->x = 150 + 60 * i;
    choice->y = 50;
    choice->UpdateSize();
    options->AddChild(choice);
  }
  static int points = 3500;
  auto* field = new InputIntParameterObject;
  field->boundInt = &points;
  field->font = fontHandle14;
  field->textColor = colorBlack;
  field->hoverColor = colorRed;
  field->x = 150;
  field->y = 90;
  field->UpdateSize();
  Label(options, "編成ポイント", 15, 90, fontHandle14);
  options->AddChild(field);

  // Sliders take screen coordinates.
  static int volume = 160;
  Label(options, "BGM音量", 15, 130, fontHandle14);
  auto* slider = new SliderObject(&volume);
  slider->x = options->x + 150;
  slider->y = options->y + 134;
  options->AddChild(slider);

  // A field being edited: its label, then the typed text beside it.
  static int captains = 2;
  auto* editing = new InputLabelParameterObject;
  editing->SetText("隊長の数");
  editing->boundInt = &captains;
  editing->font = fontHandle14;
  editing->textColor = colorBlack;
  editing->hoverColor = colorRed;
  editing->x = 15;
  editing->y = 170;
  editing->UpdateSize();
  options->AddChild(editing);
  editing->OnLeftClick(options->x, options->y);

  auto* popUp = windows->CreateStackWindow(nullptr);
  popUp->SetPosition(380, 200);
  popUp->AddChild(new BackGroundGraphObject(popUp));
  Label(popUp, "部隊一覧", 10, 10, fontHandle12);

  auto* box = new Window;
  windows->AddWindow(box);
  box->SetSize(800, 600);
  auto* frame = new BackGroundScreenObject(520, 420, 250, 120);
  frame->flag = 1;
  box->AddChild(frame);
  Label(box, "半透明の枠", 535, 435, fontHandle14);
}

}  // namespace

int main(int argc, char** argv) {
  platform::Options options = platform::ParseArgs(argc, argv, nullptr);
  if (options.verdict != platform::ArgsVerdict::Run) return platform::ReportArgs(options, argv[0]);
  if (StartUp(options) != 0) return 1;
  GameSettingMng::GetInstance()->scrollSpeed = 15;
  BuildScreen();
  while (platform::ProcessMessages()) {
    UpdateInput();
    platform::ClearScreen();
    platform::DrawBox(0, 0, 800, 600, platform::GetColor(40, 70, 50), true);
    WindowMng::GetInstance()->DrawWindows(0, 0);
    // The tooltip at a fixed spot near the right edge, so that it flips.
    mouseX = 760;
    mouseY = 120;
    PopUpWindowMng* tip = PopUpWindowMng::GetInstance();
    tip->Clear();
    tip->AddLine("歩兵中隊 (プリシス王国)");
    tip->AddLine("損害 軽微  移動 普通");
    tip->AddLine("命中率 42％");
    tip->Draw();
    platform::Flip();
  }
  ShutDown();
  return 0;
}
