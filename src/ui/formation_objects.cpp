/*
 * Fills and runs the two lists of the army-buying screen. Each list's Rebuild drops its rows and
 * creates them anew for the tab that the open FormationWindow reports. The rows defined here keep
 * an id, an index or a weak reference and look the figures up when they draw, so a purchase shows
 * without a rebuild as long as the set of rows stays the same. Clicks on an offer go out as
 * effects through ProgressMng, while clicks on an owned formation or a right counter change the
 * army directly.
 */
#include "ui/formation_objects.h"

#include "battlefield/catalogue_unit.h"
#include "battlefield/catalogue_unit_mng.h"
#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/formation_mng.h"
#include "flow/player_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/point_objects.h"
#include "ui/screen_windows.h"
#include "ui/window_mng.h"

namespace {

// Indices into keyState. The right-hand Shift and Ctrl keys are not looked at.
constexpr int kLeftShiftKey = 42;
constexpr int kLeftCtrlKey = 29;
constexpr int kButtonRadius = 15;
// Parking place for rows scrolled out of the list. PurchasedItemObject::Draw compares y with it
// exactly, so it has to be assigned as it is, without the list's own y added.
constexpr int kHiddenY = -1000;
constexpr int kListBottom = 580;
// Tab 0 holds the skills and tab 1 the overall view; from 2 on, tab minus 2 is the category, so
// tab 4 is category 2.
constexpr int kAllTab = 1;
constexpr int kFirstCategoryTab = 2;

// Indexed by category number, as is kCapacityLabels. Both must keep the same order, because the
// same index also picks the rights and the capacity shown beside the label.
constexpr const char* kCategoryNames[kPurchaseCategories] = {"歩兵", "魔獣", "法兵",
                                                             "工兵", "偵察", "支援"};
constexpr const char* kCapacityLabels[kPurchaseCategories] = {
    "歩兵残り編成可能数", "魔獣残り編成可能数", "法兵残り編成可能数",
    "工兵残り編成可能数", "偵察残り編成可能数", "支援残り編成可能数"};

// Returns the pointer with its own type, so that the call can sit inside AddRow. With black as the
// hover colour it equals the text colour, and hovering changes nothing.
template <class T>
T* Labelled(T* element, const char* text, platform::Color hover) {
  element->SetText(text);
  element->font = fontHandle14;
  element->textColor = colorBlack;
  element->hoverColor = hover;
  return element;
}

// Without an open window the answer is kBriefingCategory, which no branch of the two Rebuild
// methods accepts, so both lists stay empty.
int SelectedTab() {
  const FormationWindow* window = OpenFormationWindow();
  return window != nullptr ? window->GetSelectedCategory() : kBriefingCategory;
}

// The 31 x 31 round button of a row.
bool InButton(const Object* row, double originX, double originY) {
  // The circle's centre lies 15 pixels right of and below the row's corner. A mouse 9 across and
  // 12 down from it gives 81 + 144 = 225, exactly 15 squared, and still hits; 10 across and 12
  // down gives 244 and misses.
  const int dx = mouseX - static_cast<int>(originX + row->x + kButtonRadius);
  const int dy = mouseY - static_cast<int>(originY + row->y + kButtonRadius);
  return dx * dx + dy * dy <= kButtonRadius * kButtonRadius;
}

// The picture, the name and the line below it of a row.
void DrawRow(const Object* row, double originX, double originY, int image, const char* name,
             const char* below) {
  const int left = static_cast<int>(originX + row->x);
  const int top = static_cast<int>(originY + row->y);
  // Image 0 means there is no picture. The text keeps its indent of 36 either way, so the names
  // stay aligned.
  if (image != 0) platform::DrawImage(left, top, image, true);
  platform::DrawFormatText(left + 36, top, colorBlack, fontHandle14, "%s", name);
  platform::DrawFormatText(left + 36, top + 15, colorBlack, fontHandle14, "%s", below);
}

// Repaints only the picture, at the very spot DrawRow uses, so the red one covers the normal one
// and the text is left alone.
void DrawRedPicture(const Object* row, double originX, double originY, int image) {
  if (image == 0) return;
  platform::DrawImage(static_cast<int>(originX + row->x), static_cast<int>(originY + row->y), image,
                      true);
}

// A type is offered in its category to its nation once researched far enough.
bool IsOffered(const CatalogueUnit& type, int category) {
  // The type's own research cost is added to the player's points, so a type is offered up to one
  // cost ahead: with 100 points required and a cost of 30, a player with 70 sees it and one with
  // 69 does not.
  const PlayerMng* player = PlayerMng::GetInstance();
  return type.GetCategory() == category && type.nation == player->nation &&
         type.researchPoints <= player->researchPoints + type.CalcResearchCost();
}

}  // namespace

