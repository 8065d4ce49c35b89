// The unit information panel of the menu panel: the state of the battle
// with the general icons, or the selected unit's data with its order icons,
// its reaction distance and its four reaction toggles.
#pragma once

#include "ui/text_objects.h"

class Unit;

class UnitInformationWindowObject : public Object {
 public:
  UnitInformationWindowObject();
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  // The child under the mouse; a new one plays the hover sound.
  Object* HitTest(double originX, double originY, double scrollX, double scrollY) override;

  // (X, Y) is the menu panel's top-left corner on the screen.
  void DrawGeneral(double screenX, double screenY);
  void DrawUnit(Unit* unit, double screenX, double screenY);
  void BuildGeneralIcons();
  void BuildUnitIcons(Unit* unit, double screenX, double screenY);
};

// Builds the menu panel's general icon row at once, for a change of the
// battle's state that no click on the map follows: the end of the deployment
// or of the battle.
void RebuildGeneralIcons();

// One reaction toggle of the selected unit ("歩" "法" "召" "魔"); drawn and
// hit at its own screen coordinates. `value` is its bit, `flag` its state.
class SelectReactFlagObject : public ClickableStringObject {
 public:
  void UpdateSize() override;
  Object* HitTest(double originX, double originY, double scrollX, double scrollY) override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
};
