/*
 * Runs the battle map panel: one cell object per hex, the range of cells in view, and the mouse
 * and key orders given on the map. Cells live in children, column by column, and the marker and
 * overlay lists point into them, so all of these are rebuilt together. A left click goes first to
 * an open order mode (turning, bombardment, direct attack) and otherwise to the cell under the
 * mouse. Orders change the selected unit at once but mostly leave window changes to queued
 * effects. OnRightClick is the common way out, and several orders call it to end themselves.
 */
#include "ui/hex_window.h"

#include <algorithm>

#include "ai/ai_mng.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/combat_mng.h"
#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "media/graph_mng.h"
#include "media/interface_sound.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "ui/battle_windows.h"
#include "ui/graph_objects.h"
#include "ui/map_chip_object.h"
#include "ui/map_orders.h"
#include "ui/popup_windows.h"
#include "ui/window_mng.h"

namespace {

// Must stay equal to kBottomBarHeight in battle_windows.h, or the map panel and the bottom panels
// overlap or leave a gap.
constexpr int kBottomBar = 149;
constexpr int kFiringArcFeature = 4;  // catalogue feature bit 2
constexpr int kArtilleryCategory = 2;

// A unit with no catalogue type counts as unlimited, so callers need no null check on the type.
bool HasFiringArcLimit(const Unit* unit) {
  return unit->type != nullptr && (unit->type->features & kFiringArcFeature) != 0;
}

bool Deploying() {
  return OperationMng::GetInstance()->deploying != 0;
}

}  // namespace

// Turns a scroll position into half-open cell bounds, firstColumn up to but not including
// endColumn, with spare cells at the edges for partly shown hexes. For scrollX 400 and width 800
// on a wide map the first column is 400 / 40 - 1 = 9 and the end is 9 + 19 + 4 = 32.
VisibleRange ComputeVisibleRange(double scrollX, double scrollY, double width, double height,
                                 int columns, int rows) {
  VisibleRange r;
  r.firstColumn = static_cast<int>(scrollX) / 40 - 1;
  r.firstRow = static_cast<int>(scrollY) / 30 - 2;
  // The inner max keeps the upper clamp bound from going below zero on an empty map; both ends are
  // then 0 and loops over the range do nothing.
  r.firstColumn = std::clamp(r.firstColumn, 0, std::max(columns - 1, 0));
  r.firstRow = std::clamp(r.firstRow, 0, std::max(rows - 1, 0));
  r.endColumn = std::min(columns, r.firstColumn + static_cast<int>(width) / 41 + 4);
  r.endRow = std::min(rows, r.firstRow + (static_cast<int>(height) - kBottomBar) / 21 + 4);
  return r;
}

// The order matters: UpdateRange needs the size from ResizeForScreen and the column and row counts
// from BuildCells.
HexWindow::HexWindow() {
  arrow = sp<Object>(new ArrowGraphObject);
  ResizeForScreen();
  BuildCells();
  UpdateRange();
}

HexWindow::~HexWindow() {}

void HexWindow::ResizeForScreen() {
  const GameSettingMng* settings = GameSettingMng::GetInstance();
  width = settings->windowWidth;
  height = settings->windowHeight - kBottomBar;
}

// The cells depend on the map and not on the screen, so only the size and the visible range are
// worked out again.
void HexWindow::OnScreenResized() {
  ResizeForScreen();
  UpdateRange();
}

// Makes the cells column by column, the order CellAt relies on. Clearing children drops the
// window's hold on the old cells, so lists with plain pointers to them must be emptied first, as
// Rebuild does.
void HexWindow::BuildCells() {
  MapChipMng* map = MapChipMng::GetInstance();
  columnCount = map->ColumnCount();
  rowCount = map->RowCount();
  children.clear();
  children.reserve(static_cast<size_t>(columnCount) * rowCount);
  for (int c = 0; c < columnCount; ++c) {
    for (int r = 0; r < rowCount; ++r) {
      MapChip* hex = map->GetChip(c, r).Get();
      auto* cell = new MapChipObject(hex, c, r);
      sp<Object> held(cell);
      // A slot without a hex still gets a cell; skipping it would shift the index of every later
      // cell.
      children.push_back(held);
      if (hex == nullptr) continue;
      // The hex gets its link back to the cell only after `held` has taken ownership of it.
      hex->cell = ObserveOwned(cell);
      if (hex->mist > 0) mistSet.insert(cell);
    }
  }
}