// The cast gives null both when no window is open and when the window is of another type, so
// callers need only one test.
FormationWindow* OpenFormationWindow() {
  return dynamic_cast<FormationWindow*>(WindowMng::GetInstance()->formationWindow);
}

FormationListObject::FormationListObject() {
  active = 1;
}

// Answers with the row and not the list, so clicks reach the row directly. The gaps between rows
// yield null, and where rows overlap the one added first wins.
Object* FormationListObject::HitTest(double originX, double originY, double scrollX,
                                     double scrollY) {
  for (const sp<Object>& row : children) {
    if (!row || row->active == 0) continue;
    if (Object* hit = row->HitTest(originX, originY, scrollX, scrollY)) return hit;
  }
  return nullptr;
}

void FormationListObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  DrawFrameBox();
  // Held: a row's draw may queue effects but never drops the list itself.
  for (const sp<Object>& row : children) {
    if (row) row->Draw(scrollX, scrollY, originX, originY);
  }
}

// Takes ownership of a freshly created row. The list's position is added once, here, so rows are
// stored in panel coordinates and do not follow if the list is moved later.
Object* FormationListObject::AddRow(Object* row, double rowX, double rowY) {
  row->x = x + rowX;
  row->y = y + rowY;
  children.push_back(sp<Object>(row));
  return row;
}

void PurchaseListObject::Rebuild() {
  children.clear();
  const int tab = SelectedTab();
  if (tab == 0) BuildSkills();
  if (tab >= kAllTab && tab < kBriefingCategory) BuildOffers(tab);
}

void PurchaseListObject::BuildSkills() {
  PlayerMng* player = PlayerMng::GetInstance();
  AddRow(Labelled(new ShowRemainPointObject("スキルポイント", &player->skillPoints),
                  "スキルポイント", colorBlack),
         5, 5);
  int row = 0;
  for (const SkillRow& skill : kSkillRows) {
    Object* element =
        Labelled(new ShowSkillPointObject(skill.label, skill.skill), skill.label, colorRed);
    // Must come after Labelled, which sets the text and the font that the size depends on.
    element->UpdateSize();
    AddRow(element, 5, 43 + 19 * row++);
  }
}

void PurchaseListObject::BuildOffers(int tab) {
  FormationMng* army = FormationMng::GetInstance();
  AddRow(Labelled(new ShowRemainPointObject("残りポイント", &army->remainingPoints), "残りポイント",
                  colorBlack),
         5, 5);
  // The overall tab offers only types of kUnitCategoryOther, in two columns. Its six capacity
  // lines run from 24 in steps of 19, which puts the first offer at 24 + 6 * 19 = 138.
  int category = kUnitCategoryOther;
  int columns = 2;
  int firstRowY = 138;
  if (tab == kAllTab) {
    for (int k = 0; k < kPurchaseCategories; ++k) {
      AddRow(Labelled(new ShowRemainSpecialityObject(kCapacityLabels[k], k), kCapacityLabels[k],
                      colorBlack),
             5, 24 + 19 * k);
    }
  } else {
    category = tab - kFirstCategoryTab;
    columns = 3;
    firstRowY = 43;
    AddRow(Labelled(new ShowRemainSpecialityObject("残り編成可能数", category), "残り編成可能数",
                    colorBlack),
           5, 24);
  }
  const int listWidth = static_cast<int>(width);
  int n = 0;
  for (const auto& [id, type] : CatalogueUnitMng::GetInstance()->units) {
    if (!type || !IsOffered(*type, category)) continue;
    // Multiplying before dividing keeps the columns even. In a list 563 wide with three columns, n
    // = 4 falls in column 1 of row 1: x is 5 + 563 / 3 = 192 and y is 43 + 38 = 81.
    AddRow(new PurchaseItemObject(type.Get()), 5 + (listWidth * (n % columns)) / columns,
           firstRowY + kRowGap * (n / columns));
    // Counts offered types only, so the ones skipped leave no holes in the grid.
    ++n;
  }
}

void PurchasedListObject::Rebuild() {
  children.clear();
  const int tab = SelectedTab();
  if (tab == kAllTab) {
    // Each category takes a block of 47 pixels: for k = 5 the heading is at 240 and the counters
    // at 255 and 269, which ends the blocks above the formation rows at 295.
    for (int k = 0; k < kPurchaseCategories; ++k) {
      AddRow(Labelled(new StringObject, kCategoryNames[k], colorBlack), 5, 5 + 47 * k);
      AddRightCounters(k, 20 + 47 * k, 14);
    }
    AddFormationRows(-1, 295);
  } else if (tab >= kFirstCategoryTab && tab < kBriefingCategory) {
    AddRightCounters(tab - kFirstCategoryTab, 5, 19);
    AddFormationRows(tab - kFirstCategoryTab, 43);
  }
}

