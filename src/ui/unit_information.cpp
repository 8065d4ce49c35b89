/*
 * Draws the menu panel's information area in one of two views and keeps the child icons that fit
 * it. Each Draw asks for the selected unit and goes to DrawUnit or DrawGeneral, which build their
 * icons only when the panel's flag names the other view (0 general, 1 unit) or the child list is
 * empty. The children are then drawn over the text, and HitTest offers them the mouse. The
 * reaction toggles write straight into the selected unit, while RebuildGeneralIcons lets a change
 * of battle state replace the icon row from outside.
 */
#include "ui/unit_information.h"

#include <cstdio>

#include "ai/ai_mng.h"
#include "battlefield/catalogue_unit.h"
#include "battlefield/unit.h"
#include "core/game_setting_mng.h"
#include "core/input.h"
#include "core/shell.h"
#include "flow/operation_mng.h"
#include "flow/player_mng.h"
#include "flow/replay_mng.h"
#include "flow/skill_lookup.h"
#include "media/graph_mng.h"
#include "media/interface_sound.h"
#include "platform/platform.h"
#include "ui/battle_windows.h"
#include "ui/icon_objects.h"
#include "ui/input_objects.h"
#include "ui/map_orders.h"
#include "ui/window_mng.h"

namespace {

constexpr double kIconRow = 119;
constexpr int kBeastCategory = 1;
constexpr int kMageCategory = 2;
constexpr const char* kHoverSound = "se_perc_04_50+3.ogg";
// The index is the bit number in a unit's reactFlags and also the toggle's value, so the order
// here must not change on its own.
constexpr const char* kReactLetters[4] = {"歩", "法", "召", "魔"};

// Left edge of a slot within the panel, at a pitch of 29 pixels: slot 0 is 5, slot 3 is 92, slot 7
// is 208.
double Slot(int s) {
  return 5 + 29 * s;
}

// Icons take successive slots of the bottom row.
struct IconRow {
  Object* panel;
  int slot = 0;
  // The panel's child list takes ownership of the icon. The slot counter moves on with each call,
  // so icons that a caller leaves out close up instead of leaving a gap.
  void Add(IconButtonObject* icon, int pictureIndex) {
    panel->children.push_back(sp<Object>(PlaceIcon(icon, pictureIndex, Slot(slot++), kIconRow)));
  }
};

void Text(double x, double y, int font, platform::Color color, const char* text) {
  platform::DrawFormatText(static_cast<int>(x), static_cast<int>(y), color, font, "%s", text);
}

void Number(double x, double y, int font, platform::Color color, int n) {
  platform::DrawFormatText(static_cast<int>(x), static_cast<int>(y), color, font, "%d", n);
}

void Picture(double x, double y, double scale, int index) {
  platform::DrawImageRotated(static_cast<int>(x), static_cast<int>(y), scale, 0.0,
                             GraphMng::GetInstance()->GetPicture(index), true);
}

bool IsLocal(const Unit* unit) {
  return unit->side == PlayerMng::GetInstance()->side;
}

// Beasts and arc-limited types turn; beasts count their side's first skill.
bool MayTurn(const Unit* unit) {
  const CatalogueUnit* type = unit->type;
  if (type == nullptr) return false;
  if (!unit->IsBeast() && (type->features & kFiringArcFeature) == 0) return false;
  int points = type->movePoints;
  if (type->GetCategory() == kBeastCategory) points += SkillLookup::GetSkillLevel(unit->side, 1);
  return points >= 1;
}

void DrawChildren(Object* panel, double scrollX, double scrollY, double originX, double originY) {
  // A copy: a child's drawing may rebuild the list.
  const std::list<sp<Object>> children = panel->children;
  for (const sp<Object>& child : children) {
    if (child) child->Draw(scrollX, scrollY, originX, originY);
  }
}

}  // namespace

UnitInformationWindowObject::UnitInformationWindowObject() {
  active = 1;
  picture = GraphMng::GetInstance()->GetPicture(11);  // menubar.png
}

