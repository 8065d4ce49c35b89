// A player at the screen: it moves the mouse, clicks and types through the
// platform's scripted input, as a person does, at the places where the screen
// shows what it wants: an icon or text where its panel draws it, a hex where
// the map view draws it (the view scrolled at its edges first when the hex is
// off screen or under a panel), the message window by its drawn area. Before
// each press it checks that the thing is what the mouse is over (the hover a
// person sees); when the thing is not on screen, or something else lies over
// it, the run fails saying which. It never calls a handler nor changes the
// game's state itself.
//
// Each gesture takes some frames: call Ready(frame) before every frame and
// start the next gesture only when it answers true.
#pragma once

#include <string>
#include <typeinfo>

#include "core/sp.h"

class MapChip;
class Object;
class Unit;
class Window;

namespace vhtest {

class HandPlayer {
 public:
  // False while a gesture is under way, or once the run has failed.
  bool Ready(int frame);

  // Gestures; false (and the run failed, saying why) when the thing is not
  // on screen.
  bool ClickIcon(const std::string& caption);
  // A clickable text of a screen (the title's entries, "決定"), Shift-JIS.
  bool ClickText(const std::string& text);
  // The first element of a kind on screen (a chooser that draws its own text);
  // `what` names it in a failure.
  template <class Kind>
  bool ClickKind(const std::string& what) {
    return ClickMatching(
        [](const Object* element) { return dynamic_cast<const Kind*>(element) != nullptr; }, what);
  }
  bool ClickMatching(bool (*matches)(const Object*), const std::string& what);
  // The n-th row of the formation screen's left list (the buyable types) or,
  // `owned`, of its right list (the formations), by its round picture; a left
  // click buys, a right click on an owned row sells.
  bool ClickFormationRow(bool owned, int n, bool right = false);
  // A unit's picture in the open unit list of a hex.
  bool ClickListedUnit(const Unit* unit);
  // With `shift`, the left Shift key is held over the click.
  bool ClickHex(const MapChip* hex, bool shift = false);
  bool RightClickHex(const MapChip* hex);
  // A right click on an empty spot of the battle's menu panel: it drops the
  // selection, as the map's right click does.
  bool RightClickPanel();
  // A right click on a pop-up's own area (a unit list closes so).
  bool RightClickWindow(Window* window, const std::string& what);
  bool ClickMessage();
  // A left click at a point of the screen that shows nothing to click:
  // `what` names it in a failure.
  bool ClickAt(int x, int y, const std::string& what);
  void PressKey(const std::string& name);
  // Typed text (UTF-8), as the keyboard's text input delivers it.
  void Type(const std::string& utf8);
  void Wait(int frames);

  // What the screen shows, for decisions and the runs' checks.
  bool IconShown(const std::string& caption) const;
  bool TextShown(const std::string& text) const;

  void Fail(const std::string& why);
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  int clicks() const { return clicks_; }

 private:
  enum class Pending { None, Hover, Scroll };
  void Queue(int offset, const std::string& event);
  // A click at the middle of an element found on screen in `panel`; none
  // found fails the run with `what`.
  bool ClickElement(Object* element, Window* panel, const std::string& what);
  // Moves the mouse to (x, y); the press follows once the hover is `target`
  // (or, with no target, the panel is `window`).
  void PointAt(int x, int y, Object* target, Window* window, const std::string& what);
  void Press();
  bool HexOnView(const MapChip* hex, int* x, int* y) const;
  bool ScrollToward(const MapChip* hex);

  int frame_ = 0;
  int readyAt_ = 0;
  Pending pending_ = Pending::None;
  // What the mouse must be over: the element, or one drawn again in its
  // place (a panel rebuilds its icons) of its kind, place and text.
  struct Thing {
    bool any = true;
    const std::type_info* kind = nullptr;
    double x = 0, y = 0;
    std::string text;
    const MapChip* hex = nullptr;
    const Unit* unit = nullptr;
  };
  static Thing ThingOf(const Object* element);
  static bool IsThing(const Object* element, const Thing& thing);
  Thing target_;
  Window* window_ = nullptr;
  std::string what_;
  bool right_ = false;
  bool shift_ = false;
  const MapChip* scrollHex_ = nullptr;
  int scrolls_ = 0;
  int stuck_ = 0;  // bits of the axes (1 x, 2 y) the last scroll could not move
  char scrollAxis_ = 0;
  double scrolledFromX_ = 0;
  double scrolledFromY_ = 0;
  int clicks_ = 0;
  std::string failure_;
};

}  // namespace vhtest
