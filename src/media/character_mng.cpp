/*
 * Copies the face handles out of GraphMng's table once, at construction, and answers portrait
 * lookups from that copy, which does not follow a later GraphMng::LoadAll.
 */
#include "media/character_mng.h"

#include "media/graph_mng.h"

CharacterMng* CharacterMng::GetInstance() {
  static CharacterMng instance;
  return &instance;
}

// Characters 1 to 11 are the first eleven faces; 100 and 101 the last two.
CharacterMng::CharacterMng() {
  GraphMng* graphs = GraphMng::GetInstance();
  for (int character = 1; character <= 11; ++character) {
    // Character 1 takes index 113 and character 11 index 123; 100 and 101 follow with 124 and 125.
    portraits[character] = graphs->GetPicture(picture::FirstFace + character - 1);
  }
  portraits[100] = graphs->GetPicture(picture::FirstFace + 11);
  portraits[101] = graphs->GetPicture(picture::FirstFace + 12);
}

CharacterMng::~CharacterMng() = default;

int CharacterMng::GetPortrait(int character) const {
  if (character < 0 || character >= kCharacterCount) return 0;
  return portraits[character];
}
