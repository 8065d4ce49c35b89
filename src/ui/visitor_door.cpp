/*
 * Runs the door as a small state machine driven by drawing. A non-empty message list means a
 * visitor is present; otherwise the closed door is shown. Each Draw first lets Advance end the
 * visit or roll for a new one, then draws the resulting state, so the timing counts drawn frames.
 */
#include "ui/visitor_door.h"

#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/message_text.h"
#include "media/character_mng.h"
#include "media/graph_mng.h"
#include "platform/platform.h"
#include "ui/formation_objects.h"
#include "ui/screen_windows.h"

namespace {

constexpr int kDoorPicture = 25;        // door.jpg
constexpr int kKeyPicture = 26;         // key.png
constexpr int kSpeakerBackground = 12;  // mentionscreen.png
constexpr int kDoorWidth = 72;
constexpr int kDoorHeight = 100;

int MessageSpeed() {
  return GameSettingMng::GetInstance()->messageSpeed;
}

}  // namespace

sp<MessageText> PickRandomMessage(const std::vector<sp<MessageText>>& messages) {
  if (messages.empty()) return sp<MessageText>();
  // GetRand includes its upper bound: three messages give GetRand(2), hence 0, 1 or 2.
  const int r = platform::GetRand(static_cast<int>(messages.size()) - 1);
  if (r <= 0 || r >= static_cast<int>(messages.size())) return messages.front();
  return messages[static_cast<size_t>(r)];
}

VisittingDoorObject::VisittingDoorObject() {
  active = 1;
  picture = GraphMng::GetInstance()->GetPicture(kDoorPicture);
  width = kDoorWidth;
  height = kDoorHeight;
  font = fontHandle18;
  textColor = colorBlack;
  delay = MessageSpeed();
  typed = 0;
}

void VisittingDoorObject::Advance() {
  if (IsVisited()) {
    // The count starts once the text is fully typed, so long remarks stay readable as long as
    // short ones.
    if (IsFinished()) ++value;
    if (value >= kVisitShownFrames) {
      // Emptying messages is what closes the door again; typed and delay are reset so the next
      // remark is typed from its start.
      lines.clear();
      messages.clear();
      typed = 0;
      delay = MessageSpeed();
    }
    return;
  }
  // Stops new visits, while one already under way runs to its end.
  if (GameSettingMng::GetInstance()->visitorMessages == 0) return;
  if (platform::GetRand(kVisitChance) != 0) return;
  const FormationWindow* window = OpenFormationWindow();
  if (window == nullptr || window->visitorMessageList.empty()) return;
  std::list<sp<MessageText>> picked;
  window->PickVisitorMessage(picked);
  if (picked.empty()) return;
  Append(picked.front(), kMaxLines);
  // Restarts the display count, which still holds the last visit's total.
  value = 0;
}

// Needs a non-empty message list, since it reads the front message's portrait.
void VisittingDoorObject::DrawVisitor(int left, int top) {
  platform::SetBlendMode(platform::Blend::Alpha, 230);
  platform::DrawImage(left + 77, top, GraphMng::GetInstance()->GetPicture(kSpeakerBackground),
                      false);
  // Restored at once, or the portrait and later drawing would be translucent too.
  platform::SetBlendMode(platform::Blend::None, 0);
  if (int face = CharacterMng::GetInstance()->GetPortrait(messages.front()->portrait)) {
    platform::DrawImageStretched(left, top, left + kDoorWidth, top + kDoorHeight, face, true);
  }
  TypeNext(kBreakBytes, kMaxLines, false);
  DrawLines(left + 82, top + 5, false);
}

void VisittingDoorObject::Draw(double, double, double originX, double originY) {
  // Must precede the IsVisited test, so that a visit beginning or ending shows in this same frame.
  Advance();
  const int left = static_cast<int>(originX + x);
  const int top = static_cast<int>(originY + y);
  if (IsVisited()) {
    DrawVisitor(left, top);
    return;
  }
  platform::DrawImage(left, top, picture, true);
  if (GameSettingMng::GetInstance()->visitorMessages == 0) {
    platform::DrawImageRotated(left + kDoorWidth / 2, top + kDoorHeight / 2, 1.0, 0.0,
                               GraphMng::GetInstance()->GetPicture(kKeyPicture), true);
  }
}

void VisittingDoorObject::DrawHover(double, double, double originX, double originY) {
  // No frame during a visit, matching OnLeftClick, which ignores clicks then.
  if (IsVisited()) return;
  const int left = static_cast<int>(originX + x);
  const int top = static_cast<int>(originY + y);
  platform::DrawBox(left, top, left + kDoorWidth, top + kDoorHeight, colorRed, false);
}

void VisittingDoorObject::OnLeftClick(double, double) {
  if (IsVisited()) return;
  GameSettingMng* settings = GameSettingMng::GetInstance();
  settings->visitorMessages = settings->visitorMessages != 0 ? 0 : 1;
}
