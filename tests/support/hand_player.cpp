/*
 * Turns a person's gestures into scripted input events stamped with frame numbers. A click takes
 * two steps: a request such as ClickHex queues the mouse move and records what should lie there,
 * and a later Ready call checks the hover and has Press queue the button. A hex out of view needs
 * scrolling first, after which the request is made again. The pending step, the frame it is due
 * and the right and shift flags live in the object between calls, so a new request belongs only
 * after Ready has returned true. Once something has failed, Ready returns false from then on.
 */
#include "support/hand_player.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "battlefield/map_chip.h"
#include "core/game_setting_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "ui/formation_objects.h"
#include "ui/icon_objects.h"
#include "ui/map_chip_object.h"
#include "ui/object.h"
#include "ui/popup_windows.h"
#include "ui/replay_window.h"
#include "ui/window.h"
#include "ui/window_mng.h"

namespace vhtest {

namespace {

constexpr int kPressFrames = 2;   // a mouse's press lasts a frame or two
constexpr int kSettleFrames = 3;  // for the click's effects to run
constexpr int kHexMargin = 18;    // a hex this far inside the view is clear of its edge
constexpr int kMostScrolls = 4;   // edge scrolls tried to bring one hex on screen

WindowMng* Windows() {
  return WindowMng::GetInstance();
}

// Captions and element texts are compared as stored, in Shift-JIS; only the failure messages go
// through this conversion to UTF-8.
std::string Shown(const std::string& sjis) {
  return platform::SjisToUtf8(sjis);
}

// Every element of a panel, its elements' elements too, until `found` says so.
bool Walk(const Object* element, int depth, const std::function<bool(Object*)>& found) {
  for (const sp<Object>& child : element->children) {
    if (!child) continue;
    if (found(child.Get())) return true;
    // The limit bounds the descent: `found` sees at most five levels below the element first
    // passed in.
    if (depth < 4 && Walk(child.Get(), depth + 1, found)) return true;
  }
  return false;
}

// The topmost panel's element that `matches`, and its panel.
// Elements without a size of their own (round buttons) with `sized` false.
Object* FindOnScreen(const std::function<bool(Object*)>& matches, Window** panel,
                     bool sized = true) {
  std::list<sp<Window>> windows = Windows()->windows;
  // Later entries lie on top, so the list is searched from its end and the first panel with a
  // match wins.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    Window* window = it->Get();
    if (window == nullptr) continue;
    Object* hit = nullptr;
    auto test = [&](Object* element) {
      if (element->active == 0 || (sized && (element->width <= 0 || element->height <= 0)) ||
          !matches(element)) {
        return false;
      }
      hit = element;
      return true;
    };
    for (const sp<Object>& child : window->children) {
      if (!child) continue;
      if (test(child.Get()) || Walk(child.Get(), 0, test)) break;
    }
    if (hit != nullptr) {
      *panel = window;
      return hit;
    }
  }
  return nullptr;
}

Object* FindIcon(const std::string& caption, Window** panel) {
  return FindOnScreen(
      [&caption](Object* element) {
        auto* icon = dynamic_cast<IconButtonObject*>(element);
        return icon != nullptr && caption == icon->Caption();
      },
      panel);
}

Object* FindText(const std::string& text, Window** panel) {
  return FindOnScreen(
      [&text](Object* element) {
        // Icon buttons are left to FindIcon, so they never match here, whatever their text.
        return dynamic_cast<IconButtonObject*>(element) == nullptr && element->text == text;
      },
      panel);
}

std::string HexName(const MapChip* hex) {
  return "(" + std::to_string(static_cast<int>(hex->column)) + "," +
         std::to_string(static_cast<int>(hex->row)) + ")";
}

// Left and top edges count as inside, right and bottom as outside: a panel at x 30 and 420 wide
// covers 30 to 449. A panel without size covers nothing.
bool Inside(const Window* window, int x, int y) {
  return window->width > 0 && window->height > 0 && x >= window->x &&
         x < window->x + window->width && y >= window->y && y < window->y + window->height;
}

}  // namespace

