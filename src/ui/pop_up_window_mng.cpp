/*
 * Collects text lines for a single shared tooltip, then sizes, places and draws it. Callers start
 * with Clear, add lines through `lineBuffer` or the text overload, may set `mapChip` for the
 * icons, and finish with Draw. Draw runs Place first, because the size depends on the lines and
 * icons present at that moment. Lines stay until the next Clear, so leaving it out would stack new
 * text under the old.
 */
#include "ui/pop_up_window_mng.h"

#include <cstring>

#include "battlefield/map_chip.h"
#include "core/input.h"
#include "core/shell.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"

namespace {
constexpr int kLineHeight = 17;
constexpr int kMargin = 5;
constexpr int kOffset = 15;
constexpr int kIconRow = 29;
constexpr int kIconSize = 24;
constexpr int kExtraKeyBase = 51;
}  // namespace

PopUpWindowMng* PopUpWindowMng::GetInstance() {
  static PopUpWindowMng instance;
  return &instance;
}

PopUpWindowMng::PopUpWindowMng() = default;
PopUpWindowMng::~PopUpWindowMng() = default;

void PopUpWindowMng::Clear() {
  lines.clear();
  mapChip = nullptr;
}

void PopUpWindowMng::AddLine() {
  // Callers write into the public buffer themselves, so the last byte is forced to a terminator
  // before the buffer is read as a string.
  lineBuffer[kTooltipLineBytes - 1] = '\0';
  lines.emplace_back(lineBuffer);
}

void PopUpWindowMng::AddLine(const char* line) {
  // A null text becomes an empty line, which still takes up a line's height.
  std::snprintf(lineBuffer, sizeof lineBuffer, "%s", line != nullptr ? line : "");
  AddLine();
}

int PopUpWindowMng::GetMaxLineWidth() const {
  int widest = 0;
  for (const std::string& line : lines) {
    const int lineWidth = platform::TextWidth(line.c_str(), fontHandle12);
    if (lineWidth > widest) widest = lineWidth;
  }
  return widest;
}

bool PopUpWindowMng::HasIcons() const {
  if (mapChip == nullptr) return false;
  return mapChip->extras != 0 || mapChip->HasKnownMines(PlayerMng::GetInstance()->side);
}

void PopUpWindowMng::Place() {
  const int mx = mouseX;
  const int my = mouseY;
  positionX = mx + kOffset;
  positionY = my + kOffset;
  width = GetMaxLineWidth() + 10;
  // Three lines give 17 * 3 + 5 = 56 pixels; an icon row makes it 85.
  height = kLineHeight * static_cast<int>(lines.size()) + kMargin;
  if (HasIcons()) height += kIconRow;
  const ScreenMng* screen = ScreenMng::GetInstance();
  // Flips to the left of the mouse when the right edge would be cut. On a screen 800 wide with the
  // mouse at 790 and a width of 100, 805 + 100 is too far, so the box starts at 790 - 100 - 15 =
  // 675.
  if (static_cast<int>(positionX) + static_cast<int>(width) > screen->screenWidth) {
    positionX = mx - static_cast<int>(width) - kOffset;
  }
  if (static_cast<int>(positionY) + static_cast<int>(height) > screen->screenHeight) {
    positionY = my - static_cast<int>(height) - kOffset;
  }
}

void PopUpWindowMng::Draw() {
  Place();
  const int left = static_cast<int>(positionX);
  const int top = static_cast<int>(positionY);
  DrawFrame(left, top, left + static_cast<int>(width), top + static_cast<int>(height), outerColor,
            innerColor, fillColor);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    platform::DrawText(left + kMargin, top + kLineHeight * static_cast<int>(k) + kMargin,
                       lines[k].c_str(), colorBlack, fontHandle12);
  }
  if (mapChip != nullptr) DrawIcons();
}

void PopUpWindowMng::DrawIcons() const {
  GraphMng* graphs = GraphMng::GetInstance();
  const int iconY =
      static_cast<int>(positionY) + kLineHeight * static_cast<int>(lines.size()) + kMargin;
  int n = 0;
  // Counts up only when an icon is really drawn, so a missing feature leaves no gap: the icons
  // start 5, 34 and 63 pixels from the left edge.
  auto nextX = [&]() { return static_cast<int>(positionX) + kIconRow * n++ + kMargin; };
  for (int bit = 0; bit < 2; ++bit) {
    if ((mapChip->extras & (1 << bit)) == 0) continue;
    const int iconX = nextX();
    platform::DrawImageStretched(iconX, iconY, iconX + kIconSize, iconY + kIconSize,
                                 graphs->GetTerrainPicture(kExtraKeyBase + bit), true);
  }
  if (mapChip->HasKnownMines(PlayerMng::GetInstance()->side)) {
    platform::DrawImage(nextX(), iconY, graphs->GetPicture(picture::PlaceMineIcon), true);
  }
}
