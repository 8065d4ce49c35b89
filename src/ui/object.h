// The screen element: everything that is drawn in a panel or reacts to the
// mouse. Panels hold their elements through sp<Object>, draw them in order
// and pass them the frame's input.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "combat/effect.h"
#include "core/sp.h"
#include "platform/platform.h"

class CombatEffect;
class HexWindow;
class Log;
class MapChip;
class MessageText;
class ReplayMapChip;
class ReplayUnit;
class Unit;

// One colour of a frame box, as red, green and blue.
struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// The frame box colours of every panel, pop-up and tooltip.
constexpr Rgb kFrameOuter{166, 36, 16};
constexpr Rgb kFrameInner{146, 166, 16};
constexpr Rgb kFrameFill{232, 242, 196};

// A pair of doubles that an element follows (a panel's position or size).
struct BoundPair {
  const double* first = nullptr;
  const double* second = nullptr;
  bool IsSet() const { return first != nullptr && second != nullptr; }
};

// The minimap's hex table: 100 columns of 100 rows.
constexpr int kGridSize = 100;
using MapChipGrid = std::array<std::array<MapChip*, kGridSize>, kGridSize>;

class Object {
 public:
  Object();
  virtual ~Object();

  virtual void UpdateSize();
  virtual void PlaceCentered(int y);
  virtual void SetMessage(sp<MessageText> message);
  virtual void Rebuild();
  virtual Object* HitTest(double originX, double originY, double scrollX, double scrollY);
  virtual void Draw(double scrollX, double scrollY, double originX, double originY);
  virtual void DrawMarker(double scrollX, double scrollY, double originX, double originY);
  virtual void DrawOverlay(double scrollX, double scrollY, double originX, double originY);
  virtual void DrawMist(double scrollX, double scrollY, double originX, double originY);
  virtual void DrawHover(double scrollX, double scrollY, double originX, double originY);
  virtual void OnMapSelect(HexWindow* view);
  virtual void OnLeftClick(double originX, double originY);
  virtual void OnRightClick(double originX, double originY);
  virtual void OnDragStart(double originX, double originY);
  virtual void OnDrag(double originX, double originY);
  virtual void OnDragEnd(double originX, double originY);
  virtual void OnEscapeKey(double originX, double originY);
  virtual void OnSpaceKey(double originX, double originY);
  virtual void EndInput();
  virtual void OnInputFinished();
  virtual void Reserved(int value);
  virtual void Refresh();
  virtual void Redraw(double scrollX, double scrollY, double originX, double originY);
  virtual void OnMapHover(double scrollX, double scrollY, HexWindow* view);
  virtual void OnMapCommand(double scrollX, double scrollY, HexWindow* view);
  virtual void Update();
  virtual void SetY(int newY);
  virtual bool IsFinished();
  virtual void ScrollUp(int firstRow);
  virtual void ScrollDown(int firstRow);
  virtual int ItemCount();

  void SetText(const char* newText);
  void SetTextInt(int n);
  std::string GetText() const { return text; }
  // The frame box over the element's own rectangle, blended at 225.
  void DrawFrameBox() const;
  // The plain rectangle test of the base (active, size, mouse inside).
  bool ContainsMouse(double originX, double originY) const;

  uint8_t alive = 1;
  uint8_t active = 0;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  BoundPair boundPosition;
  BoundPair boundSize;
  int value = 0;
  int picture = 0;
  int font = 0;
  platform::Color textColor = 0;
  platform::Color hoverColor = 0;
  int picture2 = 0;
  double rate = 0;
  int* boundInt = nullptr;
  double* boundDouble = nullptr;
  std::string text;
  Observed<MapChip> mapChip;            // a loaded map replaces the hexes under the view
  ReplayMapChip* replayChip = nullptr;  // the replay keeps its hex copies for good
  uint8_t flag = 0;
  wp<Object> targetObject;
  UnitHandle unit;
  Rgb outerColor = kFrameOuter;
  Rgb innerColor = kFrameInner;
  Rgb fillColor = kFrameFill;
  sp<CombatEffect> combatEffect;
  std::unique_ptr<MapChipGrid> grid;
  std::list<sp<Log>> pieces;
  std::list<ReplayUnit*> replayTargets;
  std::list<sp<Object>> children;
  std::list<sp<MessageText>> messages;
};

// Draws the three-line frame with its fill over (left, top)-(right, bottom),
// without touching the blend mode.
void DrawFrame(int left, int top, int right, int bottom, const Rgb& outer, const Rgb& inner,
               const Rgb& fill);

// A weak observer of an element or panel that some sp owns; none for a raw
// object that no sp holds (making an sp of it would delete it).
template <class T>
wp<T> ObserveOwned(T* object) {
  wp<T> observer;
  if (object == nullptr) return observer;
  if (sp_detail::FindFamily(sp_detail::ObjectKey(object)) == nullptr) return observer;
  sp<T> holder(object);
  observer = holder;
  return observer;
}
