// The ending's panel: a white screen under the rising credit lines, which
// hands over to the next step when its last line has passed the top.
#pragma once

#include "ui/window.h"

// The last line's y at which the credits hand over.
constexpr int kEndingHandOverY = -24;

class EndingWindow : public Window {
 public:
  void Draw(double scrollX, double scrollY) override;

  int frames = 0;
};
