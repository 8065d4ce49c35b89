// The message window of the story: a narration box and two speaker boxes
// that type their messages out, one character every few frames.
#pragma once

#include <list>

#include "core/sp.h"
#include "ui/object.h"
#include "ui/window.h"

class MessageText;

constexpr int kMostTyped = 100000;

// A typewriter box. `messages` holds the messages handed to it and not yet
// cleared, `lines` what is shown (each line carries its message's portrait).
class MessageTextClass : public Object {
 public:
  void OnLeftClick(double originX, double originY) override;
  // Every handed message has been typed whole.
  bool IsFinished() override;
  // Types the rest at once, without sound.
  virtual void SkipTyping();

  std::list<sp<MessageText>> lines;
  int delay = 1;
  int typed = 0;

 protected:
  MessageTextClass();
  // Appends the message and its first, empty line; keeps at most `maxLines`.
  void Append(const sp<MessageText>& message, size_t maxLines);
  // One character (two bytes for a two-byte character); false when
  // everything is typed. `typedText` gets the character.
  bool TypeOne(size_t breakBytes, size_t maxLines, std::string* typedText);
  // The frame's typing step.
  void TypeNext(size_t breakBytes, size_t maxLines, bool quietOnFullWidthSpace);
  void TypeRest(size_t breakBytes, size_t maxLines);
  void DrawLines(double left, double top, bool onlyWithPortrait) const;
  int TotalBytes() const;
};

// A speaker box: a portrait left of it, 4 lines broken at 44 bytes. A
// message of another portrait clears the box first.
class MessageTextObject : public MessageTextClass {
 public:
  static constexpr size_t kBreakBytes = 44;
  static constexpr size_t kMaxLines = 4;
  void SetMessage(sp<MessageText> message) override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void SkipTyping() override;
  void TypeNext();
};

// The narration box: 14 lines broken at 40 bytes, never cleared.
class ThirdPersonMessageTextObject : public MessageTextClass {
 public:
  static constexpr size_t kBreakBytes = 40;
  static constexpr size_t kMaxLines = 14;
  void SetMessage(sp<MessageText> message) override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void SkipTyping() override;
  void TypeNext();
};

class MessageWindow : public Window {
 public:
  // A new window starts a new sequence.
  MessageWindow();
  // Shows the next message once every box is done typing; else finishes them.
  void OnLeftClick(Object* element, double scrollX, double scrollY) override;
  void OnEscapeKey(Object* element) override;
  // To the box that the message's `box` names (none for any other value).
  void ShowMessage(const sp<MessageText>& message);

  MessageTextClass* narration = nullptr;
  MessageTextClass* upperSpeaker = nullptr;
  MessageTextClass* lowerSpeaker = nullptr;
};
