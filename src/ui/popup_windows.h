// The pop-up panels of the battle: the unit lists of a hex (pick a unit,
// pick the enemy to attack, pick the carrier to board), the three targeting
// modes that have no panel of their own, and the confirm box.
#pragma once

#include "core/sp.h"
#include "ui/graph_objects.h"
#include "ui/window.h"

class Effect;

constexpr int kUnitListWidth = 107;
constexpr int kUnitListHeight = 173;

// The background, then one 31 x 31 picture per listed unit, three a row.
class UnitListWindow : public Window {
 public:
  // Follows the mouse by its centre.
  void OnDrag(Object* element) override;
  void LayoutChildren() override;
  // The listed units' pictures (the background excluded).
  int PictureCount() const;
};

class StackWindow : public UnitListWindow {
 public:
  void OnRightClick(Object* element) override;
};

class CombatStackWindow : public UnitListWindow {
 public:
  void OnRightClick(Object* element) override;
};

class TransportWindow : public UnitListWindow {
 public:
  void OnRightClick(Object* element) override;
};

// Bombardment targeting: rebuilds the target markers in every frame.
class BombardmentWindow : public Window {
 public:
  BombardmentWindow();
  Window* HitTest() override;
};

// Point-fire targeting: the map under it keeps the mouse.
class DirectAttackWindow : public Window {
 public:
  Window* HitTest() override;
};

// Turning: the selected unit faces the mouse in every frame.
class TurnAngleWindow : public Window {
 public:
  TurnAngleWindow();
  Window* HitTest() override;
  double savedFacing = 0;  // restored when the turn is cancelled
};

// Covers the screen so that its caller cannot be clicked again meanwhile.
class ConfirmWindow : public Window {
 public:
  void OnScreenResized() override;
  ~ConfirmWindow() override;
  // A right click anywhere answers no.
  void OnRightClick(Object* element) override;
  sp<Effect> yesEffect;
  sp<Object> noButton;
};

// A unit's picture in a unit list; `unit` is the unit shown.
class UnitListPictureObject : public RightClickableGraphObject {
 public:
  UnitListPictureObject();
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  // The red frame around the picture.
  void DrawFrame(double originX, double originY) const;
  // The unit's name, condition and movement in the tooltip; `hitRate`
  // below 0 adds no hit-rate line.
  void FillTooltip(double hitRate) const;
};

class StackWindowUnitGraphObject : public UnitListPictureObject {
 public:
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  // Brings the unit to the top of its hex; an own unit is selected.
  void OnLeftClick(double originX, double originY) override;
};

class CombatStackWindowUnitGraphObject : public UnitListPictureObject {
 public:
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  // Books the selected unit's fire at this unit.
  void OnLeftClick(double originX, double originY) override;
};

class TransportWindowUnitGraphObject : public UnitListPictureObject {
 public:
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  // The selected unit boards this carrier.
  void OnLeftClick(double originX, double originY) override;
};
