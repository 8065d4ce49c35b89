/*
 * Runs a password prompt that covers the screen: the first entry sets the player's password, and
 * later ones must match it. A click opens the text field shared through KeyInputMng and masks it;
 * OnInputFinished then reads the text, tests it, wipes its local copy and ends the entry. Success
 * queues the window's removal, while a wrong or empty entry leaves the prompt up for another
 * click. Escape requests the title scene instead.
 */
#include "ui/password_window.h"

#include <cstring>
#include <string>

#include "core/shell.h"
#include "flow/player_mng.h"
#include "flow/scene_class.h"
#include "flow/scene_mng.h"
#include "media/key_input_mng.h"
#include "media/screen_mng.h"
#include "platform/platform.h"
#include "ui/input_objects.h"
#include "ui/window_mng.h"

namespace {

constexpr int kCaptionOffset = 5;
constexpr int kTypedTextOffsetY = 28;

// Overwrites all the bytes the string's buffer holds before it goes.
void WipeEntry(std::string& entry) {
  // Growing to the full capacity needs no new buffer and brings bytes left behind by an earlier
  // shortening into reach. explicit_bzero is used because a plain memset just before clear() could
  // be optimised away.
  entry.resize(entry.capacity());
  explicit_bzero(entry.data(), entry.size());
  entry.clear();
}

}  // namespace

void InputPasswordWindow::ResizeForScreen() {
  const ScreenMng* screen = ScreenMng::GetInstance();
  SetSize(screen->screenWidth, screen->screenHeight);
}

void InputPasswordWindow::Draw(double scrollX, double scrollY) {
  // The black box goes first, since Window::Draw has to put its contents on top of it.
  platform::DrawBox(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width),
                    static_cast<int>(y + height), colorBlack, true);
  Window::Draw(scrollX, scrollY);
}

void InputPasswordWindow::OnEscapeKey(Object*) {
  SceneMng::GetInstance()->RequestScene(new TitleSceneClass);
}

void InputPasswordWindow::OnScreenResized() {
  RecentreOnScreen(this);
}

void InputPasswordObject::DrawCaption(platform::Color color) const {
  platform::DrawFormatText(static_cast<int>(x) + kCaptionOffset,
                           static_cast<int>(y) + kCaptionOffset, color, font, "%s",
                           "パスワードを入力してください");
}

void InputPasswordObject::Draw(double, double, double originX, double originY) {
  DrawFrameBox();
  KeyInputMng* keys = KeyInputMng::GetInstance();
  const bool editing = flag != 0;
  // The text field is shared, so the box draws it only while it is the field's owner.
  if (editing && keys->owner.Get() == this) {
    keys->DrawField(static_cast<int>(originX), static_cast<int>(originY), font);
  }
  DrawCaption(editing ? colorRed : colorBlack);
}

void InputPasswordObject::DrawHover(double, double, double, double) {
  DrawCaption(colorRed);
}

// A field the platform cannot make leaves the box idle and clickable.
void InputPasswordObject::OnLeftClick(double, double) {
  if (BeginTextEntry(this, kPasswordMaxLength, false, static_cast<int>(x) + kCaptionOffset,
                     static_cast<int>(y) + kTypedTextOffsetY)) {
    // Masking comes after BeginTextEntry has succeeded, because it needs the handle of the field
    // in use.
    platform::SetTextInputMasked(KeyInputMng::GetInstance()->handle, true);
  }
}

void InputPasswordObject::OnInputFinished() {
  KeyInputMng* keys = KeyInputMng::GetInstance();
  std::string entry = platform::GetTextInputString(keys->handle);
  // Cut before either path below, so setting and matching apply the same byte limit.
  if (entry.size() > static_cast<size_t>(kPasswordMaxLength)) entry.resize(kPasswordMaxLength);
  PlayerMng* player = PlayerMng::GetInstance();
  // An empty entry skips both paths, so it can neither become the password nor count as a match.
  if (!entry.empty()) {
    // No password yet: this entry becomes it. Otherwise it must match.
    const bool passes =
        player->password.empty() ? player->SetPassword(entry) : player->MatchesPassword(entry);
    // Queued and not called directly: removing the window here could destroy this box while
    // EndInput below still needs it.
    if (passes) QueueWindowMngCall(&WindowMng::RemoveInputPasswordWindow);
  }
  // Reached for passed, failed and empty entries alike, so an early return added above would leave
  // the typed text in memory.
  WipeEntry(entry);
  EndInput();
}

void InputPasswordObject::EndInput() {
  EndTextEntry(this);
}