// For a changed map. The arc lists hold plain cell pointers, so they are emptied before BuildCells
// lets the old cells go.
void HexWindow::Rebuild() {
  moveRangeList.clear();
  fogList.clear();
  overlayList.clear();
  shotAngleList.clear();
  sightArcList.clear();
  bombardmentTargets.clear();
  mistSet.clear();
  screens.layerSignature = 0;
  screens.composedSignature = 0;
  screens.frameSignature = 0;
  BuildCells();
  UpdateRange();
}

// Returns null outside the map. With 30 rows, column 2 and row 5 give index 2 * 30 + 5 = 65. The
// window keeps ownership, so the pointer should not be held across a rebuild.
MapChipObject* HexWindow::CellAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= columnCount || row >= rowCount) return nullptr;
  const size_t index = static_cast<size_t>(column) * rowCount + row;
  if (index >= children.size()) return nullptr;
  return static_cast<MapChipObject*>(children[index].Get());
}

// Must run after every change of scroll position, panel size or map size: FindObjectAt searches
// only these bounds, so a stale range would miss cells that are on screen.
void HexWindow::UpdateRange() {
  const ScreenMng* screen = ScreenMng::GetInstance();
  range =
      ComputeVisibleRange(screen->scrollX, screen->scrollY, width, height, columnCount, rowCount);
  firstColumn = range.firstColumn;
  firstRow = range.firstRow;
  endColumn = range.endColumn;
  endRow = range.endRow;
}

void HexWindow::OnScrolled() {
  UpdateRange();
}

void HexWindow::OnScrollStopped() {
  UpdateRange();
}

// ---------------------------------------------------------------------------
// Hover and the arrow

void HexWindow::DrawHover(Object* element, double scrollX, double scrollY) {
  if (element == nullptr) return;
  if (SelectedUnit() != nullptr) {
    element->OnMapHover(scrollX, scrollY, this);
  } else {
    element->DrawHover(scrollX, scrollY, x, y);
  }
}

// Leaves the arrow where it is while shots are in flight, and during a replay or the computer's
// turn unless the replay manager is paused.
void HexWindow::PlaceArrow(MapChipObject* cell) {
  if (cell == nullptr || !arrow) return;
  if (CombatMng::GetInstance()->HasShotObjects()) return;
  const ReplayMng* replay = ReplayMng::GetInstance();
  const bool computerTurn = AIMng::GetInstance()->active != 0;
  if ((replay->active != 0 || computerTurn) && replay->paused == 0) return;
  static_cast<ArrowGraphObject*>(arrow.Get())->PlaceAt(cell->x, cell->y);
}

void HexWindow::DrawArrow() {
  const ScreenMng* screen = ScreenMng::GetInstance();
  if (arrow) arrow->Draw(screen->scrollX, screen->scrollY, x, y);
}

// ---------------------------------------------------------------------------
// The mouse

Window* HexWindow::HitTest() {
  if (IsReplayRunning()) return nullptr;
  return Window::HitTest();
}

// Returns the first cell hit in column order, and also has a side effect: a marked route is wiped
// once the mouse is over a hex other than its target. While the turn window is open, moving to
// another cell leaves the route alone.
Object* HexWindow::FindObjectAt(double scrollX, double scrollY) {
  Unit* selected = SelectedUnit();
  for (int c = firstColumn; c < endColumn; ++c) {
    for (int r = firstRow; r < endRow; ++r) {
      MapChipObject* cell = CellAt(c, r);
      if (cell == nullptr || cell->HitTest(x, y, scrollX, scrollY) == nullptr) continue;
      if (selected != nullptr && selected->routeTarget != nullptr &&
          selected->routeTarget != cell->mapChip && !IsTurnAngleOpen()) {
        ClearRouteMarkers();
      }
      return cell;
    }
  }
  if (selected != nullptr && selected->routeTarget != nullptr) ClearRouteMarkers();
  return nullptr;
}

// Only cells in moveRangeList get the range picture back, so a route cell outside that list would
// keep its route picture.
void HexWindow::ClearRouteMarkers() {
  const int range = GraphMng::GetInstance()->GetPicture(map_picture::MoveRange);
  for (MapChipObject* cell : moveRangeList) cell->picture = range;
  if (Unit* selected = SelectedUnit()) selected->routeTarget = nullptr;
}

