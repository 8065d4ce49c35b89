// The point displays and skill rows of the pre-setting and formation
// screens: the free points, one skill's level, and the reset of the skills.
#pragma once

#include "ui/text_objects.h"

// The skill rows of the pre-setting and formation screens, top to bottom;
// skills 4 and 5 are not the player's to raise.
struct SkillRow {
  const char* label;
  int skill;
};

inline constexpr SkillRow kSkillRows[] = {
    {"指揮：歩兵", 0},  {"指揮：魔獣", 1},  {"指揮：法兵", 2},  {"指揮：偵察", 3},
    {"研究：歩兵", 6},  {"研究：魔獣", 7},  {"研究：法兵", 8},  {"研究：炎弾", 9},
    {"研究：雷撃", 10}, {"研究：結界", 11}, {"研究：詠唱", 12}, {"アドル派", 13},
};

// A label and a bound int, drawn "%s %d" whenever the panel is drawn.
class ShowRemainPointObject : public Object {
 public:
  ShowRemainPointObject(const char* label, int* points);
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
};

// A skill's label and the picture of its level; a click raises the skill
// after the confirm window's yes (`value` is the skill index).
class ShowSkillPointObject : public ClickableStringObject {
 public:
  ShowSkillPointObject(const char* label, int skill);
  void UpdateSize() override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
  // A skill may be raised: a free point and a level below 3.
  bool CanRaise() const;
};

// Gives every spent skill point back.
class ResetSkillPointObject : public ClickableStringObject {
 public:
  void UpdateSize() override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
};
