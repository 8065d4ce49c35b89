/*
 * Handles the map screen's icon buttons: how they are placed, highlighted and captioned, and what
 * a left click on each does. A click first checks the shared manager singletons or the selected
 * unit, then acts directly, sets a field that other code reads, or adds an effect to ProgressMng's
 * queue. Battle-wide buttons answer a disallowed click with the refuse sound. Unit orders instead
 * return silently when no unit is selected, and otherwise end in the decide sound even if the
 * unit's state ruled the order out.
 */
#include "ui/icon_objects.h"

#include <cstdio>

#include "ai/ai_mng.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/map_chip.h"
#include "battlefield/unit.h"
#include "combat/battlefield_effects.h"
#include "combat/combat_mng.h"
#include "combat/interface_effects.h"
#include "core/delegate.h"
#include "core/game_setting_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "flow/game_mode.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "flow/save_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "media/graph_mng.h"
#include "media/interface_sound.h"
#include "platform/platform.h"
#include "ui/hex_window.h"
#include "ui/map_orders.h"
#include "ui/pop_up_window_mng.h"
#include "ui/window_mng.h"

namespace {

constexpr int kPlayByMailKind = 2;
constexpr double kBombardmentSuppressionLimit = 30.0;

WindowMng* Windows() {
  return WindowMng::GetInstance();
}

OperationMng* Operation() {
  return OperationMng::GetInstance();
}

void Decide() {
  QueueSound(kDecideSound);
}

void Refuse() {
  QueueSound(kRefuseSound);
}

// Wraps a member call in an effect, so the click handler hands the work to ProgressMng instead of
// calling it itself. The target is a bare pointer; the callers here pass manager singletons, not
// objects that a window might delete.
template <class T>
void QueueCall(T* target, void (T::*member)()) {
  auto* effect = new ApplyDelegateEffect;
  effect->delegate = sp<DelegateBase>(Delegate<T>::Create(target, member));
  ProgressMng::GetInstance()->AddEffect(effect);
}

// Clears the hover pointers together with the selected unit, so neither is left pointing at
// something from the old selection. A handler that still needs the unit must fetch it before
// calling this.
void ForgetSelection() {
  WindowMng* windows = Windows();
  windows->hoverWindow = nullptr;
  windows->hoverObject = nullptr;
  windows->selectedUnit = nullptr;
}

// The map view's right click with no element: pop-ups closed, selection gone.
void MapRightClick() {
  if (Window* map = Windows()->hexWindow) map->OnRightClick(nullptr);
}

// Either flag alone makes a unit busy. Most unit orders below require both to be zero.
bool Busy(const Unit* unit) {
  return unit->endFlag != 0 || unit->attackingFlag != 0;
}

}  // namespace

// Fills in what the constructor leaves open, the picture and the position, and returns the same
// pointer so that creation and placement fit in one expression. The icon must not be null.
IconButtonObject* PlaceIcon(IconButtonObject* icon, int pictureIndex, double x, double y) {
  icon->picture = GraphMng::GetInstance()->GetPicture(pictureIndex);
  icon->x = x;
  icon->y = y;
  return icon;
}

IconButtonObject::IconButtonObject() {
  active = 1;
  width = kIconSize;
  height = kIconSize;
}

// Draws two nested one-pixel frames around the icon. The sum is truncated, not each part: origin
// 10.6 plus x 5.6 gives left 16, so the outer box runs from 14 to 42 and the inner one from 15 to
// 41.
void IconButtonObject::DrawHighlight(double originX, double originY) const {
  const int left = static_cast<int>(originX + x);
  const int top = static_cast<int>(originY + y);
  platform::DrawBox(left - 2, top - 2, left + 26, top + 26, colorRed, false);
  platform::DrawBox(left - 1, top - 1, left + 25, top + 25, colorRed, false);
}

void IconButtonObject::DrawHover(double, double, double originX, double originY) {
  DrawHighlight(originX, originY);
  PopUpWindowMng* tooltip = PopUpWindowMng::GetInstance();
  tooltip->Clear();
  // The pop-up is a shared singleton, so old lines are cleared first, and AddLine takes its text
  // from lineBuffer, which must be filled before the call. The "%s" format keeps a percent sign in
  // a caption from being read as a conversion.
  std::snprintf(tooltip->lineBuffer, sizeof tooltip->lineBuffer, "%s", Caption());
  tooltip->AddLine();
  tooltip->Draw();
}