// Follows the search's predecessor links from the target back towards the start. The hex where the
// chain ends, with no predecessor or itself as one, is not painted: for C from B from A, C and B
// are marked and A is not.
void HexWindow::MarkRoute(MapChipObject* cell) {
  if (cell == nullptr || cell->mapChip == nullptr) return;
  const int route = GraphMng::GetInstance()->GetPicture(map_picture::MoveRoute);
  // The walk is bounded by the map's size in case a predecessor chain loops.
  MapChip* hex = cell->mapChip;
  for (int steps = 0; hex != nullptr && steps <= kHexSlots; ++steps) {
    MapChip* previous = hex->searchPredecessor;
    if (previous == nullptr || previous == hex) break;
    if (MapChipObject* own = hex->GetMapChipObject()) own->picture = route;
    hex = previous;
  }
}

// The open modes are tried in a fixed order. Bombardment and direct attack swallow the click even
// with no unit selected, so it can't fall through and select or command something else. A finished
// battle blocks only the ordinary map clicks below them.
void HexWindow::OnLeftClick(Object* element, double scrollX, double scrollY) {
  Unit* selected = SelectedUnit();
  if (IsTurnAngleOpen() && selected != nullptr) {
    TurnAngleClick(selected);
    return;
  }
  if (IsBombardmentOpen()) {
    if (selected != nullptr) BombardmentClick(selected, element);
    return;
  }
  if (IsDirectAttackOpen()) {
    if (selected != nullptr) DirectAttackClick(selected, element);
    return;
  }
  if (OperationMng::GetInstance()->battleFinished != 0 || element == nullptr) return;
  if (selected != nullptr) {
    element->OnMapCommand(scrollX, scrollY, this);
  } else {
    element->OnMapSelect(this);
  }
}

// Confirms the new facing, but the unit does not take it here: enemies get their chance to
// interrupt while it still has the old one.
void HexWindow::TurnAngleClick(Unit* unit) {
  auto* finish = new FinishTurnAngleInterruptShotEffect;
  // The chosen facing has to be stored in the effect before unit->facing is put back below, or the
  // turn would be lost.
  finish->value = unit->facing;
  finish->unit = unit;
  ProgressMng::GetInstance()->AddDeferredEffect(finish);
  if (auto* turn = dynamic_cast<TurnAngleWindow*>(WindowMng::GetInstance()->turnAngleWindow)) {
    unit->facing = turn->savedFacing;
  }
  // Sides are 0 and 1, so 1 - side is the opponent.
  for (const sp<Unit>& enemy : UnitMng::GetInstance()->OnMapList(1 - unit->side)) {
    if (enemy) enemy->TryInterruptFire(unit);
  }
  if (!Deploying()) unit->entrenchmentStarted = 0;
}

// The first click on a hex sets the target and starts the set-up countdown, a click on another hex
// moves the target, and a click on the current target fires once the countdown is 0. Clicks
// without a hex or beyond the weapon's range are ignored and leave the mode open.
void HexWindow::BombardmentClick(Unit* unit, Object* element) {
  MapChip* target = element != nullptr ? element->mapChip : nullptr;
  if (target == nullptr || unit->hex == nullptr || unit->type == nullptr ||
      unit->type->weaponA == nullptr) {
    return;
  }
  if (GetHexDistance(unit->hex, target) > unit->type->weaponA->range) return;
  MapChip* current = unit->bombardmentHex;
  if (current != nullptr && current == target) {
    // Not ready, or still deploying: the click does nothing, and the selection and the window stay
    // as they are.
    if (unit->setUpCountdown != 0 || Deploying()) return;
    CombatMng::GetInstance()->BookBombardmentCombat(unit, target);
    OnRightClick(nullptr);
    UnitMng::GetInstance()->CheckInterruptFire(unit);
  } else if (current != nullptr) {
    if (Deploying()) {
      unit->setUpCountdown = 0;
    } else {
      // The unit's experience already counts the command link's bonus.
      const int n = unit->GetExperience();
      // A shift no longer than the unit's experience costs 1, a longer one 2. With experience 3,
      // moving the target 3 hexes gives 1 and 4 hexes gives 2.
      unit->setUpCountdown = GetHexDistance(current, target) > n ? 2 : 1;
    }
    unit->bombardmentHex = target;
    unit->SetEndFlag(1);
    unit->entrenchmentStarted = 0;
  } else {
    unit->bombardmentHex = target;
    unit->SetEndFlag(1);
    unit->entrenchmentStarted = 0;
    // A first target takes the full countdown of 2; during deployment the unit is ready at once.
    unit->setUpCountdown = Deploying() ? 0 : 2;
  }
  unit->ClearMoveRange();
  SelectUnitNow(nullptr);
  QueueRemoveBombardmentWindow();
}