// Carries on a gesture begun by an earlier request. True only when nothing is pending and the wait
// is over; a call that takes a pending step returns false, as that step uses up the turn.
bool HandPlayer::Ready(int frame) {
  frame_ = frame;
  if (failed() || frame < readyAt_) return false;
  if (pending_ == Pending::Hover) {
    pending_ = Pending::None;
    Press();
    return false;
  }
  if (pending_ == Pending::Scroll) {
    // Cleared before the repeat, because ClickHex may set Pending::Scroll again when one scroll
    // was not enough. scrolls_ and stuck_ are kept across such repeats, so the tries add up.
    pending_ = Pending::None;
    const MapChip* hex = scrollHex_;
    scrollHex_ = nullptr;
    if (right_) {
      RightClickHex(hex);
    } else {
      ClickHex(hex, shift_);
    }
    return false;
  }
  // A fresh gesture gets its full number of scrolls and both axes again.
  scrolls_ = 0;
  stuck_ = 0;
  return true;
}

// Offsets count from the frame of the last Ready call: at frame 10, offset 1 with "down left"
// queues "11 down left".
void HandPlayer::Queue(int offset, const std::string& event) {
  std::string error;
  if (!platform::QueueScriptedInput(std::to_string(frame_ + offset) + " " + event, &error)) {
    Fail("the player's own input was refused: " + error);
  }
}

// Only moves the mouse; the button follows from Press at the next ready frame. A null target
// accepts whatever element of the window lies there.
void HandPlayer::PointAt(int x, int y, Object* target, Window* window, const std::string& what) {
  Queue(1, "move " + std::to_string(x) + " " + std::to_string(y));
  target_ = ThingOf(target);
  window_ = window;
  what_ = what;
  pending_ = Pending::Hover;
  readyAt_ = frame_ + 2;  // the move arrives, the next frame finds what lies under it
}

// Copies the element's traits and not its address, so an element rebuilt before the press with the
// same traits still counts, and IsThing never touches the old one. The type_info object lives as
// long as the program, so `kind` stays valid.
HandPlayer::Thing HandPlayer::ThingOf(const Object* element) {
  Thing thing;
  if (element == nullptr) return thing;
  thing.any = false;
  thing.kind = &typeid(*element);
  thing.x = element->x;
  thing.y = element->y;
  thing.text = element->text;
  thing.hex = element->mapChip;
  thing.unit = element->unit;
  return thing;
}

bool HandPlayer::IsThing(const Object* element, const Thing& thing) {
  if (thing.any) return true;
  if (element == nullptr) return false;
  return typeid(*element) == *thing.kind && element->x == thing.x && element->y == thing.y &&
         element->text == thing.text && element->mapChip == thing.hex &&
         element->unit == thing.unit;
}

// The press, once the mouse is over the thing a person would click.
void HandPlayer::Press() {
  WindowMng* windows = Windows();
  // A null window_, as ClickAt leaves it, accepts any panel. Otherwise the address is only
  // compared, never followed.
  const bool overPanel = window_ == nullptr || windows->GetHoverWindow() == window_;
  if (!overPanel || !IsThing(windows->GetHoverObject(), target_)) {
    const Object* hover = windows->GetHoverObject();
    std::string over = hover == nullptr ? "no element" : typeid(*hover).name();
    if (auto* icon = dynamic_cast<const IconButtonObject*>(hover))
      over += std::string(" \"") + Shown(icon->Caption()) + "\"";
    if (hover != nullptr && !hover->text.empty()) over += " \"" + Shown(hover->text) + "\"";
    Fail(what_ + " is not under the mouse: it is over " + over);
    return;
  }
  const char* button = right_ ? "right" : "left";
  // The key goes down in the button's frame and comes up one frame after it, so shift is held for
  // the whole press.
  if (shift_) Queue(1, "key down LSHIFT");
  Queue(1, std::string("down ") + button);
  Queue(1 + kPressFrames, std::string("up ") + button);
  if (shift_) Queue(2 + kPressFrames, "key up LSHIFT");
  // Pressed at frame 12, the button goes down at 13 and up at 15, shift is released at 16, and the
  // hand is ready again at 19.
  readyAt_ = frame_ + 2 + kPressFrames + kSettleFrames;
  ++clicks_;
}

