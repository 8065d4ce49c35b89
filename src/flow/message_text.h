// One message of a message table: its box, its portrait and its text.
// Minimal for now: the fields the text elements read; the tables and their
// reading come with the messages.
#pragma once

#include <string>

class MessageText {
 public:
  virtual ~MessageText() = default;
  int box = 0;
  int portrait = 0;
  std::string text;  // Shift-JIS
};