void SaveButtonObject::OnLeftClick(double, double) {
  QueueCall(SaveMng::GetInstance(), &SaveMng::SaveGame);
}

// While the minimap is shown the icon reports no hit, so it cannot be hovered or clicked unseen.
// The drawing overrides test the same flag and must stay in step with this one.
Object* OpenMinimapIconObject::HitTest(double originX, double originY, double scrollX,
                                       double scrollY) {
  if (Windows()->minimapShown != 0) return nullptr;
  return IconButtonObject::HitTest(originX, originY, scrollX, scrollY);
}

void OpenMinimapIconObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  if (Windows()->minimapShown == 0) IconButtonObject::Draw(scrollX, scrollY, originX, originY);
}

void OpenMinimapIconObject::DrawHover(double scrollX, double scrollY, double originX,
                                      double originY) {
  if (Windows()->minimapShown == 0) {
    IconButtonObject::DrawHover(scrollX, scrollY, originX, originY);
  }
}

void OpenMinimapIconObject::OnLeftClick(double, double) {
  Windows()->minimapShown = 1;
  Decide();
}

void ReplayIconObject::OnLeftClick(double, double) {
  ReplayMng* replay = ReplayMng::GetInstance();
  // Needs both recorded units and a phase of at least 2: with units recorded, phase 1 is still
  // refused and phase 2 starts the replay.
  if (replay->units.empty() || Operation()->phase < 2) {
    Refuse();
    return;
  }
  replay->StartReplay();
  Decide();
}

void ConfigIconObject::OnLeftClick(double, double) {
  ProgressMng::GetInstance()->AddEffect(new CreateConfigWindowEffect);
  Decide();
}

void ProgressBattleSceneObject::OnLeftClick(double, double) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->requestedStep = settings->nextStep;
  Decide();
}

void FinishDeployIconObject::OnLeftClick(double, double) {
  const int side = PlayerMng::GetInstance()->side;
  // A click on a row not yet rebuilt must not end a phase or hand over again.
  if (Operation()->deploying == 0 || !Operation()->IsDeploymentValidForSide(side)) {
    Refuse();
    return;
  }
  Operation()->FinishDeploymentForSide(side);
  Decide();
}

void FinishBattleIconObject::OnLeftClick(double, double) {
  const int grade = Operation()->grade;
  // Grade 0 refuses the click, grades 1 to 3 request the next step, and 4 or more goes to the
  // title scene.
  if (grade == 0) {
    Refuse();
    return;
  }
  if (grade >= 4) {
    SceneMng::GetInstance()->RequestScene(new TitleSceneClass);
  } else {
    GameSettingMng* settings = GameSettingMng::GetInstance();
    settings->requestedStep = settings->nextStep;
  }
  Decide();
}

void TurnEndIconObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  if (Operation()->battleFinished == 0) IconButtonObject::Draw(scrollX, scrollY, originX, originY);
}

void TurnEndIconObject::DrawHover(double scrollX, double scrollY, double originX, double originY) {
  if (Operation()->battleFinished == 0) {
    IconButtonObject::DrawHover(scrollX, scrollY, originX, originY);
  }
}

void TurnEndIconObject::OnLeftClick(double, double) {
  // The phase at the limit is the battle's end, not one to play: a click
  // before its end is queued would run the battle past its limit forever.
  const bool atLimit = Operation()->phaseLimit > 0 && Operation()->phase >= Operation()->phaseLimit;
  if (!CombatMng::GetInstance()->bookedCombats.empty() || Operation()->battleFinished != 0 ||
      atLimit) {
    Refuse();
    return;
  }
  QueueCall(Operation(), &OperationMng::NextPhase);
  sp<GameMode> mode = GameSettingMng::GetInstance()->GetGameMode();
  // In this mode the click ends once the phase change is queued: no AI turn is started and the
  // selection stays. A null mode is treated like any other kind.
  if (mode && mode->GetKind() == kPlayByMailKind) return;
  AIMng::GetInstance()->StartTurn();
  ForgetSelection();
  Decide();
}

// Caption and picture both show the view a click would switch to, not the current one: with
// sightDisplay 0 both name the individual view.
const char* SightCheckIconObject::Caption() const {
  return GameSettingMng::GetInstance()->sightDisplay == 0 ? "個別視界に" : "全体視界に";
}

