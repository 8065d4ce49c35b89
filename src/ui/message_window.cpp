/*
 * Types messages into three boxes one character at a time. ShowMessage sends each message to its
 * box, where Append queues the text and starts a line; each Draw then calls TypeNext, so typing
 * advances with drawing. `typed` counts bytes across the queued `messages`, while `lines` holds
 * the text typed so far, which DrawLines shows. A click completes unfinished boxes, and asks
 * MessageMng for the next message only when every box is done.
 */
#include "ui/message_window.h"

#include <string>

#include "combat/interface_effects.h"
#include "core/game_setting_mng.h"
#include "core/shell.h"
#include "flow/message_mng.h"
#include "flow/message_text.h"
#include "media/character_mng.h"
#include "media/graph_mng.h"
#include "media/screen_mng.h"
#include "media/sound_mng.h"
#include "platform/platform.h"
#include "ui/graph_objects.h"
#include "ui/window_mng.h"

namespace {

constexpr int kSpeakerBackground = 12;    // mentionscreen.png
constexpr int kNarrationBackground = 13;  // varbet_e01.jpg
constexpr int kLineSpacing = 23;
constexpr const char* kFullWidthSpace = "　";

int MessageSpeed() {
  return GameSettingMng::GetInstance()->messageSpeed;
}

// Counts bytes, not characters, and a null message as 0, so TotalBytes and TypeOne add up the same
// way.
int Length(const sp<MessageText>& message) {
  return message ? static_cast<int>(message->text.size()) : 0;
}

template <class Box>
Box* NewBox(double x, double y, double width, double height, platform::Color color) {
  auto* box = new Box;
  box->x = x;
  box->y = y;
  box->width = width;
  box->height = height;
  box->font = fontHandle18;
  box->textColor = color;
  return box;
}

}  // namespace

MessageTextClass::MessageTextClass() {
  delay = MessageSpeed();
}

void MessageTextClass::OnLeftClick(double, double) {
  SkipTyping();
}

int MessageTextClass::TotalBytes() const {
  int total = 0;
  for (const sp<MessageText>& message : messages) total += Length(message);
  return total;
}

// A box with no messages is finished too, since 0 equals 0; OnLeftClick depends on this for unused
// boxes.
bool MessageTextClass::IsFinished() {
  return typed == TotalBytes();
}

// Does nothing here; the boxes override it with their own line limits.
void MessageTextClass::SkipTyping() {}

void MessageTextClass::Append(const sp<MessageText>& message, size_t maxLines) {
  // Messages typed whole are no longer needed for the count; only the lines
  // keep their text.
  if (IsFinished()) {
    messages.clear();
    typed = 0;
  }
  messages.push_back(message);
  // Each message starts on a new, empty line that carries its portrait. Past maxLines the oldest
  // line is dropped.
  sp<MessageText> line(new MessageText);
  line->portrait = message->portrait;
  lines.push_back(line);
  while (lines.size() > maxLines) lines.pop_front();
}

bool MessageTextClass::TypeOne(size_t breakBytes, size_t maxLines, std::string* typedText) {
  typed = std::min(typed, kMostTyped);
  int start = 0;
  const MessageText* current = nullptr;
  for (const sp<MessageText>& message : messages) {
    // Finds the message that holds byte number `typed`. With lengths 10 and 6 and `typed` at 12,
    // the first is passed, `start` becomes 10, and typing goes on at byte 2 of the second. Empty
    // messages are passed over.
    if (start + Length(message) > typed) {
      current = message.Get();
      break;
    }
    start += Length(message);
  }
  if (current == nullptr) return false;
  // The length is tested before a character is added, so a two-byte character can take a line one
  // byte past breakBytes. The new line copies the portrait, without which DrawLines could leave it
  // out.
  if (lines.empty() || lines.back()->text.size() >= breakBytes) {
    sp<MessageText> line(new MessageText);
    line->portrait = current->portrait;
    lines.push_back(line);
    while (lines.size() > maxLines) lines.pop_front();
  }
  const std::string& text = current->text;
  const size_t at = static_cast<size_t>(typed - start);
  // A Shift-JIS lead byte and the byte after it form one character and must be typed together.
  const bool lead = platform::IsSjisLead(static_cast<unsigned char>(text[at]));
  const size_t bytes = lead && at + 1 < text.size() ? 2 : 1;
  // A lead byte that ends the text has no character to show.
  *typedText = lead && bytes == 1 ? std::string() : text.substr(at, bytes);
  lines.back()->text += *typedText;
  typed += static_cast<int>(bytes);
  return true;
}

void MessageTextClass::TypeNext(size_t breakBytes, size_t maxLines, bool quietOnFullWidthSpace) {
  // With a delay of 3, every third call types a character; with 1 or less, every call does. The
  // setting is read again after each character, so a changed speed applies from the next one.
  if (--delay > 0) return;
  std::string character;
  if (TypeOne(breakBytes, maxLines, &character) &&
      !(quietOnFullWidthSpace && character == kFullWidthSpace)) {
    QueueForceSound(sound_effect::TypingTick);
  }
  delay = MessageSpeed();
}

// Types the remaining text in one go, without waiting and without the typing sound.
void MessageTextClass::TypeRest(size_t breakBytes, size_t maxLines) {
  std::string character;
  while (TypeOne(breakBytes, maxLines, &character)) {
  }
  delay = MessageSpeed();
}

