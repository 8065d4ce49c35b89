// Rules of a hex when units enter it and when phases change: mines,
// objectives, mist; the units shown on it; centring the view on it; and the
// scores and the mist pass of the whole map.
#include <algorithm>
#include <cmath>

#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/move_mng.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "combat/battlefield_effects.h"
#include "core/progress_mng.h"
#include "flow/player_mng.h"
#include "media/draw_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "ui/hex_window.h"
#include "ui/window_mng.h"

namespace {

constexpr int kEngineerCategory = 3;
constexpr int kMistSpreadThreshold = 10;
constexpr int kMistDecay = 3;

HexWindow* MapView() {
  return static_cast<HexWindow*>(WindowMng::GetInstance()->hexWindow);
}

// Pixel centre of the hex's screen cell in the map view.
double CellX(const MapChip* hex) {
  return 21 + HexPixelX(static_cast<int>(hex->column), static_cast<int>(hex->row));
}
double CellY(const MapChip* hex) {
  return 21 + HexPixelY(static_cast<int>(hex->row));
}

// Own units count as spotted; others need a searchPoint of at least 1, since 0.9 is cut to 0. A
// linked unit without transport capacity is a passenger and stays hidden, while a linked carrier
// is shown.
bool IsShown(const Unit* unit, int viewingSide) {
  const bool spotted = unit->side == viewingSide || static_cast<int>(unit->searchPoint) > 0;
  const bool carrier = unit->type != nullptr && unit->type->transportCapacity != 0;
  const bool passenger = unit->link != nullptr && !carrier;
  return spotted && !passenger && unit->alive && unit->effective;
}

void QueueMist(MapChip* hex, int amount) {
  auto* effect = new IncreaseMistEffect;
  effect->hex = hex;
  effect->param = amount;
  ProgressMng::GetInstance()->AddEffect(effect);
}

}  // namespace

// Goes by list order; units arriving through MoveMng::ArriveHex are appended at the back.
Unit* MapChip::GetFirstShownUnit() const {
  const int viewingSide = PlayerMng::GetInstance()->side;
  for (Unit* unit : units) {
    if (IsShown(unit, viewingSide)) return unit;
  }
  return nullptr;
}

int MapChip::CountShownUnits() const {
  const int viewingSide = PlayerMng::GetInstance()->side;
  int count = 0;
  for (const Unit* unit : units) count += IsShown(unit, viewingSide) ? 1 : 0;
  return count;
}

// Counts living units of side 1 whether spotted or not, passengers included, so the result can
// exceed what the viewing side is shown.
int MapChip::CountRedUnits() const {
  int count = 0;
  for (const Unit* unit : units) count += (unit->side == 1 && unit->alive) ? 1 : 0;
  return count;
}

void MapChip::AddMist(int n) {
  // The view's mist set gains a cell when mist starts from 0; UpdateMist takes it out once the
  // mist is back at 0.
  if (mist == 0) {
    HexWindow* view = MapView();
    MapChipObject* own = GetMapChipObject();
    if (view != nullptr && own != nullptr) view->mistSet.insert(own);
  }
  mist += n;
  if (mist > 100) mist = 100;
}

void MapChip::SpreadMist() {
  if (mist >= kMistSpreadThreshold) {
    const int k = platform::GetRand(5);
    MapChip* neighbours[6];
    MapChipMng::GetInstance()->GetNeighbours(this, neighbours);
    // At the map border the chosen neighbour can be null; then nothing drifts and the mist only
    // decays.
    if (MapChip* target = neighbours[k]) {
      // At most a quarter drifts: mist 40 with a draw of 10 moves 4. The same amount is taken here
      // and added there, so drifting alone creates no mist.
      const int m = static_cast<int>(mist * static_cast<double>(platform::GetRand(25)) / 100);
      QueueMist(this, -m);
      QueueMist(target, m);
    }
  }
  // Mist of 3 or less goes straight to 0, so decay cannot make it negative.
  mist = mist > kMistDecay ? mist - kMistDecay : 0;
}

