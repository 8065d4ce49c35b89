// One weapon type ("magic"): damage, penetration, shots, range, accuracy,
// shot picture and sound, level coefficient and names.
#pragma once

#include <string>

class Unit;

class Magic {
 public:
  Magic() = default;
  virtual ~Magic();

  int id = 0;
  int damage = 0;
  int penetration = 0;
  int shots = 0;
  int range = 0;
  int accuracy = 0;
  int picture = 0;
  int sound = 0;
  double coefficient = 0.0;
  std::string name;
  std::string suffix;
  int kind = -1;  // digits 1-2 of the id; -1 until decoded

  const std::string& GetShortName() const { return name; }
  std::string GetFullName() const { return name + suffix; }
  // Full name for the viewing side's units and fully identified enemies.
  std::string GetDisplayName(const Unit* unit) const;
  int GetLevel() const;
  double GetPenetrationAt(int distance) const;

  // Picture index (image store) and shot-result sound index of a kind; -1
  // for a kind without one.
  static int PictureIndexOfKind(int kind);
  static int SoundIndexOfKind(int kind);
};

// x^n by repeated squaring; a negative n divides.
double IntegerPower(double x, int n);
