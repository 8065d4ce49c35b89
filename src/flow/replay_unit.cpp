#include "flow/replay_unit.h"

ReplayUnit::~ReplayUnit() = default;

void ReplayUnit::Draw(int, int, int, int, double, double, double, double) const {}