// The rights lie in pairs: category k has the 小隊 right at index 2k and the 中隊 right at 2k + 1, so
// category 2 uses 4 and 5. The larger unit's counter is placed on top.
void PurchasedListObject::AddRightCounters(int category, double top, double gap) {
  auto counter = [&](const char* label, int right, double rowY) {
    Object* element = new CommandAuthorityObject(label, right);
    element->UpdateSize();
    AddRow(element, 5, rowY);
  };
  counter("中隊編成権", 2 * category + 1, top);
  counter("小隊編成権", 2 * category, top + gap);
}

// Every formation under the "all" tab (category -1), else those of the one.
void PurchasedListObject::AddFormationRows(int category, double top) {
  int j = 0;
  for (const auto& [id, formation] : FormationMng::GetInstance()->formations) {
    if (!formation) continue;
    const CatalogueUnit* type = formation->unit.Get();
    // Category -1 skips the type test altogether. The counter j moves on only for rows really
    // added, so they stay 38 apart.
    if (category >= 0 && (type == nullptr || type->GetCategory() != category)) continue;
    AddRow(new PurchasedItemObject(formation), 5, top + kRowGap * j++);
  }
}

// Counts everything in front of the first formation row, so Rebuild has to add all headings and
// counters before the formations. Without formations every element is a header and ItemCount is 0.
int PurchasedListObject::HeaderCount() const {
  int headers = 0;
  for (const sp<Object>& element : children) {
    if (dynamic_cast<PurchasedItemObject*>(element.Get()) != nullptr) break;
    ++headers;
  }
  return headers;
}

// Shows the formation rows from `firstRow` on; the headers stay.
void PurchasedListObject::ScrollUp(int firstRow) {
  const int headers = HeaderCount();
  // Under a category tab the two counters give 19 * 2 + 5 = 43, the top that Rebuild passes to
  // AddFormationRows.
  const int firstY = SelectedTab() == kAllTab ? 294 : 19 * headers + 5;
  int index = 0;
  int j = 0;
  for (const sp<Object>& element : children) {
    // Headers come out negative and are left where they are. With two headers and firstRow 2, rows
    // 0 and 1 are parked, row 2 moves to the top and row 3 to 38 below it.
    const int row = index++ - headers;
    if (row < 0 || !element) continue;
    if (row < firstRow) {
      element->y = kHiddenY;
      continue;
    }
    element->y = y + firstY + kRowGap * j++;
    // Rows starting below the list's bottom are parked as well. With the list at y 0 and the top
    // at 43, the fifteenth shown row sits at 575 and stays; the next, at 613, goes.
    if (element->y > kListBottom) element->y = kHiddenY;
  }
}

// The argument is the absolute first row and not a step, so both directions do the same work.
void PurchasedListObject::ScrollDown(int firstRow) {
  ScrollUp(firstRow);
}

int PurchasedListObject::ItemCount() {
  return static_cast<int>(children.size()) - HeaderCount();
}

PurchaseItemObject::PurchaseItemObject(CatalogueUnit* type) {
  if (type != nullptr) catalogueId = type->id;
}

// The catalogue may be read again under the screen: look the type up.
CatalogueUnit* PurchaseItemObject::Type() const {
  return CatalogueUnitMng::GetInstance()->TryFindCatalogueUnit(catalogueId);
}

Object* PurchaseItemObject::HitTest(double originX, double originY, double, double) {
  return InButton(this, originX, originY) ? this : nullptr;
}

void PurchaseItemObject::Draw(double, double, double originX, double originY) {
  const CatalogueUnit* type = Type();
  // The id may no longer be in the catalogue after it was read again; the row then stays blank.
  if (type == nullptr) return;
  char cost[32];
  std::snprintf(cost, sizeof cost, "%d ポイント", type->cost);
  DrawRow(this, originX, originY, type->GetImage(), type->name.c_str(), cost);
}

void PurchaseItemObject::DrawHover(double, double, double originX, double originY) {
  if (const CatalogueUnit* type = Type())
    DrawRedPicture(this, originX, originY, type->GetRedImage());
}

// Hands over only the id, so the effect does not depend on this row or on a catalogue pointer. No
// price or limit is tested here.
void PurchaseItemObject::OnLeftClick(double, double) {
  auto* buy = new AddFormationEffect;
  buy->param = catalogueId;
  ProgressMng::GetInstance()->AddEffect(buy);
}