bool HandPlayer::ClickElement(Object* element, Window* panel, const std::string& what) {
  if (element == nullptr) {
    Fail(what + " is not on screen");
    return false;
  }
  right_ = shift_ = false;
  // Aims at the middle; an element's position is relative to its panel. With the panel at x 30 and
  // an element at 150, 40 wide, the mouse goes to 200.
  PointAt(static_cast<int>(panel->x + element->x + element->width / 2),
          static_cast<int>(panel->y + element->y + element->height / 2), element, panel, what);
  return true;
}

bool HandPlayer::ClickIcon(const std::string& caption) {
  Window* panel = nullptr;
  Object* icon = FindIcon(caption, &panel);
  return ClickElement(icon, panel, "the icon \"" + Shown(caption) + "\"");
}

bool HandPlayer::ClickText(const std::string& text) {
  Window* panel = nullptr;
  Object* element = FindText(text, &panel);
  return ClickElement(element, panel, "\"" + Shown(text) + "\"");
}

bool HandPlayer::ClickMatching(bool (*matches)(const Object*), const std::string& what) {
  Window* panel = nullptr;
  Object* element = FindOnScreen([matches](Object* each) { return matches(each); }, &panel);
  return ClickElement(element, panel, what);
}

// `n` counts from 0 among the rows of the wanted kind, while the messages count from 1.
bool HandPlayer::ClickFormationRow(bool owned, int n, bool right) {
  Window* panel = nullptr;
  int seen = 0;
  Object* row = FindOnScreen(
      [&seen, n, owned](Object* element) {
        const bool kind = owned ? dynamic_cast<PurchasedItemObject*>(element) != nullptr
                                : dynamic_cast<PurchaseItemObject*>(element) != nullptr;
        // `seen` rises only for rows of the right kind, because && stops before it for the others.
        return kind && seen++ == n;
      },
      &panel, false);
  const std::string what =
      std::string(owned ? "formation" : "buyable type") + " " + std::to_string(n + 1);
  if (row == nullptr) {
    Fail("the formation screen shows no " + what);
    return false;
  }
  right_ = right;
  shift_ = false;
  // Its round button: the picture, 30 pixels across from the row's corner.
  PointAt(static_cast<int>(panel->x + row->x + 15), static_cast<int>(panel->y + row->y + 15), row,
          panel, "the " + what);
  return true;
}

bool HandPlayer::ClickListedUnit(const Unit* unit) {
  Window* list = Windows()->stackWindow;
  if (list == nullptr) {
    Fail("no unit list is open");
    return false;
  }
  for (size_t i = 1; i < list->children.size(); ++i) {
    Object* picture = list->children[i].Get();
    if (picture == nullptr || picture->unit != unit) continue;
    right_ = shift_ = false;
    PointAt(static_cast<int>(list->x + picture->x + picture->width / 2),
            static_cast<int>(list->y + picture->y + picture->height / 2), picture, list,
            "the unit's picture in the unit list");
    return true;
  }
  Fail("the unit list does not show the unit");
  return false;
}

// Tells whether a click at the hex's centre would reach it, clear of the view's edge and of the
// panels above. *x and *y are set even when the hex is out of view or covered, but left alone when
// there is no cell or no view.
bool HandPlayer::HexOnView(const MapChip* hex, int* x, int* y) const {
  const MapChipObject* cell = hex->GetMapChipObject();
  const Window* view = Windows()->hexWindow;
  if (cell == nullptr || view == nullptr) return false;
  const ScreenMng* screen = ScreenMng::GetInstance();
  *x = static_cast<int>(cell->x) - static_cast<int>(screen->scrollX);
  *y = static_cast<int>(cell->y) - static_cast<int>(screen->scrollY);
  if (*x < view->x + kHexMargin || *x >= view->x + view->width - kHexMargin ||
      *y < view->y + kHexMargin || *y >= view->y + view->height - kHexMargin) {
    return false;
  }
  // The panels over the map: the menu, the log, the minimap, pop-ups.
  bool above = false;
  // Only panels listed after the map view can cover it, so those before it are skipped.
  for (const sp<Window>& window : Windows()->windows) {
    if (window.Get() == view) {
      above = true;
      continue;
    }
    if (!above || !window || window.Get() == Windows()->replayWindow) continue;
    if (dynamic_cast<MiniMapWindow*>(window.Get()) && Windows()->minimapShown == 0) continue;
    // Nine points, the centre and 18 pixels to each side of it, stand in for the hex's area.
    for (int dx : {-kHexMargin, 0, kHexMargin}) {
      for (int dy : {-kHexMargin, 0, kHexMargin}) {
        if (Inside(window.Get(), *x + dx, *y + dy)) return false;
      }
    }
  }
  return true;
}

