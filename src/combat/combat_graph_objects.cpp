#include "combat/combat_graph_objects.h"

CombatResultGraphObject::CombatResultGraphObject(int picture, double x, double y) {
  this->picture = picture;
  this->x = x;
  this->y = y;
  value = 0;
}

// Minimal for now: the shot animations draw and end it.
void CombatResultGraphObject::Draw(double, double, double, double) {}
void CombatResultGraphObject::Update() {}