void PurchaseItemObject::OnRightClick(double, double) {
  auto* sheet = new CreateUnitDataWindowEffect;
  sheet->param = catalogueId;
  ProgressMng::GetInstance()->AddEffect(sheet);
}

// Watches the line without keeping it alive, so drawing and clicking each fetch it again and give
// up on null.
PurchasedItemObject::PurchasedItemObject(const sp<Formation>& line) : formation(line) {}

// Parked rows need no test of their own: their circle is centred at y -985 plus the panel's
// origin, out of the mouse's reach.
Object* PurchasedItemObject::HitTest(double originX, double originY, double, double) {
  return InButton(this, originX, originY) ? this : nullptr;
}

void PurchasedItemObject::Draw(double, double, double originX, double originY) {
  const Formation* line = formation.Get();
  const CatalogueUnit* type = line != nullptr ? line->unit.Get() : nullptr;
  if (type == nullptr || y == kHiddenY) return;
  char counts[48];
  // Total first, then captains and leaders: 12 units with 1 captain and 3 leaders read "12(1,3)".
  std::snprintf(counts, sizeof counts, "%d(%d,%d)", line->count, line->captains, line->leaders);
  DrawRow(this, originX, originY, type->GetImage(), type->name.c_str(), counts);
}

void PurchasedItemObject::DrawHover(double, double, double originX, double originY) {
  const Formation* line = formation.Get();
  const CatalogueUnit* type = line != nullptr ? line->unit.Get() : nullptr;
  if (type != nullptr) DrawRedPicture(this, originX, originY, type->GetRedImage());
}

void PurchasedItemObject::OnLeftClick(double, double) {
  Formation* line = formation.Get();
  if (line == nullptr) return;
  // Shift is tested first and wins when both keys are held. Captains and leaders together may not
  // outnumber the line's units: with 4 units, 1 captain and 3 leaders, neither can be added.
  if (keyState[kLeftShiftKey] != 0) {
    if (line->captains + line->leaders < line->count) line->AddLeader();
  } else if (keyState[kLeftCtrlKey] != 0) {
    if (line->captains + line->leaders < line->count) line->AddCaptain();
  } else {
    FormationMng::GetInstance()->BuyUnit(line);
  }
}

void PurchasedItemObject::OnRightClick(double, double) {
  Formation* line = formation.Get();
  if (line == nullptr) return;
  if (keyState[kLeftShiftKey] != 0) {
    if (line->leaders > 0) line->RemoveLeader();
  } else if (keyState[kLeftCtrlKey] != 0) {
    if (line->captains > 0) line->RemoveCaptain();
  } else {
    // The sale may drop the line, so the pointer must not be used after this call.
    FormationMng::GetInstance()->SellUnit(line);
  }
}

CommandAuthorityObject::CommandAuthorityObject(const char* label, int right) {
  Labelled(this, label, colorRed);
  // The index into FormationMng's rights, used for the count as well as for buying and selling.
  value = right;
}

void CommandAuthorityObject::UpdateSize() {
  MeasureText(this, 14.0);
}

namespace {

int RightCount(int right) {
  // An index outside the rights shows as 0 instead of reading past the array.
  if (right < 0 || right >= kFormationRights) return 0;
  return FormationMng::GetInstance()->rights[right];
}

void DrawCounter(const Object* counter, double originX, double originY, platform::Color color) {
  platform::DrawFormatText(static_cast<int>(originX + counter->x),
                           static_cast<int>(originY + counter->y), color, counter->font, "%s %d",
                           counter->text.c_str(), RightCount(counter->value));
}

}  // namespace

void CommandAuthorityObject::Draw(double, double, double originX, double originY) {
  DrawCounter(this, originX, originY, textColor);
}

void CommandAuthorityObject::DrawHover(double, double, double originX, double originY) {
  DrawCounter(this, originX, originY, hoverColor);
}

void CommandAuthorityObject::OnLeftClick(double, double) {
  FormationMng::GetInstance()->BuyRight(value);
}

void CommandAuthorityObject::OnRightClick(double, double) {
  FormationMng::GetInstance()->SellRight(value);
}

ShowRemainSpecialityObject::ShowRemainSpecialityObject(const char* label, int category) {
  SetText(label);
  value = category;
}

void ShowRemainSpecialityObject::Draw(double, double, double originX, double originY) {
  const FormationMng* army = FormationMng::GetInstance();
  // Worked out anew on every draw: a capacity of 10 with 12 units owned shows -2.
  const int left = army->GetCategoryCapacity(value) - army->CountUnitsInCategory(value);
  platform::DrawFormatText(static_cast<int>(originX + x), static_cast<int>(originY + y), textColor,
                           font, "%s %d", text.c_str(), left);
}
