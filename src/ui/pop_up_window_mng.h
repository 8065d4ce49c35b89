// The one tooltip of the screen: lines of text (and a hex's feature and mine
// icons) in a frame box beside the mouse, flipped at the screen edges. Its
// users fill it anew in every frame they show it.
#pragma once

#include <string>
#include <vector>

#include "ui/object.h"

class MapChip;

constexpr int kTooltipLineBytes = 256;

class PopUpWindowMng {
 public:
  static PopUpWindowMng* GetInstance();
  virtual ~PopUpWindowMng();

  // Empties the lines and forgets the hex.
  void Clear();
  // Appends a copy of `lineBuffer`.
  void AddLine();
  // Appends a copy of a text (the same as formatting it into the buffer).
  void AddLine(const char* line);
  // The widest line in the tooltip's font; 0 for none.
  int GetMaxLineWidth() const;
  // Places the tooltip at the mouse and draws it.
  void Draw();
  // The hex shows at least one icon below the lines.
  bool HasIcons() const;

  std::vector<std::string> lines;
  double positionX = 0;
  double positionY = 0;
  double width = 0;
  double height = 0;
  Observed<MapChip> mapChip;
  Rgb outerColor = kFrameOuter;
  Rgb innerColor = kFrameInner;
  Rgb fillColor = kFrameFill;
  char lineBuffer[kTooltipLineBytes] = {};

 private:
  PopUpWindowMng();
  void Place();
  void DrawIcons() const;
};
