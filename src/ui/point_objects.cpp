/*
 * Draws point values and skill levels and turns clicks on them into point changes. The rows keep
 * no copy of the numbers: the counter reads its bound int, and a skill row reads PlayerMng's
 * `skills` by the index in `value`, so a change shows at the next draw. A click on a skill row
 * spends nothing by itself; it opens a confirm window and hands it an effect that holds the call
 * to SpendSkillPoint. The reset row calls its function directly, with no question asked.
 */
#include "ui/point_objects.h"

#include "combat/battlefield_effects.h"
#include "combat/interface_effects.h"
#include "core/delegate.h"
#include "flow/player_mng.h"
#include "flow/skill_lookup.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/popup_windows.h"
#include "ui/window_mng.h"

namespace {

constexpr int kMaxSkillLevel = 3;
constexpr int kLevelPictureX = 84;
constexpr int kLevelPictureY = -5;

}  // namespace

ShowRemainPointObject::ShowRemainPointObject(const char* label, int* points) {
  SetText(label);
  // Only the pointer is kept, so the int must outlive this object; a null pointer is drawn as 0.
  boundInt = points;
}

void ShowRemainPointObject::Draw(double, double, double originX, double originY) {
  platform::DrawFormatText(static_cast<int>(originX) + static_cast<int>(x),
                           static_cast<int>(originY) + static_cast<int>(y), textColor, font,
                           "%s %d", text.c_str(), boundInt != nullptr ? *boundInt : 0);
}

ShowSkillPointObject::ShowSkillPointObject(const char* label, int skill) {
  SetText(label);
  value = skill;
}

void ShowSkillPointObject::UpdateSize() {
  MeasureText(this, 14.0);
}

void ShowSkillPointObject::Draw(double scrollX, double scrollY, double originX, double originY) {
  StringObject::Draw(scrollX, scrollY, originX, originY);
  if (value < 0 || value >= kSkillCount) return;
  // An image of 0 means no picture for this level, and the label then stands alone.
  if (int image = GetSkillLevelImage(PlayerMng::GetInstance()->skills[value])) {
    platform::DrawImage(static_cast<int>(originX + x) + kLevelPictureX,
                        static_cast<int>(originY + y) + kLevelPictureY, image, true);
  }
}

void ShowSkillPointObject::DrawHover(double, double, double originX, double originY) {
  DrawHoverText(originX, originY);
}

bool ShowSkillPointObject::CanRaise() const {
  const PlayerMng* player = PlayerMng::GetInstance();
  if (value < 0 || value >= kSkillCount) return false;
  // With one free point, level 2 may still go to 3, while level 3 is refused however many points
  // are left.
  return player->skillPoints >= 1 && player->skills[value] < kMaxSkillLevel;
}

void ShowSkillPointObject::OnLeftClick(double, double) {
  if (!CanRaise()) {
    QueueForceSound(sound_effect::Refusal);
    return;
  }
  auto* confirm = dynamic_cast<ConfirmWindow*>(WindowMng::GetInstance()->CreateConfirmWindow());
  if (confirm != nullptr) {
    auto* raise = new ApplyDelegateEffect;
    // The skill index is bound now, at the click; the call itself waits inside the effect for the
    // yes.
    raise->delegate = sp<DelegateBase>(DelegateWithInt<PlayerMng>::Create(
        PlayerMng::GetInstance(), &PlayerMng::SpendSkillPoint, value));
    confirm->yesEffect = sp<Effect>(raise);
  }
  QueueForceSound(sound_effect::Decide);
}

void ResetSkillPointObject::UpdateSize() {
  MeasureText(this, 18.0);
}

void ResetSkillPointObject::DrawHover(double, double, double originX, double originY) {
  DrawHoverText(originX, originY);
}

void ResetSkillPointObject::OnLeftClick(double, double) {
  SkillLookup::ResetSkillPoints();
}
