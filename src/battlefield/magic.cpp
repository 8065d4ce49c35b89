/*
 * Derives a weapon's level, penetration at range and display name from its table values, and maps
 * its kind to picture and sound indices.
 */
#include "battlefield/magic.h"

#include <algorithm>
#include <cstdlib>

#include "battlefield/unit.h"
#include "flow/player_mng.h"

Magic::~Magic() = default;

double IntegerPower(double x, int n) {
  // Widened before negating, because the smallest int has no positive counterpart. Each set bit of
  // e multiplies in the current square: n = 5 (binary 101) takes x and x^4.
  long long e = n < 0 ? -static_cast<long long>(n) : n;
  double result = 1.0;
  double base = x;
  while (e > 0) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  return n < 0 ? 1.0 / result : result;
}

std::string Magic::GetDisplayName(const Unit* unit) const {
  if (unit != nullptr &&
      (unit->side == PlayerMng::GetInstance()->side || static_cast<int>(unit->searchPoint) > 2)) {
    return GetFullName();
  }
  return name;
}

int Magic::GetLevel() const {
  // The cast truncates: a coefficient of 1.25 gives 0.55 * 10 + 1 = 6.5, so level 6. Anything up
  // to 0.7 is level 1.
  return static_cast<int>(std::max(0.0, coefficient - 0.7) * 10.0 + 1.0);
}

double Magic::GetPenetrationAt(int distance) const {
  // A penetration of 100 falls to about 95 at distance 2; a negative distance divides by the
  // factor instead.
  const double power = IntegerPower(0.975, std::abs(distance));
  return distance < 0 ? penetration / power : penetration * power;
}

int Magic::PictureIndexOfKind(int kind) {
  switch (kind) {
    case 0:
    case 3:
      return 105;  // fireshot01.png
    case 1:
    case 4:
      return 106;  // flamewind.png
    case 2:
    case 5:
      return 107;  // fireball.png
    case 10:
    case 11:
    case 13:
      return 110;  // lightning01.png
    case 12:
      return 111;  // lightning02.png
    case 20:
      return 112;  // misticon.png
    default:
      return -1;
  }
}

int Magic::SoundIndexOfKind(int kind) {
  switch (kind) {
    case 0:
    case 3:
    case 2:
    case 5:
      return 0;  // bom_1.ogg
    case 1:
    case 4:
      return 3;  // se_thunder_02_100+3.ogg
    case 10:
    case 11:
    case 12:
    case 13:
      return 1;  // bom_4.ogg
    case 20:
      return 4;  // se_magic_2.ogg
    default:
      return -1;
  }
}
