// The icon buttons of the battle's side panel and the formation screen: a
// 24 x 24 picture framed in red with a one-line caption while the mouse is
// over it; a click runs its command or is refused with the refusal sound.
#pragma once

#include "ui/graph_objects.h"

constexpr int kIconSize = 24;

class IconButtonObject : public IconObject {
 public:
  IconButtonObject();
  // The red frame and the caption beside the mouse.
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  // The two red frames around the icon.
  void DrawHighlight(double originX, double originY) const;
  virtual const char* Caption() const = 0;
};

class SaveButtonObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "セーブ"; }
  void OnLeftClick(double originX, double originY) override;
};

// Neither drawn nor hit while the minimap is shown.
class OpenMinimapIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "ミニマップ"; }
  Object* HitTest(double originX, double originY, double scrollX, double scrollY) override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
};

class ReplayIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "リプレイ"; }
  void OnLeftClick(double originX, double originY) override;
};

class ConfigIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "設定"; }
  void OnLeftClick(double originX, double originY) override;
};

class ProgressBattleSceneObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "戦闘開始"; }
  void OnLeftClick(double originX, double originY) override;
};

class FinishDeployIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "配置終了"; }
  void OnLeftClick(double originX, double originY) override;
};

class FinishBattleIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "戦闘終了"; }
  void OnLeftClick(double originX, double originY) override;
};

// Hidden once the battle has finished, but still hit (and refused).
class TurnEndIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "ターンエンド"; }
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
};

// Its picture and caption show the view that the next click switches to.
class SightCheckIconObject : public IconButtonObject {
 public:
  const char* Caption() const override;
  void OnLeftClick(double originX, double originY) override;
  // The picture for a sight-display setting.
  static int PictureFor(int sightDisplay);
};

class StartCombatIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "戦闘実行"; }
  void OnLeftClick(double originX, double originY) override;
};

class CancelCombatIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "戦闘解除"; }
  void OnLeftClick(double originX, double originY) override;
};

class TransportIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "乗降"; }
  void OnLeftClick(double originX, double originY) override;
};

class BombardmentIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "法撃"; }
  void OnLeftClick(double originX, double originY) override;
};

class PlaceMineIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "地雷設置"; }
  void OnLeftClick(double originX, double originY) override;
};

class RemoveMineIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "地雷撤去"; }
  void OnLeftClick(double originX, double originY) override;
};

class TurnAngleIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "方向転換"; }
  void OnLeftClick(double originX, double originY) override;
};

class DirectAttackIconObject : public IconButtonObject {
 public:
  const char* Caption() const override { return "地点射撃"; }
  void OnLeftClick(double originX, double originY) override;
};

// Picture table indices of the icons.
namespace icon_picture {
constexpr int FinishBattle = 28, DirectAttack = 29, RemoveMine = 31, PlaceMine = 32, Config = 33,
              Save = 34, Transport = 35, Minimap = 38, Bombardment = 39, FinishDeploy = 40,
              Replay = 41, TurnEnd = 42, AttackFlag = 43, GeneralSight = 45, CancelCombat = 48,
              IndividualSight = 49, TurnAngle = 53;
}

// Gives an icon its place in its panel and the picture of a table index.
IconButtonObject* PlaceIcon(IconButtonObject* icon, int pictureIndex, double x, double y);