void UnitInformationWindowObject::Draw(double scrollX, double scrollY, double originX,
                                       double originY) {
  // During a computer phase or a replay only the caption appears. Neither flag nor the children
  // are touched, so the former view carries on afterwards without a rebuild. The computer's
  // caption wins when both apply.
  const bool computer = AIMng::GetInstance()->active != 0;
  if (computer || IsReplayRunning()) {
    Text(originX + 5, originY + 5, fontHandle32, colorBlack, computer ? "ENEMY PHASE" : "REPLAY");
    return;
  }
  const double screenX = originX + x;
  const double screenY = originY + y;
  if (Unit* unit = SelectedUnit()) {
    DrawUnit(unit, screenX, screenY);
  } else {
    DrawGeneral(screenX, screenY);
  }
  DrawChildren(this, scrollX, scrollY, originX, originY);
}

void UnitInformationWindowObject::DrawGeneral(double screenX, double screenY) {
  // Setting flag on every draw marks the general view as current, so the next draw with a unit
  // selected builds the unit's icons.
  if (flag != 0 || children.empty()) BuildGeneralIcons();
  flag = 0;
  const OperationMng* operation = OperationMng::GetInstance();
  char line[64];
  if (operation->deploying != 0) {
    std::snprintf(line, sizeof line, "%s", "配置フェイズ");
  } else if (operation->battleFinished != 0) {
    std::snprintf(line, sizeof line, "%s", "戦闘終了");
  } else {
    // Two phases make one turn: phases 1 and 2 both give turn 1, and phase 3 gives turn 2. A
    // phaseLimit of 21 is shown as 10 turns.
    std::snprintf(line, sizeof line, "ターン %d/%d", (operation->phase + 1) / 2,
                  (operation->phaseLimit - 1) / 2);
  }
  Text(screenX + 5, screenY + 77, fontHandle18, colorBlack, line);
  std::snprintf(line, sizeof line, "視界 %s", operation->GetVisibilityText());
  Text(screenX + 5, screenY + 95, fontHandle18, colorBlack, line);
}

// Clears and refills the row from the battle's state but leaves flag alone; the callers set it. In
// normal play the icons fill slots 0 to 5 and the turn end stands in slot 7; while deploying, the
// finish button takes slot 0 and the others follow directly.
void UnitInformationWindowObject::BuildGeneralIcons() {
  children.clear();
  const OperationMng* operation = OperationMng::GetInstance();
  const bool deploying = operation->deploying != 0;
  const bool finished = operation->battleFinished != 0;
  IconRow row{this};
  if (!deploying && !finished) {
    row.Add(new SaveButtonObject, icon_picture::Save);
    row.Add(new StartCombatIconObject, icon_picture::AttackFlag);
    row.Add(new ReplayIconObject, icon_picture::Replay);
  }
  if (deploying) row.Add(new FinishDeployIconObject, icon_picture::FinishDeploy);
  if (finished) row.Add(new FinishBattleIconObject, icon_picture::FinishBattle);
  const int sight = GameSettingMng::GetInstance()->sightDisplay;
  row.Add(new SightCheckIconObject,
          sight == 0 ? icon_picture::IndividualSight : icon_picture::GeneralSight);
  row.Add(new ConfigIconObject, icon_picture::Config);
  row.Add(new OpenMinimapIconObject, icon_picture::Minimap);
  if (!deploying && !finished) {
    row.slot += 1;  // one slot stays empty before the turn end
    row.Add(new TurnEndIconObject, icon_picture::TurnEnd);
  }
}

void RebuildGeneralIcons() {
  auto* menu = dynamic_cast<MenuWindow*>(WindowMng::GetInstance()->menuWindow);
  // The cast also yields null when no menu panel is open, so a call outside the battle screen does
  // nothing.
  if (menu == nullptr) return;
  auto* panel = dynamic_cast<UnitInformationWindowObject*>(menu->GetUnitInformation());
  if (panel == nullptr) return;
  panel->BuildGeneralIcons();
  panel->flag = 0;  // a unit still selected gets its own view built again
}