// A hex the unit can't fire at is ignored and the mode stays open for another try.
void HexWindow::DirectAttackClick(Unit* unit, Object* element) {
  MapChip* target = element != nullptr ? element->mapChip : nullptr;
  if (target == nullptr || !CanFireAtHex(unit, target)) return;
  CombatMng::GetInstance()->BookDirectAttackCombat(unit, target);
  QueueRemoveDirectAttackWindow();
  OnRightClick(nullptr);
  // OnRightClick has already dropped the selection, so the flag is set through the local pointer.
  // While it is set, OnSpaceKey opens neither turning nor bombardment and OnZKey refuses.
  unit->attackingFlag = 1;
}

// Cancels the open order, closes the stack windows and drops the selection. The element gets the
// click only when no unit was selected; a null element is allowed and serves as a plain cancel for
// the order code.
void HexWindow::OnRightClick(Object* element) {
  Unit* selected = SelectedUnit();
  WindowMng* windows = WindowMng::GetInstance();
  ProgressMng* progress = ProgressMng::GetInstance();
  if (IsTurnAngleOpen()) {
    auto* turn = dynamic_cast<TurnAngleWindow*>(windows->turnAngleWindow);
    // The turn window changes the facing while it is open, so cancelling must restore the saved
    // one.
    if (selected != nullptr && turn != nullptr) selected->facing = turn->savedFacing;
    progress->AddEffect(new RemoveTurnAngleWindowEffect);
  } else if (IsBombardmentOpen()) {
    QueueRemoveBombardmentWindow();
  } else if (IsTransportOpen()) {
    QueueRemoveTransportWindow();
  } else if (IsDirectAttackOpen()) {
    QueueRemoveDirectAttackWindow();
  }
  if (IsStackOpen()) progress->AddEffect(new RemoveStackWindowEffect);
  if (IsCombatStackOpen()) progress->AddEffect(new RemoveCombatStackWindowEffect);
  if (selected == nullptr) {
    if (element != nullptr) element->OnRightClick(x, y);
    return;
  }
  selected->ClearMoveRange();
  SelectUnitNow(nullptr);
  moveRangeList.clear();
}

void HexWindow::EndOrder() {
  OnRightClick(nullptr);
}

// ---------------------------------------------------------------------------
// Keys

void HexWindow::OnSpaceKey(Object*) {
  Unit* unit = SelectedUnit();
  if (unit == nullptr) return;
  const bool mayTurn = HasFiringArcLimit(unit) || (unit->IsBeast() && unit->GetCategory() != 2);
  if (mayTurn && unit->movePoints > 0 && unit->attackingFlag == 0 && unit->endFlag == 0) {
    auto* open = new CreateTurnAngleWindowEffect;
    open->value = unit->facing;
    ProgressMng::GetInstance()->AddEffect(open);
    QueueSound(kDecideSound);
    return;
  }
  if (unit->GetCategory() != kArtilleryCategory) return;
  // Setting up needs a unit that hasn't moved, attacked or ended its turn and has a suppression
  // level below 2. Failing that, the key shows the hex already under bombardment, if there is one.
  if (unit->endFlag == 0 && unit->attackingFlag == 0 && unit->hexesMoved == 0 &&
      unit->GetSuppressionLevel() < 2) {
    WindowMng::GetInstance()->CreateBombardmentWindow();
  } else if (unit->bombardmentHex != nullptr) {
    unit->bombardmentHex->CenterMapView();
  }
  QueueSound(kDecideSound);
}