void MessageTextClass::DrawLines(double left, double top, bool onlyWithPortrait) const {
  int row = 0;
  for (const sp<MessageText>& line : lines) {
    if (line && (!onlyWithPortrait || line->portrait != 0)) {
      platform::DrawFormatText(static_cast<int>(left), static_cast<int>(top) + kLineSpacing * row,
                               textColor, font, "%s", line->text.c_str());
    }
    // Skipped lines still use up a row, so the others keep their place.
    ++row;
  }
}

void MessageTextObject::SetMessage(sp<MessageText> message) {
  if (!message) return;
  // A different speaker clears the box, including text not yet typed; the same speaker's messages
  // continue below the earlier lines.
  if (!lines.empty() && lines.front()->portrait != message->portrait) {
    messages.clear();
    lines.clear();
    typed = 0;
  }
  Append(message, kMaxLines);
}

void MessageTextObject::TypeNext() {
  MessageTextClass::TypeNext(kBreakBytes, kMaxLines, true);
}

void MessageTextObject::SkipTyping() {
  TypeRest(kBreakBytes, kMaxLines);
}

void MessageTextObject::Draw(double, double, double originX, double originY) {
  if (lines.empty()) return;
  const int left = static_cast<int>(originX + x);
  const int top = static_cast<int>(originY + y);
  const int portrait = lines.front()->portrait;
  if (portrait != 0) {
    platform::SetBlendMode(platform::Blend::Alpha, 230);
    platform::DrawImage(left, top, GraphMng::GetInstance()->GetPicture(kSpeakerBackground), false);
    // Blending is switched off again so that the face and text are not drawn translucent.
    platform::SetBlendMode(platform::Blend::None, 0);
  }
  if (int face = CharacterMng::GetInstance()->GetPortrait(portrait)) {
    platform::DrawImageStretched(left - 77, top, left - 5, top + 100, face, true);
  }
  // Typing comes before drawing, so a new character is visible in the same frame.
  TypeNext();
  DrawLines(left + 5, top + 5, true);
}

void ThirdPersonMessageTextObject::SetMessage(sp<MessageText> message) {
  if (message) Append(message, kMaxLines);
}

void ThirdPersonMessageTextObject::TypeNext() {
  MessageTextClass::TypeNext(kBreakBytes, kMaxLines, false);
}

void ThirdPersonMessageTextObject::SkipTyping() {
  TypeRest(kBreakBytes, kMaxLines);
}

void ThirdPersonMessageTextObject::Draw(double, double, double originX, double originY) {
  const int left = static_cast<int>(originX + x);
  const int top = static_cast<int>(originY + y);
  if (!lines.empty()) {
    platform::SetBlendMode(platform::Blend::Alpha, 200);
    platform::DrawImageStretched(left, top, left + static_cast<int>(width),
                                 top + static_cast<int>(height),
                                 GraphMng::GetInstance()->GetPicture(kNarrationBackground), false);
    platform::SetBlendMode(platform::Blend::None, 0);
  }
  TypeNext();
  // Unlike the speaker boxes, narration also draws lines that have no portrait.
  DrawLines(left + 20, top + 20, false);
}

MessageWindow::MessageWindow() {
  MessageMng::GetInstance()->finished = 0;
}

void MessageWindow::OnLeftClick(Object*, double, double) {
  MessageTextClass* boxes[] = {narration, upperSpeaker, lowerSpeaker};
  bool allFinished = true;
  for (MessageTextClass* box : boxes) {
    if (box != nullptr && !box->IsFinished()) allFinished = false;
  }
  // If even one box is still typing, the click only completes the text; the next message takes
  // another click.
  if (allFinished) {
    MessageMng::GetInstance()->ShowNextMessage();
    return;
  }
  for (MessageTextClass* box : boxes) {
    if (box != nullptr) box->OnLeftClick(x, y);
  }
}

void MessageWindow::OnEscapeKey(Object*) {
  MessageMng::GetInstance()->FinishMessages();
}

void MessageWindow::ShowMessage(const sp<MessageText>& message) {
  if (!message) return;
  MessageTextClass* boxes[] = {narration, upperSpeaker, lowerSpeaker};
  // Box 0 is the narration, 1 the upper and 2 the lower speaker. A message for any other number,
  // or for a missing box, is dropped.
  if (message->box < 0 || message->box > 2 || boxes[message->box] == nullptr) return;
  boxes[message->box]->SetMessage(message);
}

Window* WindowMng::CreateMessageWindow(int picture) {
  // A new sequence replaces an open window, which would otherwise stay
  // under it catching the mouse.
  if (messageWindow != nullptr) RemoveMessageWindow();
  auto* window = new MessageWindow;
  const ScreenMng* screen = ScreenMng::GetInstance();
  window->SetSize(screen->screenWidth, screen->screenHeight);
  OpenPopUp(messageWindow, window);
  if (picture != kNoPicture) {
    auto* background = new GraphObject;
    background->picture = GraphMng::GetInstance()->GetPicture(picture);
    window->AddChild(background);
  }
  window->narration = static_cast<MessageTextClass*>(
      window->AddChild(NewBox<ThirdPersonMessageTextObject>(200, 30, 400, 355, colorWhite)));
  window->upperSpeaker = static_cast<MessageTextClass*>(
      window->AddChild(NewBox<MessageTextObject>(200, 390, 405, 100, colorBlack)));
  window->lowerSpeaker = static_cast<MessageTextClass*>(
      window->AddChild(NewBox<MessageTextObject>(200, 495, 405, 100, colorBlack)));
  // The new boxes are empty and so count as finished, which makes this call ask for the first
  // message. It must come after the boxes are set, because ShowMessage drops a message whose box
  // is null.
  window->OnLeftClick(nullptr, 0, 0);
  return window;
}
