/*
 * Handles the mouse for the battle's pop-up panels and turns it into orders for the selected unit.
 * The unit lists share layout, picture and tooltip code, and differ in what a click on a picture
 * does: select, book fire or board. Those clicks act first on the units and then call
 * MapRightClick to close the pop-ups, except that selecting comes after it, since it also clears
 * the selection. The targeting windows do their work in HitTest and return null from it, so they
 * never claim the mouse.
 */
#include "ui/popup_windows.h"

#include <cmath>
#include <cstdio>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/unit.h"
#include "combat/combat_mng.h"
#include "combat/effect.h"
#include "combat/interface_effects.h"
#include "core/input.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "ui/hex_window.h"
#include "ui/map_chip_object.h"
#include "ui/map_orders.h"
#include "ui/object.h"
#include "ui/pop_up_window_mng.h"
#include "ui/window_mng.h"

namespace {

constexpr int kPictureSize = 31;
constexpr int kPictureStep = 36;
constexpr int kPicturesPerRow = 3;

WindowMng* Windows() {
  return WindowMng::GetInstance();
}

HexWindow* MapView() {
  // Null when there is no hex window or it is of another type, so callers test the result.
  return dynamic_cast<HexWindow*>(Windows()->hexWindow);
}

// The map view's right click with no element: pop-ups closed, selection gone.
void MapRightClick() {
  if (HexWindow* view = MapView()) view->OnRightClick(nullptr);
}

bool Busy(const Unit* unit) {
  return unit->endFlag != 0 || unit->attackingFlag != 0;
}

// The mage-artillery types aim by bombardment, not at a unit.
bool IsMageArtillery(const Unit* unit) {
  const int code = unit->GetTypeCode();
  return code == 6 || code == 7;
}

}  // namespace

// ---------------------------------------------------------------------------
// Unit lists

void UnitListWindow::OnDrag(Object*) {
  // Puts the window's centre at the mouse: at a width of 107 the left edge lies 53 pixels left of
  // it.
  SetPosition(static_cast<int>(mouseX) - static_cast<int>(width) / 2,
              static_cast<int>(mouseY) - static_cast<int>(height) / 2);
}

void UnitListWindow::LayoutChildren() {
  // Child 0 is the background and keeps its place. Child 5 gives k = 4, so column 1 and row 1, at
  // x = 41 and y = 41. An empty slot still uses up its cell.
  for (std::size_t i = 1; i < children.size(); ++i) {
    if (!children[i]) continue;
    const int k = static_cast<int>(i) - 1;
    children[i]->x = 5 + kPictureStep * (k % kPicturesPerRow);
    children[i]->y = 5 + kPictureStep * (k / kPicturesPerRow);
  }
}

int UnitListWindow::PictureCount() const {
  return children.empty() ? 0 : static_cast<int>(children.size()) - 1;
}

void StackWindow::OnRightClick(Object*) {
  // The window is not removed here; the removal is queued as an effect with ProgressMng.
  ProgressMng::GetInstance()->AddEffect(new RemoveStackWindowEffect);
}

void CombatStackWindow::OnRightClick(Object*) {
  ProgressMng::GetInstance()->AddEffect(new RemoveCombatStackWindowEffect);
}

void TransportWindow::OnRightClick(Object*) {
  QueueRemoveTransportWindow();
}

UnitListPictureObject::UnitListPictureObject() {
  width = kPictureSize;
  height = kPictureSize;
}

void UnitListPictureObject::Draw(double, double, double originX, double originY) {
  if (unit == nullptr) return;
  // DrawIcon is given the middle of the picture, 15 pixels in from its corner, not the corner
  // itself.
  unit->DrawIcon(static_cast<int>(x) + static_cast<int>(width) / 2 + static_cast<int>(originX),
                 static_cast<int>(y) + static_cast<int>(height) / 2 + static_cast<int>(originY));
}

void UnitListPictureObject::DrawFrame(double originX, double originY) const {
  const int left = static_cast<int>(originX) + static_cast<int>(x);
  const int top = static_cast<int>(originY) + static_cast<int>(y);
  // Two nested outlines make a thicker frame that lies outside the 31-pixel picture, so the icon
  // is not covered.
  platform::DrawBox(left - 2, top - 2, left + 33, top + 33, colorRed, false);
  platform::DrawBox(left - 1, top - 1, left + 32, top + 32, colorRed, false);
}