void MapChip::TriggerMines(Unit* unit) {
  if (mines <= 0) return;
  const int side = unit->side == 0 ? 0 : 1;
  MoveMng* movement = MoveMng::GetInstance();
  // Engineers find the mines without being hit, but still have to stop, even when the mines were
  // already known.
  if (unit->GetCategory() == kEngineerCategory) {
    minesKnown[side] = 1;
    movement->stopFlag = 1;
    return;
  }
  const double r = platform::GetRand(9999) / 10000.0;
  double chance = 1.0;
  // Each mine is missed with a chance of 0.97, so one mine hits in 3% of entries, ten in about 26%
  // and 99 in about 95%. A miss neither reveals the mines nor stops the unit.
  for (int i = 0; i < mines; ++i) chance *= 0.97;
  if (r >= 1 - chance) return;
  unit->HitMine();
  mines = mines > 0 ? mines - 1 : 0;
  movement->stopFlag = 1;
  minesKnown[side] = 1;
}

void MapChip::OnUnitEnter(Unit* unit) {
  ObjectiveHEX* o = objective.Get();
  if (o == nullptr) return;
  const int s = unit->side;
  // An objective worth no points reacts only to side 1, except for the reach kind.
  if (o->points == 0 && o->kind != kObjectiveReach && s != 1) return;
  switch (o->kind) {
    case kObjectiveCapture:
      if (s != o->owner) o->owner = s;
      break;
    case kObjectiveReach:
      // Only the owner's unit leaves the map here, and only if this hex is its move target;
      // passing through does nothing.
      if (s == o->owner && unit->moveTarget == this) {
        auto* effect = new RetreatUnitEffect;
        effect->unit = unit;
        ProgressMng::GetInstance()->AddEffect(effect);
      }
      break;
    case kObjectiveHold:
      // Can be lost just once: after the first entry by another side, the lost flag blocks any
      // further change of owner.
      if (s != o->owner && o->lost == 0) {
        o->lost = 1;
        o->owner = s;
      }
      break;
    default:
      break;
  }
}

void MapChip::CenterMapView() {
  HexWindow* view = MapView();
  if (view == nullptr) return;
  MapChipMng* map = MapChipMng::GetInstance();
  const int w = static_cast<int>(view->width);
  const int h = static_cast<int>(view->height);
  int scrollX = static_cast<int>(CellX(this)) - w / 2;
  int scrollY = static_cast<int>(CellY(this)) - h / 2;
  scrollX = std::min(scrollX, map->ColumnCount() * 40 - w + 28);
  scrollY = std::min(scrollY, map->RowCount() * 30 - h + 15);
  // The lower bound comes last on purpose. A map of 10 columns in a view 800 wide has an upper
  // bound of 400 - 800 + 28 = -372, and this brings the scroll back to 0.
  scrollX = std::max(scrollX, 0);
  scrollY = std::max(scrollY, 0);
  ScreenMng* screen = ScreenMng::GetInstance();
  screen->scrollX = scrollX;
  screen->scrollY = scrollY;
  for (const sp<Window>& window : WindowMng::GetInstance()->windows) {
    if (Window* each = window.Get()) each->OnScrolled();
  }
  view->PlaceArrow(GetMapChipObject());
}

void MapChipMng::UpdateMist() {
  HexWindow* view = MapView();
  const int columnCount = ColumnCount();
  const int rowCount = RowCount();
  for (int x = 0; x < columnCount; ++x) {
    for (int y = 0; y < rowCount; ++y) {
      MapChip* hex = grid[HexIndex(x, y)].Get();
      if (hex == nullptr) continue;
      hex->SpreadMist();
      if (hex->mist == 0 && view != nullptr) view->mistSet.erase(hex->GetMapChipObject());
    }
  }
}

int MapChipMng::GetScore(int side) const {
  int score = 0;
  for (const sp<MapChip>& hex : objectives) {
    const ObjectiveHEX* o = hex ? hex->objective.Get() : nullptr;
    if (o != nullptr && o->owner == side) score += o->points;
  }
  for (const sp<Unit>& unit : UnitMng::GetInstance()->retreatedUnits) {
    if (!unit || unit->side != side || unit->type == nullptr) continue;
    // Each retreated unit scores its surviving share, cut to a whole number: cost 50 with a loss
    // rate of 0.25 gives 37.
    score += static_cast<int>((1 - unit->lossRate) * unit->type->cost);
  }
  return score;
}

void MapChipMng::DrawObjectives(double scrollX, double scrollY) {
  DrawMng* draw = DrawMng::GetInstance();
  for (const sp<MapChip>& hex : objectives) {
    // Objectives whose hex has no cell object are skipped.
    if (!hex || hex->GetMapChipObject() == nullptr) continue;
    draw->DrawHexObjectiveMarker(*hex, scrollX, scrollY, CellX(hex.Get()), CellY(hex.Get()));
  }
}
