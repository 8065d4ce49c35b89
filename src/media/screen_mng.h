// The screen size, the scroll position of the map view, the window-size
// watch and the frame's drawing: windows or the loading overlay, the
// targeting cursor, the map's arrow marker and the fade between scenes.
#pragma once

#include <cstdint>

class DrawMng;
class WindowMng;

constexpr int kScreenWidth = 800;  // outside battles, and the least in them
constexpr int kScreenHeight = 600;

class ScreenMng {
 public:
  static ScreenMng* GetInstance();
  virtual ~ScreenMng();

  // 800 x 600, scroll (0, 0), both scroll flags clear, system cursor shown.
  void Reset();
  // Moves the map view, clamped to the map (battle screen only).
  void Scroll(double dx, double dy);
  // The 40 x 30 box around a hex centre (map pixels) lies in the map view.
  bool IsHexOnScreen(double x, double y) const;
  // Main-loop step 3: follows or undoes a resize of the window.
  void WatchWindowSize();
  // Main-loop step 8.
  void Draw();

  // The fade's alpha for a fade counter (0 for none).
  static int FadeAlpha(int counter);
  static int EndingAlpha(int counter);

  double scrollX = 0;
  double scrollY = 0;
  int screenWidth = kScreenWidth;
  int screenHeight = kScreenHeight;
  DrawMng* drawManager = nullptr;
  WindowMng* windowManager = nullptr;
  uint8_t scrolledNow = 0;
  uint8_t scrolledLastFrame = 0;
  uint8_t systemCursor = 1;

 private:
  ScreenMng();
  bool InBattle() const;
  void DrawCursor();
  void DrawFade();
};
