// The creators of the battle's pop-ups: the unit lists of a hex and the
// bombardment, point-fire and turning orders.
#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "combat/interface_effects.h"
#include "core/input.h"
#include "core/progress_mng.h"
#include "flow/player_mng.h"
#include "media/graph_mng.h"
#include "ui/hex_window.h"
#include "ui/map_chip_object.h"
#include "ui/popup_windows.h"
#include "ui/window_mng.h"

namespace {

// Opens the battle's pop-ups. Each creator first hands back the window that its WindowMng field
// already holds, so a repeated call neither builds a second pop-up nor refreshes the first.
// Otherwise it makes the window and passes it with that field to OpenPopUp. The unit lists then
// add one picture per unit that passes their filter and lay the pictures out, while the order
// windows first clear ranges or arcs drawn on the map. The combat and transport lists return null
// when no unit passes, so their callers must expect that.
constexpr int kStackPicture = 19;  // stackwindow.png

// A unit-list pop-up opens to the right of and above the mouse, its
// background first.
template <class W>
W* AtMouse(W* window) {
  window->SetSize(kUnitListWidth, kUnitListHeight);
  window->SetPosition(mouseX + 20, mouseY - 20);
  auto* background = new GraphObject;
  background->picture = GraphMng::GetInstance()->GetPicture(kStackPicture);
  window->AddChild(background);
  return window;
}

// A passenger: linked while its own type carries no one.
bool IsPassenger(const Unit* unit) {
  // A carrier with a load is linked too, so the link alone does not decide; a capacity of 0 does.
  // A linked unit without a type counts as a passenger.
  return unit->link != nullptr && (unit->type == nullptr || unit->type->transportCapacity == 0);
}

bool IsOwn(const Unit* unit) {
  return unit->side == PlayerMng::GetInstance()->side;
}

template <class Picture>
void AddPicture(Window* window, Unit* unit) {
  auto* picture = new Picture;
  picture->active = 1;
  picture->unit = unit;
  window->AddChild(picture);
}

// Null when hexWindow is empty or holds another kind of window, so callers test the result.
HexWindow* MapView(WindowMng* windows) {
  return dynamic_cast<HexWindow*>(windows->hexWindow);
}

void QueueRemoveStackWindow() {
  ProgressMng::GetInstance()->AddEffect(new RemoveStackWindowEffect);
}

}  // namespace

Window* WindowMng::CreateStackWindow(std::list<Unit*>* stack) {
  if (stackWindow != nullptr) return stackWindow;
  auto* window = AtMouse(new StackWindow);
  OpenPopUp(stackWindow, window);
  if (stack != nullptr) {
    for (Unit* unit : *stack) {
      if (unit == nullptr || unit->alive == 0 || IsPassenger(unit)) continue;
      // Own units are listed whatever their searchPoint; others need at least 1, so an enemy at
      // 0.5 stays hidden. This list stays open even when nothing was added.
      if (IsOwn(unit) || unit->searchPoint >= 1)
        AddPicture<StackWindowUnitGraphObject>(window, unit);
    }
  }
  window->LayoutChildren();
  return window;
}

Window* WindowMng::CreateCombatStackWindow(std::list<Unit*>* stack) {
  if (combatStackWindow != nullptr) return combatStackWindow;
  auto* window = AtMouse(new CombatStackWindow);
  OpenPopUp(combatStackWindow, window);
  const int side = PlayerMng::GetInstance()->side;
  if (stack != nullptr) {
    for (Unit* unit : *stack) {
      if (unit == nullptr || unit->side == side || unit->searchPoint < 1) continue;
      if (IsPassenger(unit) || unit->alive == 0) continue;
      AddPicture<CombatStackWindowUnitGraphObject>(window, unit);
    }
  }
  window->LayoutChildren();
  // The window is already registered in combatStackWindow here, so an empty one has to be taken
  // back through its remover. The stack window's removal is queued only after this test, so an
  // empty result leaves that window alone.
  if (window->PictureCount() == 0) {
    RemoveCombatStackWindow();
    return nullptr;
  }
  QueueRemoveStackWindow();
  return window;
}

Window* WindowMng::CreateTransportWindow(std::list<Unit*>* stack) {
  if (transportWindow != nullptr) return transportWindow;
  Unit* passenger = selectedUnit;
  auto* window = AtMouse(new TransportWindow);
  OpenPopUp(transportWindow, window);
  const int cost =
      passenger != nullptr && passenger->type != nullptr ? passenger->type->transportCost : 0;
  // Without a selected unit there is nothing to load: no picture is added and the window closes
  // again below.
  if (stack != nullptr && passenger != nullptr) {
    for (Unit* unit : *stack) {
      if (unit == nullptr || !IsOwn(unit) || unit->type == nullptr) continue;
      // With a cost of 2, a capacity of 1 fails and 2 passes. The test for 0 is needed when the
      // cost is 0, since a unit that carries no one would pass the first comparison.
      if (unit->type->transportCapacity < cost || unit->type->transportCapacity == 0) continue;
      if (unit->link != nullptr || unit->alive == 0 || unit == passenger) continue;
      AddPicture<TransportWindowUnitGraphObject>(window, unit);
    }
  }
  window->LayoutChildren();
  if (window->PictureCount() == 0) {
    RemoveTransportWindow();
    return nullptr;
  }
  QueueRemoveStackWindow();
  return window;
}

Window* WindowMng::CreateTurnAngleWindow(double facing) {
  if (turnAngleWindow != nullptr) return turnAngleWindow;
  auto* turn = new TurnAngleWindow;
  turn->savedFacing = facing;
  if (HexWindow* view = MapView(this)) view->sightArcList.clear();
  return OpenPopUp(turnAngleWindow, turn);
}

Window* WindowMng::CreateBombardmentWindow() {
  if (bombardmentWindow != nullptr) return bombardmentWindow;
  Unit* unit = selectedUnit;
  HexWindow* view = MapView(this);
  if (view != nullptr) view->moveRangeList.clear();
  if (unit != nullptr) {
    unit->reachableHexes.clear();
    if (unit->bombardmentHex != nullptr) unit->bombardmentHex->CenterMapView();
  }
  if (view != nullptr) view->MarkOutOfRange();
  OpenPopUp(bombardmentWindow, new BombardmentWindow);
  QueueRemoveStackWindow();
  // Only a unit that already has a target hex moves the mouse. The cell is read after
  // CenterMapView above, so the point is the one it has once the view is centred.
  if (unit != nullptr && unit->bombardmentHex != nullptr) {
    if (const MapChipObject* cell = unit->bombardmentHex->GetMapChipObject()) {
      auto* focus = new FocusMousePositionEffect;
      focus->point.x = cell->x;
      focus->point.y = cell->y;
      ProgressMng::GetInstance()->AddEffect(focus);
    }
  }
  return bombardmentWindow;
}

Window* WindowMng::CreateDirectAttackWindow() {
  if (directAttackWindow != nullptr) return directAttackWindow;
  HexWindow* view = MapView(this);
  if (view != nullptr) {
    // The old move range goes before the attack range is built. Without a map view both steps are
    // skipped, yet the window still opens.
    view->moveRangeList.clear();
    view->BuildAttackRange();
  }
  if (Unit* unit = selectedUnit) unit->reachableHexes.clear();
  OpenPopUp(directAttackWindow, new DirectAttackWindow);
  QueueRemoveStackWindow();
  return directAttackWindow;
}
