// The elements of the formation screen: the two lists and their rows (the
// buyable types, the owned formations, the right counters, the capacities
// left) and the start icon.
#pragma once

#include "core/sp.h"
#include "flow/formation.h"
#include "ui/graph_objects.h"
#include "ui/text_objects.h"

class CatalogueUnit;
class FormationWindow;

// Sizes of the two lists, from the tabs' right end at x 558.
constexpr int kPurchaseListX = 0;
constexpr int kPurchaseListY = 43;
constexpr int kPurchaseListWidth = 563;
constexpr int kPurchaseListHeight = 418;
constexpr int kFormationListX = 563;
constexpr int kFormationListWidth = 237;
constexpr int kFormationListHeight = 600;
constexpr int kRowGap = 38;
// Formation rows the wheel always leaves on screen.
constexpr int kShownFormationRows = 7;

// A framed box of rows: hit through its rows, drawn with them.
class FormationListObject : public Object {
 public:
  FormationListObject();
  Object* HitTest(double originX, double originY, double scrollX, double scrollY) override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;

 protected:
  Object* AddRow(Object* row, double rowX, double rowY);
};

// The left list: the skills, or the points, capacities and buyable types.
class PurchaseListObject : public FormationListObject {
 public:
  void Rebuild() override;

 private:
  void BuildSkills();
  void BuildOffers(int tab);
};

// The right list: the right counters and the owned formations.
class PurchasedListObject : public FormationListObject {
 public:
  void Rebuild() override;
  void ScrollUp(int firstRow) override;
  void ScrollDown(int firstRow) override;
  int ItemCount() override;

 private:
  void AddRightCounters(int category, double top, double gap);
  void AddFormationRows(int category, double top);
  int HeaderCount() const;
};

// A buyable unit type: a left click buys one, a right click opens its sheet.
class PurchaseItemObject : public ClickableGraphObject {
 public:
  explicit PurchaseItemObject(CatalogueUnit* type);
  Object* HitTest(double originX, double originY, double scrollX, double scrollY) override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
  void OnRightClick(double originX, double originY) override;

  int catalogueId = 0;

 private:
  CatalogueUnit* Type() const;
};

// An owned formation: clicks buy and sell units, with Shift leaders and
// with Ctrl captains.
class PurchasedItemObject : public ClickableGraphObject {
 public:
  explicit PurchasedItemObject(const sp<Formation>& formation);
  Object* HitTest(double originX, double originY, double scrollX, double scrollY) override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
  void OnRightClick(double originX, double originY) override;

  wp<Formation> formation;  // a sale may drop the line under the row
};

// A right counter "label count"; only the label takes the mouse.
class CommandAuthorityObject : public ClickableStringObject {
 public:
  CommandAuthorityObject(const char* label, int right);
  void UpdateSize() override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
  void OnRightClick(double originX, double originY) override;
};

// "label n" with the room left in a category (negative over the rights).
class ShowRemainSpecialityObject : public StringObject {
 public:
  ShowRemainSpecialityObject(const char* label, int category);
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
};

// The screen's formation window, if it is open.
FormationWindow* OpenFormationWindow();
