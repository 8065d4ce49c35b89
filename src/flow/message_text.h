// One message of a message table: its box, its portrait and its text.
#pragma once

#include <string>

class MessageText {
 public:
  virtual ~MessageText() = default;
  int box = 0;
  int portrait = 0;
  std::string text;  // Shift-JIS
};