int SightCheckIconObject::PictureFor(int sightDisplay) {
  return GraphMng::GetInstance()->GetPicture(sightDisplay == 0 ? icon_picture::IndividualSight
                                                               : icon_picture::GeneralSight);
}

void SightCheckIconObject::OnLeftClick(double, double) {
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->sightDisplay = settings->sightDisplay == 0 ? 1 : 0;
  // The picture is stored in the icon, so it must be refreshed after the flip, whereas the caption
  // is worked out anew on each call.
  picture = PictureFor(settings->sightDisplay);
  Decide();
}

void StartCombatIconObject::OnLeftClick(double, double) {
  CombatMng* combats = CombatMng::GetInstance();
  if (combats->bookedCombats.empty()) {
    Refuse();
    return;
  }
  combats->ExecuteBookedCombats();
  Decide();
}

void CancelCombatIconObject::OnLeftClick(double, double) {
  // The booking is cancelled first because ForgetSelection clears the selected unit.
  CombatMng::GetInstance()->CancelBooking(SelectedUnit());
  ForgetSelection();
  Decide();
}

// One button serves two roles. An idle unit without capacity, or without a type, gets the
// transport window for its hex; a carrier with a link unloads. Unloading checks only
// attackingFlag, so a carrier whose endFlag is set can still do it.
void TransportIconObject::OnLeftClick(double, double) {
  Unit* unit = SelectedUnit();
  if (unit == nullptr) return;
  const int capacity = unit->type != nullptr ? unit->type->transportCapacity : 0;
  if (!Busy(unit) && capacity == 0) {
    if (unit->hex != nullptr) {
      auto* open = new CreateTransportWindowEffect;
      // Points at the hex's own unit list rather than a copy, so the hex must outlive the effect's
      // use of it.
      open->stack = &unit->hex->units;
      ProgressMng::GetInstance()->AddEffect(open);
    }
  } else if (unit->attackingFlag == 0 && unit->link != nullptr && capacity > 0) {
    // Only a carrier sets a passenger down: a passenger holds a link too.
    unit->UnloadPassenger();
    MapRightClick();
    Windows()->hoverObject = nullptr;
  }
  Decide();
}

void BombardmentIconObject::OnLeftClick(double, double) {
  Unit* unit = SelectedUnit();
  if (unit == nullptr) return;
  // The limit itself is excluded: suppression 29.9 opens the window, 30.0 does not. A unit that
  // fails any of these tests but already has a bombardment hex gets the map centred on that hex
  // instead.
  if (!Busy(unit) && unit->hexesMoved == 0 && unit->suppression < kBombardmentSuppressionLimit) {
    Windows()->CreateBombardmentWindow();
  } else if (unit->bombardmentHex != nullptr) {
    unit->bombardmentHex->CenterMapView();
  }
  Decide();
}

void PlaceMineIconObject::OnLeftClick(double, double) {
  Unit* unit = SelectedUnit();
  if (unit == nullptr) return;
  if (!Busy(unit) && unit->hexesMoved == 0) unit->PlaceMine();
  Decide();
}

void RemoveMineIconObject::OnLeftClick(double, double) {
  Unit* unit = SelectedUnit();
  if (unit == nullptr) return;
  // The hex is checked for null before it is asked about mines, and the question is put for the
  // player's side, so only mines known to that side allow the order.
  if (!Busy(unit) && unit->hexesMoved == 0 && unit->hex != nullptr &&
      unit->hex->HasKnownMines(PlayerMng::GetInstance()->side)) {
    unit->RemoveMine();
  }
  Decide();
}

void TurnAngleIconObject::OnLeftClick(double, double) {
  Unit* unit = SelectedUnit();
  if (unit == nullptr) return;
  if (unit->movePoints > 0 && !Busy(unit)) {
    auto* open = new CreateTurnAngleWindowEffect;
    // Hands the unit's current facing to the window as its value.
    open->value = unit->facing;
    ProgressMng::GetInstance()->AddEffect(open);
  }
  Decide();
}

void DirectAttackIconObject::OnLeftClick(double, double) {
  Unit* unit = SelectedUnit();
  if (unit == nullptr) return;
  if (unit->GetMovePointRatio() > 0.0 && !Busy(unit)) Windows()->CreateDirectAttackWindow();
  Decide();
}