void UnitListPictureObject::FillTooltip(double hitRate) const {
  PopUpWindowMng* tooltip = PopUpWindowMng::GetInstance();
  // Cleared before the unit is tested, so a picture without a unit leaves no lines of an earlier
  // tooltip behind.
  tooltip->Clear();
  if (unit == nullptr) return;
  std::snprintf(tooltip->lineBuffer, sizeof tooltip->lineBuffer, "%s",
                unit->GetDisplayName().c_str());
  tooltip->AddLine();
  std::snprintf(tooltip->lineBuffer, sizeof tooltip->lineBuffer, "%s %s", unit->GetConditionText(),
                unit->GetMoveSpeedText());
  tooltip->AddLine();
  if (hitRate >= 0) {
    // The rate is a fraction and is cut, not rounded: 0.758 shows as 75.
    std::snprintf(tooltip->lineBuffer, sizeof tooltip->lineBuffer, "命中率 %d％",
                  static_cast<int>(hitRate * 100));
    tooltip->AddLine();
  }
  tooltip->Draw();
}

void StackWindowUnitGraphObject::DrawHover(double, double, double originX, double originY) {
  DrawFrame(originX, originY);
  FillTooltip(-1);
}

void StackWindowUnitGraphObject::OnLeftClick(double, double) {
  Unit* shown = unit;
  if (shown == nullptr || shown->hex == nullptr) return;
  MapChip* hex = shown->hex;
  // The front of the list is the top of the stack. Taking the unit out before putting it back
  // keeps it from being listed twice.
  hex->units.remove(shown);
  hex->units.push_front(shown);
  // Must come before the selection below, because it clears whatever is selected. A unit of the
  // other side is brought to the top but goes no further.
  MapRightClick();
  if (shown->side != PlayerMng::GetInstance()->side) return;
  if (OperationMng::GetInstance()->deploying != 0) {
    SelectUnitNow(shown);
    return;
  }
  // Outside deployment the selection is queued as an effect, which is handed the hex and not the
  // unit.
  auto* select = new UnitSelectEffect;
  select->hex = hex;
  ProgressMng::GetInstance()->AddEffect(select);
}

void CombatStackWindowUnitGraphObject::DrawHover(double, double, double originX, double originY) {
  Unit* selected = SelectedUnit();
  if (selected == nullptr) return;
  DrawFrame(originX, originY);
  Unit* target = unit;
  // A hit rate is worked out only for an enemy that the selected unit can attack now. In every
  // other case -1 is passed on, which leaves the hit-rate line out but keeps the name and
  // condition.
  const bool shows = target != nullptr && target->side != selected->side &&
                     selected->CanAttack(target) && !Busy(selected) && !IsMageArtillery(selected);
  if (shows) rate = MapChipObject::ComputeHitRate(selected, target);
  FillTooltip(shows ? rate : -1);
  if (!Busy(selected)) ScreenMng::GetInstance()->systemCursor = 0;
}

void CombatStackWindowUnitGraphObject::OnLeftClick(double, double) {
  Unit* selected = SelectedUnit();
  if (selected == nullptr || unit == nullptr || Busy(selected)) return;
  // Booked before the right click below, which drops the selection; `selected` was fetched
  // beforehand for the same reason.
  CombatMng::GetInstance()->BookActiveCombat(selected, unit);
  MapRightClick();
}

void TransportWindowUnitGraphObject::DrawHover(double, double, double originX, double originY) {
  DrawFrame(originX, originY);
  FillTooltip(-1);
}

void TransportWindowUnitGraphObject::OnLeftClick(double, double) {
  Unit* passenger = SelectedUnit();
  Unit* carrier = unit;
  if (passenger == nullptr || carrier == nullptr) return;
  // While deploying, a unit that is busy may still board; in play it may not.
  if (OperationMng::GetInstance()->deploying == 0 && Busy(passenger)) return;
  carrier->LoadPassenger(passenger);
  MapRightClick();
  // The mouse was over this picture when it was clicked; with the pop-ups closed, the hover is
  // cleared as well.
  Windows()->hoverObject = nullptr;
}