// Scrolls the map with the mouse at the screen's edge, on the axis where the
// hex lies outside the view's clear part (above the panels along the bottom),
// as far as brings it to the middle of that part; an axis that did not move
// at the last try is left. False when no edge can move it.
bool HandPlayer::ScrollToward(const MapChip* hex) {
  const MapChipObject* cell = hex->GetMapChipObject();
  const Window* view = Windows()->hexWindow;
  const Window* menu = Windows()->menuWindow;
  if (cell == nullptr || view == nullptr) return false;
  const ScreenMng* screen = ScreenMng::GetInstance();
  if (scrolls_ > 0) {
    // The last scroll left its axis where it was, so that axis is spent: bit 1 marks x, bit 2
    // marks y.
    if (screen->scrollX == scrolledFromX_ && scrollAxis_ == 'x') stuck_ |= 1;
    if (screen->scrollY == scrolledFromY_ && scrollAxis_ == 'y') stuck_ |= 2;
  }
  const double clearBottom = menu != nullptr ? menu->y : view->y + view->height;
  const double x = cell->x - screen->scrollX;
  const double y = cell->y - screen->scrollY;
  const double dx = x - (view->x + view->width / 2);
  const double dy = y - (view->y + clearBottom) / 2;
  const bool xClear = x >= view->x + kHexMargin && x < view->x + view->width - kHexMargin;
  const bool yClear = y >= view->y + kHexMargin && y < clearBottom - kHexMargin;
  // Off the clear part on an axis: that axis; under a pop-up: the longer way.
  char axis = !xClear ? 'x' : !yClear ? 'y' : std::abs(dx) >= std::abs(dy) ? 'x' : 'y';
  // A spent axis is swapped for the other; if that one is spent too, or the scrolls are used up,
  // the next line gives up.
  if (stuck_ & (axis == 'x' ? 1 : 2)) axis = axis == 'x' ? 'y' : 'x';
  if ((stuck_ & (axis == 'x' ? 1 : 2)) || ++scrolls_ > kMostScrolls) return false;
  // At least 1, so that the divisions below never divide by zero.
  const double speed = std::max(1, GameSettingMng::GetInstance()->scrollSpeed);
  const int midX = screen->screenWidth / 2;
  const int midY = static_cast<int>(clearBottom / 2);
  int edgeX = midX, edgeY = midY, frames = 0;
  if (axis == 'x') {
    edgeX = dx < 0 ? 0 : screen->screenWidth;
    // Counts on the map moving `speed` pixels a frame while the mouse is at the edge: 130 pixels
    // at speed 15 make 8.67, so 9 frames.
    frames = static_cast<int>(std::ceil(std::abs(dx) / speed));
  } else {
    edgeY = dy < 0 ? 0 : screen->screenHeight;
    frames = static_cast<int>(std::ceil(std::abs(dy) / speed));
  }
  // Already in the middle on this axis, so scrolling along it cannot help.
  if (frames == 0) return false;
  scrollAxis_ = axis;
  scrolledFromX_ = screen->scrollX;
  scrolledFromY_ = screen->scrollY;
  Queue(1, "move " + std::to_string(edgeX) + " " + std::to_string(edgeY));
  // Takes the mouse off the edge again, or the map would go on scrolling.
  Queue(1 + frames, "move " + std::to_string(midX) + " " + std::to_string(midY));
  scrollHex_ = hex;
  pending_ = Pending::Scroll;
  // Two frames after the mouse is sent back, so the map has come to rest before its position is
  // compared with the old one.
  readyAt_ = frame_ + 3 + frames;
  return true;
}