void UnitInformationWindowObject::DrawUnit(Unit* unit, double screenX, double screenY) {
  // The test sees only which view is current, not which unit it was built for. Going from one unit
  // directly to another needs flag reset or the children cleared for the icons to follow.
  if (flag != 1 || children.empty()) BuildUnitIcons(unit, screenX, screenY);
  flag = 1;
  const double X = screenX;
  const double Y = screenY;
  platform::DrawImageRotated(static_cast<int>(X + 43), static_cast<int>(Y + 28), 1.0, 0.0,
                             unit->SelectUnitImage(), true);
  const CatalogueUnit* type = unit->type;
  if (IsLocal(unit)) {
    // Medals appear on the local side's units only, and captain takes precedence when both rank
    // bits are set.
    if ((unit->commandRank & kRankCaptain) != 0) {
      Picture(X + 33, Y + 38, 1.0, map_picture::CaptainMedal);
    } else if ((unit->commandRank & kRankLeader) != 0) {
      Picture(X + 33, Y + 38, 1.0, map_picture::LeaderMedal);
    }
  }
  // For another side's unit, the closed-transport feature suppresses the transport picture; the
  // local side sees it regardless.
  const bool closed = type != nullptr && (type->features & kClosedTransportFeature) != 0;
  if (unit->link != nullptr && (IsLocal(unit) || !closed)) {
    Picture(X + 53, Y + 38, 0.67, icon_picture::Transport);
  }
  // The three defence values stand around the unit picture: front at the right, side above, rear
  // at the left.
  if (type != nullptr && unit->IsBeast()) {
    Number(X + 59, Y + 20, fontHandle12, colorBlack, type->frontDefence);
    Number(X + 33, Y + 2, fontHandle12, colorBlack, type->sideDefence);
    Number(X + 5, Y + 20, fontHandle12, colorBlack, type->rearDefence);
  }
  char value[64];
  Text(X + 5, Y + 43, fontHandle14, colorBlack, "損害");
  // A lossRate of 0.25 prints as 25. The full-width percent sign is ordinary text to the formatter
  // and needs no doubling.
  std::snprintf(value, sizeof value, "%3.0f％", unit->lossRate * 100);
  Text(X + 33, Y + 43, fontHandle14, colorRed, value);
  Text(X + 5, Y + 62, fontHandle14, colorBlack, "移動");
  Number(X + 38, Y + 62, fontHandle14, colorRed, unit->movePoints);
  Number(X + 63, Y + 62, fontHandle14, colorBlue, unit->hexesMoved);
  Text(X + 5, Y + 81, fontHandle14, colorBlack, "抑圧");
  Text(X + 38, Y + 81, fontHandle14, colorRed, unit->GetConditionText());
  Text(X + 5, Y + 100, fontHandle14, colorBlack, "経験");
  // A commandLink of 3 shows the type's experience one higher; the catalogue value itself is not
  // changed.
  const int experience =
      (type != nullptr ? type->experience : 0) + (unit->commandLink == 3 ? 1 : 0);
  Number(X + 38, Y + 100, fontHandle14, colorBlue, experience);
  Text(X + 87, Y + 5, fontHandle14, colorBlack, unit->GetName().c_str());
  Text(X + 87, Y + 24, fontHandle14, colorBlack, unit->GetPrimaryMagicName().c_str());
  Text(X + 87, Y + 43, fontHandle14, colorBlack, unit->GetSecondaryMagicName().c_str());
  Text(X + 87, Y + 62, fontHandle14, colorBlack, "妨害距離");
  if (unit->link != nullptr) {
    Text(X + 87, Y + 100, fontHandle14, colorBlack, unit->link->GetDisplayName().c_str());
  }
}

