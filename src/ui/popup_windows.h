// The pop-up panels of the battle: unit lists of a hex, turning, targeting
// and the confirm box. Minimal for now: their fields; their elements, hit
// tests and drags come with the pop-ups themselves.
#pragma once

#include "core/sp.h"
#include "ui/window.h"

class Effect;

class StackWindow : public Window {};
class CombatStackWindow : public Window {};
class TransportWindow : public Window {};
class BombardmentWindow : public Window {};
class DirectAttackWindow : public Window {};

class TurnAngleWindow : public Window {
 public:
  double savedFacing = 0;  // restored when the turn is cancelled
};

// Covers the screen so that its caller cannot be clicked again meanwhile.
class ConfirmWindow : public Window {
 public:
  ~ConfirmWindow() override;
  sp<Effect> yesEffect;
  sp<Object> noButton;
};
