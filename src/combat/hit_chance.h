// The chance that one shot of a weapon hits a unit, and the armour a beast
// turns toward its attacker.
#pragma once

class Magic;
class Unit;

// Target-size factor and armour blend factor of the sizes 0 to 5.
double GetTargetSizeFactor(int size);
double GetArmourBlendFactor(int size);

// In [0.01, 0.95]; *attackerFactor (may be null) gets the attacker's own part.
double GetHitChance(const Unit* attacker, const Unit* target, const Magic* weapon,
                    double* attackerFactor);
double GetHitChanceSoft(const Unit* attacker, const Unit* target, const Magic* weapon,
                        double* attackerFactor);
double GetHitChanceBeast(const Unit* attacker, const Unit* target, const Magic* weapon,
                         double* attackerFactor);
// The chances of two weapons against one target, the line traced once.
void GetHitChances(const Unit* attacker, const Unit* target, const Magic* first,
                   const Magic* second, double* firstChance, double* secondChance);
// Draws a random angle when both stand on one hex.
double GetEffectiveArmour(const Unit* attacker, const Unit* target);
// The range factor of a weapon at a hex distance (before the 0.75).
double GetRangeFactor(const Magic* weapon, int distance);