// True means the gesture is under way, perhaps only as a scroll; Ready then calls this again with
// the same shift.
bool HandPlayer::ClickHex(const MapChip* hex, bool shift) {
  right_ = false;
  shift_ = shift;
  int x = 0, y = 0;
  if (hex == nullptr || hex->GetMapChipObject() == nullptr) {
    Fail("the hex is not on the map view");
    return false;
  }
  if (!HexOnView(hex, &x, &y)) {
    if (ScrollToward(hex)) return true;
    Fail("the hex " + HexName(hex) + " cannot be brought on screen");

    return false;
  }
  PointAt(x, y, hex->GetMapChipObject(), Windows()->hexWindow, "the hex " + HexName(hex));
  return true;
}

bool HandPlayer::RightClickHex(const MapChip* hex) {
  if (!ClickHex(hex)) return false;
  // Set after ClickHex, which clears it. That is early enough: the flag is read only later, by
  // Press or by Ready when it repeats the request after a scroll.
  right_ = true;
  return true;
}

bool HandPlayer::RightClickPanel() {
  Window* menu = Windows()->menuWindow;
  if (menu == nullptr) {
    Fail("the battle's menu panel is not on screen");
    return false;
  }
  right_ = true;
  shift_ = false;
  // Its top right corner, where the unit's name and magic are written.
  PointAt(static_cast<int>(menu->x + menu->width - 12), static_cast<int>(menu->y + 12), nullptr,
          menu, "the menu panel");
  return true;
}

bool HandPlayer::RightClickWindow(Window* window, const std::string& what) {
  // A window the manager no longer holds is reported before any of its fields are read.
  if (window == nullptr || !Windows()->Holds(window)) {
    Fail(what + " is not on screen");
    return false;
  }
  right_ = true;
  shift_ = false;
  // Its frame's top edge, clear of the pictures it lists.
  PointAt(static_cast<int>(window->x + window->width / 2), static_cast<int>(window->y + 2), nullptr,
          window, what);
  return true;
}

bool HandPlayer::ClickMessage() {
  Window* message = Windows()->messageWindow;
  if (message == nullptr) {
    Fail("no message window is on screen");
    return false;
  }
  right_ = shift_ = false;
  PointAt(static_cast<int>(message->x + message->width / 2),
          static_cast<int>(message->y + message->height / 2), nullptr, message,
          "the message window");
  return true;
}

// For a bare point: no target and no window are recorded, so Press goes ahead whatever lies under
// the mouse.
bool HandPlayer::ClickAt(int x, int y, const std::string& what) {
  right_ = shift_ = false;
  Queue(1, "move " + std::to_string(x) + " " + std::to_string(y));
  what_ = what;
  target_ = Thing{};
  window_ = nullptr;
  pending_ = Pending::Hover;
  readyAt_ = frame_ + 2;
  return true;
}

// Needs no hover check, so both events are queued at once: asked at frame 10, the key goes down at
// 11 and up at 13, and the hand is ready at 16.
void HandPlayer::PressKey(const std::string& name) {
  Queue(1, "key down " + name);
  Queue(1 + kPressFrames, "key up " + name);
  readyAt_ = frame_ + 1 + kPressFrames + kSettleFrames;
}

void HandPlayer::Type(const std::string& utf8) {
  Queue(1, "text " + utf8);
  readyAt_ = frame_ + 1 + kSettleFrames;
}

void HandPlayer::Wait(int frames) {
  // Only lengthens a wait already set: with readyAt_ at 19, Wait(3) at frame 12 leaves it at 19.
  readyAt_ = std::max(readyAt_, frame_ + frames);
}

// Uses the same search as ClickIcon, so true means the icon exists and is active; another panel
// may still lie over it.
bool HandPlayer::IconShown(const std::string& caption) const {
  Window* panel = nullptr;
  return FindIcon(caption, &panel) != nullptr;
}

bool HandPlayer::TextShown(const std::string& text) const {
  Window* panel = nullptr;
  return FindText(text, &panel) != nullptr;
}

void HandPlayer::Fail(const std::string& why) {
  // Later failures are dropped, so failure_ names the first cause.
  if (failed()) return;
  failure_ = "frame " + std::to_string(frame_) + ": " + why;
  std::fprintf(stderr, "hand player: %s\n", failure_.c_str());
}

}  // namespace vhtest
