// The message tables of the story: read into a queue, handed to the message
// window one message at a time, and the end of a sequence that moves the
// game mode on. Also the text lines of the briefing tables.
#pragma once

#include <list>
#include <string>

#include "core/sp.h"

class FormationWindow;
class MessageText;
class Object;

// A table line is at most this long; the rest of a longer line is dropped.
constexpr int kMessageLineBytes = 1000;
// Pieces of the briefing text and of split messages.
constexpr size_t kMessagePieceBytes = 74;

class MessageMng {
 public:
  static MessageMng* GetInstance();
  virtual ~MessageMng();

  // Empties the queue and reads a table into it (header skipped). Blank
  // lines and lines of fewer than three fields are skipped; a missing table
  // leaves the queue empty.
  void LoadMessages(const char* fileName);
  // Appends every line's first field, in pieces, to the element's messages.
  void LoadTextLines(const char* fileName, Object* element);
  // Fills the window's visitor messages with the lines marked for the
  // coming story operation. Blank, short and over-long lines are skipped.
  void LoadVisitingMessages(FormationWindow* window);
  // Hands the first queued message to the message window, or finishes.
  void ShowNextMessage();
  // Ends the sequence once per window: the window goes and the game mode
  // moves on to its next step.
  void FinishMessages();

  std::list<sp<MessageText>> queue;
  uint8_t finished = 0;
  char lineBuffer[kMessageLineBytes + 1] = {};

 private:
  MessageMng() = default;
  // Opens data/csv/<fileName> in the base folder; 0 or less on failure.
  int OpenTableFile(const char* fileName);
};

// Appends a text cut into pieces of at most 74 bytes; a cut never falls
// inside a two-byte character (that piece is one byte shorter).
// The story operation (2 to 13) that the formation screen of a step comes
// before.
int ComingOperationOfStep(int step);

void SplitMessageText(std::list<sp<MessageText>>& list, const sp<MessageText>& message);
// The longest prefix of at most `limit` bytes that ends on a whole character.
size_t WholeCharacterLength(const std::string& text, size_t limit);