// A missing type counts as no capacity and no type flags, so such a unit gets the transport icon
// but no artillery or engineer icons. The screen position is needed only for the reaction toggles.
void UnitInformationWindowObject::BuildUnitIcons(Unit* unit, double screenX, double screenY) {
  children.clear();
  const CatalogueUnit* type = unit->type;
  const bool deploying = OperationMng::GetInstance()->deploying != 0;
  IconRow row{this};
  if (!deploying && unit->GetCategory() != kMageCategory) {
    row.Add(new DirectAttackIconObject, icon_picture::DirectAttack);
  }
  if (MayTurn(unit)) row.Add(new TurnAngleIconObject, icon_picture::TurnAngle);
  if (unit->attackingFlag != 0) row.Add(new CancelCombatIconObject, icon_picture::CancelCombat);
  const int capacity = type != nullptr ? type->transportCapacity : 0;
  // A unit that can carry others and has no link gets no transport icon.
  if (unit->link != nullptr || capacity == 0) {
    row.Add(new TransportIconObject, icon_picture::Transport);
  }
  const int typeFlags = type != nullptr ? type->typeFlags : 0;
  if ((typeFlags & kArtilleryFlag) != 0) {
    row.Add(new BombardmentIconObject, icon_picture::Bombardment);
  }
  if ((typeFlags & kEngineerFlag) != 0 && !deploying) {
    row.Add(new PlaceMineIconObject, icon_picture::PlaceMine);
    row.Add(new RemoveMineIconObject, icon_picture::RemoveMine);
  }
  auto* distance = new InputParameterObject;
  // Binds the field to the unit's own member by raw address, so this element must not be used
  // after the unit is gone.
  distance->boundDouble = &unit->reactionDistance;
  distance->font = fontHandle14;
  distance->textColor = colorBlack;
  distance->hoverColor = colorRed;
  distance->x = 148;
  distance->y = 62;
  distance->UpdateSize();
  children.push_back(sp<Object>(distance));
  for (int bit = 0; bit < 4; ++bit) {
    auto* toggle = new SelectReactFlagObject;
    toggle->SetText(kReactLetters[bit]);
    toggle->font = fontHandle14;
    toggle->value = bit;
    // Copies the unit's bit into the toggle: reactFlags 5 lights the toggles for bits 0 and 2.
    toggle->flag = (unit->reactFlags >> bit) & 1;
    // Unlike the icons, the toggles store absolute screen coordinates, 19 pixels apart. They keep
    // the position from the time of building, so a moved panel needs its icons built again.
    toggle->x = screenX + 87 + 19 * bit;
    toggle->y = screenY + 81;
    toggle->UpdateSize();
    children.push_back(sp<Object>(toggle));
  }
}

Object* UnitInformationWindowObject::HitTest(double originX, double originY, double scrollX,
                                             double scrollY) {
  // While a replay runs or one of these targeting or boarding panels is open, the whole panel lets
  // the mouse through, its icons included.
  if (IsReplayRunning() || IsBombardmentOpen() || IsDirectAttackOpen() || IsTransportOpen() ||
      IsTurnAngleOpen()) {
    return nullptr;
  }
  for (const sp<Object>& child : children) {
    if (!child || child->active == 0) continue;
    Object* hit = child->HitTest(originX, originY, scrollX, scrollY);
    if (hit == nullptr) continue;
    // Compared with the element hovered so far, so that resting on an icon does not queue the
    // sound again in every frame.
    if (hit != WindowMng::GetInstance()->GetHoverObject()) QueueSound(kHoverSound);
    return hit;
  }
  return Object::HitTest(originX, originY, scrollX, scrollY);
}

void SelectReactFlagObject::UpdateSize() {
  // Measures with the current text and font, so both must be set before this is called.
  MeasureText(this, 14.0);
}

Object* SelectReactFlagObject::HitTest(double, double, double, double) {
  if (active == 0) return nullptr;
  // The origin passed in is ignored because x and y are already screen coordinates; adding it
  // would shift the hit area away from the drawn letter.
  return ContainsMouse(0, 0) ? this : nullptr;
}

void SelectReactFlagObject::Draw(double, double, double, double) {
  DrawShown(0, 0, flag != 0 ? colorBlue : colorRed, text.c_str());
}

void SelectReactFlagObject::DrawHover(double scrollX, double scrollY, double originX,
                                      double originY) {
  // The colour tells whether the reaction is on, so hovering keeps it instead of switching to
  // hoverColor.
  Draw(scrollX, scrollY, originX, originY);
}

void SelectReactFlagObject::OnLeftClick(double, double) {
  Unit* unit = SelectedUnit();
  if (unit == nullptr || value < 0 || value > 3) return;
  // The unit's bit and the toggle's own flag are flipped together, since a click does not rebuild
  // the icons and Draw reads only the flag. With reactFlags 5, a click on the toggle of value 2
  // leaves 1. The range check before it keeps the shift within the four reaction bits.
  unit->reactFlags ^= 1 << value;
  flag = flag != 0 ? 0 : 1;
  QueueSound(kDecideSound);
}
