// The full-screen panels: messages, the formation screen, the unit data
// sheet, the options and the two set-up screens.
#pragma once

#include <bitset>
#include <list>
#include <string>
#include <vector>

#include "core/sp.h"
#include "ui/window.h"

class MessageText;

constexpr int kFormationCategories = 9;
constexpr int kBriefingCategory = 8;

// Both cover the screen and close on a right click anywhere.
class UnitDataWindow : public Window {
 public:
  void OnScreenResized() override;
  void OnRightClick(Object* element) override;
};

// Its choices take effect at once; closing it writes the settings file.
class ConfigWindow : public Window {
 public:
  void OnScreenResized() override;
  void OnRightClick(Object* element) override;
};

class FormationWindow : public Window {
 public:
  ~FormationWindow() override;
  // The lowest set bit of the tab set.
  int GetSelectedCategory() const;
  // The wheel moves the right list until its last seven rows remain.
  void OnWheelUp() override;
  void OnWheelDown() override;
  // Appends a visitor message chosen at random to `list`.
  void PickVisitorMessage(std::list<sp<MessageText>>& list) const;

  std::bitset<kFormationCategories> categories;
  sp<Object> formationList;  // right list
  sp<Object> purchaseList;   // left list
  std::vector<sp<MessageText>> visitorMessageList;
};

// The two set-up screens keep the scenario file chosen in their dialog.
class PBEMSettingWindow : public Window {
 public:
  std::string scenarioName;
};

class SingleSettingWindow : public Window {
 public:
  std::string scenarioName;
};
