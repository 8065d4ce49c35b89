// The chance that one shot of a weapon hits a target unit. Minimal for now:
// the map's hit-rate figure calls it; the full rules come with the combats.
#pragma once

class Magic;
class Unit;

// In [0.01, 0.95]; *attackerFactor receives the attacker's own part.
double GetHitChance(const Unit* attacker, const Unit* target, const Magic* weapon,
                    double* attackerFactor);
