/*
 * Draws one hex of the tactical map and turns the mouse over it into selection, movement and
 * attack orders. HitTest claims the mouse for the hexagon; OnMapHover then updates the route
 * target, the cached `rate` that the tooltip prints, and the cursor. Clicks branch on deployment,
 * on Shift and on the first shown unit, so a hex whose units are not shown is handled as empty.
 * Moves and fights go to MoveMng and CombatMng, while Relocate places a unit at once during
 * deployment.
 */
#include "ui/map_chip_object.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "battlefield/catalogue_unit.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/los_mng.h"
#include "battlefield/magic.h"
#include "battlefield/map_chip.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "combat/combat_mng.h"
#include "combat/hit_chance.h"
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
#include "ui/map_orders.h"
#include "ui/pop_up_window_mng.h"
#include "ui/window_mng.h"

namespace {

constexpr int kHexSize = 41;
constexpr int kCircleTest = 450;  // about 21 pixels squared
constexpr int kMistStep = 10;
constexpr int kMistAlpha = 50;
// Offsets from the centre, clockwise on the screen from the top corner. ContainsPoint relies on
// this direction: reversed, its cross products would turn negative inside the hexagon and no hex
// could be hit.
constexpr int kCorners[6][2] = {{0, -20}, {20, -11}, {20, 10}, {0, 20}, {-20, 10}, {-20, -11}};
// Indexed by the target type's size, 0 to 5; size 3 is neutral, and larger sizes raise the chance.
constexpr double kSizeFactor[6] = {0.5, 0.65, 0.8, 1.0, 1.13, 1.25};

bool IsOwn(const Unit* unit) {
  return unit != nullptr && unit->side == PlayerMng::GetInstance()->side;
}

bool ShiftHeld() {
  return keyState[platform::key::LShift] != 0;
}

bool Deploying() {
  return OperationMng::GetInstance()->deploying != 0;
}

// The mage-artillery types aim by bombardment, not by a click on a unit.
bool IsMageArtillery(const Unit* unit) {
  const int code = unit->GetTypeCode();
  return code == 6 || code == 7;
}

// Tooltip step 8 and the hover's hit-rate conditions.
bool ShowsHitRate(Unit* selected, Unit* target) {
  if (selected == nullptr || target == nullptr || target->side == selected->side) return false;
  if (!selected->CanAttack(target)) return false;
  if (selected->endFlag != 0 || selected->attackingFlag != 0) return false;
  if (ShiftHeld()) return false;
  return !IsMageArtillery(selected);
}

void AddLine(std::vector<std::string>* lines, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

void AddLine(std::vector<std::string>* lines, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  // A line longer than 255 bytes is cut to fit the buffer with its terminator.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  lines->push_back(buffer);
}

}  // namespace

// Odd rows sit half a hex to the right: column 2 gives 21 + 80 = 101 in row 2 and 121 in row 3.
double HexCentreX(int column, int row) {
  return 21 + 40 * column + ((row & 1) != 0 ? 20 : 0);
}

// Rows are 30 pixels apart though a hex is 41 high, so neighbouring rows interlock.
double HexCentreY(int row) {
  return 21 + 30 * row;
}

bool ContainsHex(const std::list<MapChip*>& list, const MapChip* hex) {
  return std::find(list.begin(), list.end(), hex) != list.end();
}

MapChipObject::MapChipObject(MapChip* chip, int column, int row) {
  active = 1;
  // The position is the hex's centre, not its top-left corner; HexVertices adds the corner offsets
  // to it.
  x = HexCentreX(column, row);
  y = HexCentreY(row);
  width = kHexSize;
  height = kHexSize;
  font = fontHandle12;
  picture2 = GraphMng::GetInstance()->GetPicture(map_picture::Shadow);
  mapChip = chip;
}

std::vector<ScreenPoint> MapChipObject::HexVertices(double scrollX, double scrollY) const {
  // Position and scroll are truncated separately, as in the drawing and hit tests, so that
  // outline, picture and mouse agree to the pixel. With x 121 and scroll 10.6 this gives 111,
  // while truncating the difference would give 110.
  const int cx = static_cast<int>(x) - static_cast<int>(scrollX);
  const int cy = static_cast<int>(y) - static_cast<int>(scrollY);
  std::vector<ScreenPoint> corners;
  corners.reserve(6);
  for (const auto& c : kCorners) corners.push_back({cx + c[0], cy + c[1]});
  return corners;
}

bool MapChipObject::ContainsPoint(double scrollX, double scrollY, int mx, int my) const {
  // 64-bit: a mouse far off on a huge client squares past the int range.
  const int64_t dx = int64_t{static_cast<int>(x)} - static_cast<int>(scrollX) - mx;
  const int64_t dy = int64_t{static_cast<int>(y)} - static_cast<int>(scrollY) - my;
  if (dx * dx + dy * dy > kCircleTest) return false;
  const std::vector<ScreenPoint> v = HexVertices(scrollX, scrollY);
  // The point must lie on the inner side of all six edges. For the centre, the first edge gives 20
  // * 20 - 0 * 9 = 400, which is positive. Zero means the point is on the edge and counts as
  // outside, so two neighbours never both claim a shared edge.
  for (size_t i = 0; i < v.size(); ++i) {
    const ScreenPoint& a = v[i];
    const ScreenPoint& b = v[(i + 1) % v.size()];
    const int64_t cross =
        int64_t{b.x - a.x} * (int64_t{my} - a.y) - (int64_t{mx} - a.x) * int64_t{b.y - a.y};
    if (cross <= 0) return false;
  }
  return true;
}

// The scroll comes third and fourth here, but first and second in the drawing methods. The mouse
// position is read from the globals.
Object* MapChipObject::HitTest(double, double, double scrollX, double scrollY) {
  return ContainsPoint(scrollX, scrollY, mouseX, mouseY) ? this : nullptr;
}

void MapChipObject::Draw(double scrollX, double scrollY, double, double) {
  if (mapChip == nullptr) return;
  DrawMng* draw = DrawMng::GetInstance();
  // The layers go from the ground up, and later calls paint over earlier ones, so terrain has to
  // stay first.
  draw->DrawHexTerrain(mapChip->terrain, scrollX, scrollY, x, y);
  draw->DrawHexRoads(*mapChip, scrollX, scrollY, x, y);
  draw->DrawHexExtras(*mapChip, scrollX, scrollY, x, y);
  draw->DrawHexMineIcon(*mapChip, scrollX, scrollY, x, y);
  draw->DrawHexLines(*mapChip, scrollX, scrollY, x, y);
  draw->DrawHexOwnerFlag(*mapChip, scrollX, scrollY, x, y);
}

void MapChipObject::DrawMarker(double scrollX, double scrollY, double, double) {
  platform::DrawImageRotated(static_cast<int>(x) - static_cast<int>(scrollX),
                             static_cast<int>(y) - static_cast<int>(scrollY), 1.0, 0.0, picture,
                             true);
}

void MapChipObject::DrawOverlay(double scrollX, double scrollY, double, double) {
  platform::DrawImageRotated(static_cast<int>(x) - static_cast<int>(scrollX),
                             static_cast<int>(y) - static_cast<int>(scrollY), 1.0, 0.0, picture2,
                             true);
}

void MapChipObject::DrawMist(double scrollX, double scrollY, double, double) {
  if (mapChip == nullptr) return;
  platform::SetBlendMode(platform::Blend::Alpha, kMistAlpha);
  const int mist = GraphMng::GetInstance()->GetPicture(map_picture::Mist);
  const double cx = static_cast<int>(x) - static_cast<int>(scrollX);
  const double cy = static_cast<int>(y) - static_cast<int>(scrollY);
  // One translucent layer is drawn per full 10 points of mist: 35 gives three layers, and anything
  // below 10 gives none.
  for (int i = 0; i < mapChip->mist / kMistStep; ++i) {
    platform::DrawImageRotated(cx, cy, 1.0, 0.0, mist, true);
  }
}

std::vector<std::string> MapChipObject::TooltipLines() const {
  std::vector<std::string> lines;
  if (mapChip == nullptr) return lines;
  const MapChip& hex = *mapChip;
  Unit* shown = hex.GetFirstShownUnit();
  if (shown != nullptr) {
    AddLine(&lines, "%s", shown->GetDisplayName().c_str());
    AddLine(&lines, "%s %s", shown->GetConditionText(), shown->GetMoveSpeedText());
  }
  AddLine(&lines, "%s(%d,%d) 高度(%d)", hex.GetTerrainName(), static_cast<int>(hex.column),
          static_cast<int>(hex.row), hex.height);
  if (hex.mist > 0) AddLine(&lines, "ミスト %d", hex.mist);
  // Mines are listed only when the local player's side knows of them.
  if (hex.HasKnownMines(PlayerMng::GetInstance()->side)) AddLine(&lines, "地雷 %d", hex.mines);
  if (const ObjectiveHEX* objective = hex.objective.Get()) {
    // An objective worth no points gets a line only if it is of the reach kind.
    if (objective->points != 0) {
      AddLine(&lines, "%s %dポイント", hex.GetObjectiveName(), objective->points);
    } else if (objective->kind == kObjectiveReach) {
      AddLine(&lines, "%s", hex.GetObjectiveName());
    }
  }
  if (ShowsHitRate(SelectedUnit(), shown)) {
    // `rate` is the value OnMapHover stored; it is not computed here. The cast drops the fraction,
    // so 0.567 reads as 56.
    AddLine(&lines, "命中率 %d％", static_cast<int>(rate * 100));
  }
  return lines;
}

void MapChipObject::FillTooltip() const {
  PopUpWindowMng* tooltip = PopUpWindowMng::GetInstance();
  tooltip->Clear();
  // Set after Clear, and only for a hex with a shown unit; otherwise the tooltip's `mapChip` stays
  // as Clear left it.
  if (mapChip != nullptr && mapChip->GetFirstShownUnit() != nullptr) tooltip->mapChip = mapChip;
  for (const std::string& line : TooltipLines()) tooltip->AddLine(line.c_str());
  tooltip->Draw();
}

void MapChipObject::DrawHover(double scrollX, double scrollY, double, double) {
  DrawMng::GetInstance()->DrawHexOutline(HexVertices(scrollX, scrollY));
  FillTooltip();
}

// Scales the hit chance by target size and by the attacker's movement ratio, then combines the
// weapon's shots. With size 1 (0.65), chance 0.5 and ratio 0.8, one shot has 0.26, and two shots
// give 1 - 0.74 * 0.74 = 0.4524. Without a usable weapon the rate is 0.
double MapChipObject::ComputeHitRate(Unit* attacker, Unit* target) {
  Magic* weapon = attacker->SelectMagic(target);
  if (weapon == nullptr) return 0;
  double attackerFactor = 0;
  const double h = GetHitChance(attacker, target, weapon, &attackerFactor);
  const double r = attacker->GetMovePointRatio();
  // The clamp keeps the index inside kSizeFactor; a target without a type counts as size 3, factor
  // 1.0.
  const int size = target->type != nullptr ? std::clamp(target->type->size, 0, 5) : 3;
  return VolleyHitRate(kSizeFactor[size] * h * r, weapon->shots);
}

double MapChipObject::VolleyHitRate(double p, int shots) {
  // Size factors above 1 can take p past 1, where (1 - p)^shots changes sign
  // with the shots; a shot cannot hit more than surely.
  p = std::clamp(p, 0.0, 1.0);
  // One minus the chance that every shot misses: p 0.5 with 3 shots gives 0.875. Zero shots give
  // 0, since any base to the power 0 is 1.
  return std::min(1.0, 1.0 - std::pow(1.0 - p, shots));
}

void MapChipObject::OnMapHover(double scrollX, double scrollY, HexWindow* view) {
  Unit* selected = SelectedUnit();
  if (view != nullptr) DrawHover(scrollX, scrollY, view->x, view->y);
  if (selected == nullptr || IsTurnAngleOpen()) return;
  // A reachable hex becomes the route target here, so its route and rate are worked out once,
  // until another hex takes over. An unreachable hex is worked out again on each call.
  if (mapChip != nullptr && selected->routeTarget != mapChip) {
    if (ContainsHex(selected->reachableHexes, mapChip)) {
      selected->routeTarget = mapChip;
      if (view != nullptr) view->MarkRoute(this);
    }
    Unit* target = mapChip->GetFirstShownUnit();
    if (ShowsHitRate(selected, target)) rate = ComputeHitRate(selected, target);
  }
  UpdateTargetingCursor(selected, view);
}

// Picks one test by the open order window: bombardment first, then direct attack, then the unit
// under the mouse. A unit still setting up, or a deployment, skips the bombardment test and falls
// through to the others. The caller must pass a selected unit, as it is read without a null check.
void MapChipObject::UpdateTargetingCursor(Unit* selected, HexWindow*) const {
  bool reticle = false;
  if (IsBombardmentOpen() && selected->setUpCountdown == 0 && !Deploying()) {
    reticle = selected->bombardmentHex != nullptr && selected->bombardmentHex == mapChip;
  } else if (IsDirectAttackOpen()) {
    reticle = mapChip != nullptr && selected->hex != nullptr && CanFireAtHex(selected, mapChip);
  } else {
    const int code = selected->GetTypeCode();
    Unit* target = mapChip != nullptr ? mapChip->GetFirstShownUnit() : nullptr;
    // Close to ShowsHitRate, but type code 15 is excluded here as well.
    reticle = code != 6 && code != 7 && code != 15 && target != nullptr &&
              target->side != selected->side && selected->CanAttack(target) &&
              selected->endFlag == 0 && selected->attackingFlag == 0 && !ShiftHeld();
  }
  if (reticle) ScreenMng::GetInstance()->systemCursor = 0;
}

void MapChipObject::OnMapSelect(HexWindow* view) {
  if (Deploying()) {
    SelectOnHex();
    return;
  }
  if (mapChip == nullptr) return;
  Unit* unit = mapChip->GetFirstShownUnit();
  if (unit == nullptr || IsStackOpen()) return;
  // Another side's unit leaves the selection alone, yet its stack can still be opened below.
  if (IsOwn(unit)) {
    SelectUnitNow(unit);
    unit->CalcMoveRange(view);
  }
  if (mapChip->CountShownUnits() >= 2) QueueStackWindow(mapChip);
}

// The deployment's form of selection: unlike OnMapSelect it calculates no movement range, and an
// open transport window blocks it too.
void MapChipObject::SelectOnHex() {
  if (mapChip == nullptr) return;
  Unit* unit = mapChip->GetFirstShownUnit();
  if (unit == nullptr || IsStackOpen() || IsTransportOpen()) return;
  if (IsOwn(unit)) SelectUnitNow(unit);
  if (mapChip->CountShownUnits() > 1) QueueStackWindow(mapChip);
}

void MapChipObject::OnRightClick(double, double) {
  if (mapChip == nullptr) return;
  Unit* unit = mapChip->GetFirstShownUnit();
  if (unit == nullptr || IsCombatStackOpen() || IsStackOpen() || IsTransportOpen()) return;
  unit->OpenUnitDataWindow();
}

void MapChipObject::Move(Unit* selected) {
  // BeginMove receives only the unit, so the destination has to be stored first.
  selected->moveTarget = mapChip;
  MoveMng::GetInstance()->BeginMove(selected);
}

void MapChipObject::OnMapCommand(double, double, HexWindow* view) {
  Unit* selected = SelectedUnit();
  if (selected == nullptr || mapChip == nullptr) return;
  if (Deploying()) {
    DeployClick();
    return;
  }
  const bool reachable = ContainsHex(selected->reachableHexes, mapChip);
  Unit* unit = mapChip->GetFirstShownUnit();
  if (unit != nullptr && IsOwn(unit)) {
    // On an own unit, Shift with a reachable hex means joining that stack. Any other click opens
    // the combat stack, and only when the unit is the selected one.
    if (!ShiftHeld() || !reachable) {
      if (unit == selected) QueueCombatStackWindow(mapChip);
    } else if (unit != selected) {
      Move(selected);
    }
    return;
  }
  if (unit != nullptr) {
    // On another side's unit a plain click attacks, while Shift asks to move onto the hex instead.
    if (!ShiftHeld()) {
      if (selected->CanAttack(unit) && selected->endFlag == 0 && selected->attackingFlag == 0 &&
          !IsMageArtillery(selected)) {
        CombatMng::GetInstance()->BookActiveCombat(selected, unit);
        if (view != nullptr) view->OnRightClick(nullptr);
      }
    } else if (reachable) {
      Move(selected);
    }
    return;
  }
  // With no shown unit there is nothing to choose between, so Shift makes no difference.
  if (reachable) Move(selected);
}

void MapChipObject::DeployClick() {
  Unit* selected = SelectedUnit();
  if (selected == nullptr || mapChip == nullptr || selected->deployed != 0) return;
  Unit* unit = mapChip->GetFirstShownUnit();
  // A unit can be relocated only to a hex its own side holds. Shift is needed when a unit is
  // already shown there, because a plain click on an own unit selects it.
  const bool ownGround = mapChip->owner == selected->side;
  if (unit != nullptr && IsOwn(unit)) {
    if (!ShiftHeld()) {
      SelectOnHex();
    } else if (ownGround && unit != selected) {
      Relocate(selected);
    }
    return;
  }
  if (unit != nullptr) {
    if (ShiftHeld() && ownGround) Relocate(selected);
    return;
  }
  if (ownGround) Relocate(selected);
}

void MapChipObject::Relocate(Unit* selected) {
  // MoveSight needs the old hex from selected->hex, so it must run before PlaceOnHex puts the unit
  // on the new one.
  LOSMng::GetInstance()->MoveSight(selected, selected->hex, mapChip);
  selected->PlaceOnHex(mapChip);
  // Selection passes on to the next unit, so repeated clicks place one unit after another.
  SelectUnitNow(selected->GetNextUnit());
  MarkUnitInformationStale();
  if (IsStackOpen()) QueueRemoveStackWindow();
  if (IsTransportOpen()) QueueRemoveTransportWindow();
}
