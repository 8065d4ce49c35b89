#include "ui/object.h"

// Minimal bodies; the screen elements give the real ones.
Object::~Object() = default;
void Object::EndInput() {}
void Object::OnInputFinished() {}
void Object::Update() {}
