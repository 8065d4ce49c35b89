// What the message-table fuzzers check of every text they read: whole
// characters within its limit, and whole, short lines once typed out.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

#include "flow/message_mng.h"
#include "flow/message_text.h"
#include "ui/message_window.h"

namespace fuzztext {

inline void CheckWhole(const std::string& text, size_t limit) {
  if (text.size() > limit) std::abort();
  if (WholeCharacterLength(text, text.size()) != text.size()) std::abort();
}

template <class Box>
void TypeOutIn(const sp<MessageText>& message, size_t breakBytes) {
  Box box;
  box.SetMessage(message);
  box.SkipTyping();
  if (!box.IsFinished()) std::abort();
  for (const sp<MessageText>& line : box.lines) {
    if (line->text.size() > breakBytes + 1) std::abort();
    if (WholeCharacterLength(line->text, line->text.size()) != line->text.size()) std::abort();
  }
}

// Typed out in both kinds of box.
inline void TypeOut(const sp<MessageText>& message) {
  TypeOutIn<MessageTextObject>(message, MessageTextObject::kBreakBytes);
  TypeOutIn<ThirdPersonMessageTextObject>(message, ThirdPersonMessageTextObject::kBreakBytes);
}

// A message of the queue or the visitor list: never an empty one.
inline void CheckMessage(const sp<MessageText>& message) {
  if (message->text.empty()) std::abort();
  CheckWhole(message->text, kMessageLineBytes);
  TypeOut(message);
}

}  // namespace fuzztext
