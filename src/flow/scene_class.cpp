#include "flow/scene_class.h"

SceneClass::~SceneClass() = default;
