// The portrait shown beside a character's messages, by character number.
#pragma once

constexpr int kCharacterCount = 102;

class CharacterMng {
 public:
  static CharacterMng* GetInstance();
  virtual ~CharacterMng();

  // The portrait's picture handle; 0 (none) for 0, unused numbers and any
  // number outside the table.
  int GetPortrait(int character) const;

  int portraits[kCharacterCount] = {};

 private:
  CharacterMng();
};