// A unit without transport capacity opens the transport window to board; a carrier holding a
// passenger unloads it. Having attacked refuses both. Unloading does not look at endFlag, so it
// still works after the unit's turn has ended.
void HexWindow::OnZKey(Object*) {
  Unit* unit = SelectedUnit();
  if (unit == nullptr) return;
  const int capacity = unit->type != nullptr ? unit->type->transportCapacity : 0;
  if (unit->endFlag == 0 && unit->attackingFlag == 0 && capacity == 0) {
    if (unit->hex != nullptr) {
      auto* open = new CreateTransportWindowEffect;
      // This is the hex's own unit list and not a copy, so the window works on the list as it is
      // when the effect runs.
      open->stack = &unit->hex->units;
      ProgressMng::GetInstance()->AddEffect(open);
    }
    QueueSound(kDecideSound);
  } else if (unit->attackingFlag != 0) {
    QueueSound(kRefuseSound);
  } else if (unit->link != nullptr && capacity > 0) {
    // Only a carrier sets a passenger down: a passenger holds a link too.
    unit->UnloadPassenger();
    EndOrder();
    WindowMng::GetInstance()->hoverObject = wp<Object>();
    QueueSound(kDecideSound);
  }
}

// ---------------------------------------------------------------------------
// Arcs and ranges

void HexWindow::CollectArc(Unit* unit, std::list<MapChipObject*>* out, int markerPicture) {
  const MapChip* own = unit->hex;
  if (own == nullptr) return;
  const int marker = GraphMng::GetInstance()->GetPicture(markerPicture);
  const int ox = static_cast<int>(own->column);
  const int oy = static_cast<int>(own->row);
  for (const sp<Object>& child : children) {
    auto* cell = static_cast<MapChipObject*>(child.Get());
    const MapChip* hex = cell != nullptr ? cell->mapChip : nullptr;
    if (hex == nullptr || !hex->IsHexVisible(ox, oy)) continue;
    // There is no angle from a hex to itself, so the unit's own hex skips the arc test.
    if (hex != own && !IsAngleInArc(unit->facing, GetHexAngle(own, hex))) continue;
    out->push_back(cell);
    cell->picture = marker;
  }
}

// Collected afresh on each call, so it follows the unit's current facing. Cells dropped from the
// list keep the picture they had.
void HexWindow::BuildShotAngleList() {
  shotAngleList.clear();
  Unit* unit = SelectedUnit();
  if (unit == nullptr || !HasFiringArcLimit(unit)) return;
  CollectArc(unit, &shotAngleList, map_picture::ShotAngle);
}

// Unlike the shot arc, this list is collected only when empty and otherwise just repainted. After
// the unit turns or another is selected, it must be emptied before the new arc can show.
void HexWindow::BuildSightArc() {
  Unit* unit = SelectedUnit();
  if (unit == nullptr) return;
  if (sightArcList.empty() && HasFiringArcLimit(unit)) {
    CollectArc(unit, &sightArcList, map_picture::MoveRange);
  }
  const int marker = GraphMng::GetInstance()->GetPicture(map_picture::MoveRange);
  for (MapChipObject* cell : sightArcList) cell->picture = marker;
}

// The list holds the hexes the unit can not fire at. MarkOutOfRange fills the same list, so
// whichever ran last decides what it shows.
void HexWindow::BuildAttackRange() {
  overlayList.clear();
  Unit* unit = SelectedUnit();
  if (unit == nullptr || unit->hex == nullptr) return;
  for (const sp<Object>& child : children) {
    auto* cell = static_cast<MapChipObject*>(child.Get());
    if (cell == nullptr || cell->mapChip == nullptr) continue;
    if (!CanFireAtHex(unit, cell->mapChip)) overlayList.push_back(cell);
  }
}

// Goes by distance alone, without the CanFireAtHex test. With range 5 a hex 5 away stays out of
// the list and one 6 away goes in.
void HexWindow::MarkOutOfRange() {
  overlayList.clear();
  Unit* unit = SelectedUnit();
  if (unit == nullptr || unit->hex == nullptr) return;
  // With no weapon the range is 0, which lists every hex but the unit's own.
  const int range =
      unit->type != nullptr && unit->type->weaponA != nullptr ? unit->type->weaponA->range : 0;
  for (const sp<Object>& child : children) {
    auto* cell = static_cast<MapChipObject*>(child.Get());
    if (cell == nullptr || cell->mapChip == nullptr) continue;
    if (GetHexDistance(unit->hex, cell->mapChip) > range) overlayList.push_back(cell);
  }
}
