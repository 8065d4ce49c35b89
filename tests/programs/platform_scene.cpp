// A test scene through the platform layer, for looking at: boxes, thick
// lines, blended and rotated pictures, text. Run headless with e.g.
//   platform_scene --headless --frames 3 --capture /tmp/scene%d.png --capture-at 2
#include <cmath>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Draws into an off-screen image and returns its handle. The draw target must be the back buffer
// again before returning, or everything DrawScene draws later would land in this picture.
int MakeHexPicture() {
  int screen = platform::MakeScreen(41, 41);
  platform::SetDrawTarget(screen);
  platform::DrawBox(0, 0, 41, 41, platform::GetColor(60, 140, 60), true);
  platform::DrawLine(0, 20, 40, 20, platform::GetColor(200, 200, 90), 3);
  platform::DrawBox(0, 0, 41, 41, platform::GetColor(166, 36, 16), false);
  platform::SetDrawTarget(platform::kBackBuffer);
  return screen;
}

void DrawScene(int frame, int picture, int font) {
  platform::ClearScreen();
  for (int row = 0; row < 12; ++row) {
    for (int col = 0; col < 18; ++col) {
      // Odd rows shift by 21, half the column step of 42, so row 1 starts at x 41, y 96. Rows are
      // 36 apart but the picture is 41 high, so each row covers the bottom 5 pixels of the one
      // above.
      platform::DrawImage(20 + col * 42 + (row % 2) * 21, 60 + row * 36, picture, false);
    }
  }
  platform::SetBlendMode(platform::Blend::Alpha, 128);
  platform::DrawBox(100, 100, 400, 300, platform::GetColor(0, 0, 100), true);
  // The blend mode stays in force until changed; without this reset the boxes, the picture and the
  // text below would be blended too.
  platform::SetBlendMode(platform::Blend::None, 0);
  platform::DrawBox(450, 120, 700, 260, platform::GetColor(250, 250, 100), false);
  double angle = frame * 0.3;
  platform::DrawImageRotated(575, 190, 2.0, angle, picture, true);
  for (int i = 0; i < 6; ++i) {
    // Edge i joins the corners at i and i + 1 times 60 degrees on a radius of 80 around (200,
    // 450); edge 0 runs from (280, 450) to (240, 519).
    double a = i * M_PI / 3;
    platform::DrawLine(
        200 + static_cast<int>(80 * std::cos(a)), 450 + static_cast<int>(80 * std::sin(a)),
        200 + static_cast<int>(80 * std::cos(a + M_PI / 3)),
        450 + static_cast<int>(80 * std::sin(a + M_PI / 3)), platform::GetColor(250, 100, 100), 2);
  }
  int mx = 0, my = 0;
  platform::GetMousePosition(&mx, &my);
  platform::DrawBox(mx - 3, my - 3, mx + 4, my + 4, platform::GetColor(255, 255, 255), true);
  platform::DrawFormatText(20, 20, platform::GetColor(250, 250, 250), font, "フレーム %d  乱数 %d",
                           frame, platform::GetRand(99));
}

}  // namespace

int main(int argc, char** argv) {
  platform::Options options = platform::ParseArgs(argc, argv, nullptr);
  if (options.verdict != platform::ArgsVerdict::Run) return platform::ReportArgs(options, argv[0]);
  platform::SetClientSize(800, 600);
  platform::SetWindowTitle("Vornhale platform scene");
  if (platform::Init(options) != 0) return 1;
  int font = -1;
  // The first path that installs wins. If neither does, font stays -1 and DrawScene still passes
  // it on.
  for (const char* path :
       {"data/font/ipaexm.ttf", "/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf"}) {
    if (platform::InstallFont(path) > 0) {
      font = platform::CreateFont("IPAex明朝", 18, -1);
      break;
    }
  }
  int picture = MakeHexPicture();
  while (platform::ProcessMessages()) {
    DrawScene(static_cast<int>(platform::FrameCount()), picture, font);
    platform::Flip();
  }
  platform::End();
  return 0;
}