// ---------------------------------------------------------------------------
// Targeting

BombardmentWindow::BombardmentWindow() {
  // This window has no panel to show, so it is parked outside the screen.
  x = -100;
  y = -100;
}

Window* BombardmentWindow::HitTest() {
  HexWindow* view = MapView();
  Unit* selected = SelectedUnit();
  if (view == nullptr) return nullptr;
  // Emptied before the checks on the selected unit, so losing the selection or the target hex also
  // removes the old markers.
  view->bombardmentTargets.clear();
  if (selected == nullptr || selected->bombardmentHex == nullptr || selected->hex == nullptr) {
    return nullptr;
  }
  MapChip* target = selected->bombardmentHex;
  const int steps = selected->type != nullptr ? selected->type->experience : 0;
  // The radius around the target hex is the type's `experience`, plus one at `commandLink` 3: a
  // value of 2 then reaches 3 hexes.
  const int n = steps + (selected->commandLink == 3 ? 1 : 0);
  const int range = selected->type != nullptr && selected->type->weaponA != nullptr
                        ? selected->type->weaponA->range
                        : 0;
  std::list<MapChipObject*> reached;
  CollectHexesInRange(&reached, target, n);
  GraphMng* graphs = GraphMng::GetInstance();
  const int marker = graphs->GetPicture(map_picture::ShotAngle);
  for (MapChipObject* cell : reached) {
    if (cell == nullptr || cell->mapChip == nullptr) continue;
    // Distance is measured from the firing unit, not from the target. With a range of 5, a target
    // 4 hexes away and a radius of 2, the cells 6 hexes away are left out. Without a weapon the
    // range is 0.
    if (GetHexDistance(selected->hex, cell->mapChip) > range) continue;
    cell->picture = marker;
    view->bombardmentTargets.push_back(cell);
  }
  // The target hex is added without the range test. It comes after the loop so that its own
  // picture replaces a marker the loop may have set.
  if (MapChipObject* own = target->GetMapChipObject()) {
    own->picture = graphs->GetPicture(map_picture::MoveRange);
    view->bombardmentTargets.push_back(own);
  }
  return nullptr;
}

Window* DirectAttackWindow::HitTest() {
  // Returning null lets the search for the window under the mouse go on past this one.
  return nullptr;
}

TurnAngleWindow::TurnAngleWindow() {
  x = -100;
  y = -100;
}

Window* TurnAngleWindow::HitTest() {
  HexWindow* view = MapView();
  Unit* selected = SelectedUnit();
  if (view == nullptr || selected == nullptr || selected->hex == nullptr) return nullptr;
  view->BuildSightArc();
  const MapChipObject* cell = selected->hex->GetMapChipObject();
  if (cell == nullptr) return nullptr;
  const ScreenMng* screen = ScreenMng::GetInstance();
  // Turns the hex's map position into a screen position, so it can be compared with the mouse: 500
  // on the map, scrolled by 200 in a view at 0, is 300 on the screen.
  const double ex = cell->x - screen->scrollX + view->x;
  const double ey = cell->y - screen->scrollY + view->y;
  // Radians, with the screen's y growing downwards: 0 points right and a mouse straight below
  // gives a quarter turn, about 1.57. This writes the unit's real facing, so cancelling needs the
  // value in `savedFacing`.
  selected->facing = std::atan2(mouseY - ey, mouseX - ex);
  view->BuildShotAngleList();
  return nullptr;
}

// ---------------------------------------------------------------------------
// Confirm box

ConfirmWindow::~ConfirmWindow() {
  yesEffect = nullptr;
  noButton = nullptr;
}

void ConfirmWindow::OnScreenResized() {
  RecentreOnScreen(this);
}

void ConfirmWindow::OnRightClick(Object*) {
  // Runs the no button's own click handler, so both ways of refusing stay the same. Without a
  // button the right click does nothing.
  if (noButton) noButton->OnLeftClick(x, y);
}
