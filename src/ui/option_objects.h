// Choices: the option choices of the options and pre-setting screens, the
// nation and scenario choosers of the set-up screens and the category tabs
// of the formation screen.
#pragma once

#include <string>

#include "ui/text_objects.h"

// One choice of an option: drawn highlighted while the setting equals its
// value; a click sets the setting to its value.
class SelectConfigObject : public ClickableStringObject {
 public:
  void UpdateSize() override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
  // This choice is the current setting.
  virtual bool IsChosen() const;
  virtual void Choose();

 protected:
  // The int setting the choice edits; null for one kept elsewhere.
  virtual int* Setting() const = 0;
};

class SelectMessageSpeedObject : public SelectConfigObject {
 protected:
  int* Setting() const override;
};

class SelectUnitSpeedObject : public SelectConfigObject {
 protected:
  int* Setting() const override;
};

class SelectShotSpeedObject : public SelectConfigObject {
 protected:
  int* Setting() const override;
};

class SelectScrollSpeedObject : public SelectConfigObject {
 protected:
  int* Setting() const override;
};

class SelectCombatResultTimeObject : public SelectConfigObject {
 protected:
  int* Setting() const override;
};

// The byte setting is compared with `flag`.
class SelectMessageSEObject : public SelectConfigObject {
 public:
  bool IsChosen() const override;
  void Choose() override;

 protected:
  int* Setting() const override;
};

// The local player's nation.
class SelectNationObject : public SelectConfigObject {
 protected:
  int* Setting() const override;
};

// Shows a side's nation; a click moves it on to the next nation.
class SelectPBEMNationBlueObject : public ClickableStringObject {
 public:
  void UpdateSize() override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;

 protected:
  virtual int* Nation() const;
  virtual const char* NationName() const;
};

class SelectPBEMNationRedObject : public SelectPBEMNationBlueObject {
 protected:
  int* Nation() const override;
  const char* NationName() const override;
};

// "シナリオ %s" with the set-up screen's scenario; a click opens the file
// dialog of the scenario folder.
class SelectLoadScenarioObject : public ClickableStringObject {
 public:
  void UpdateSize() override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;

 protected:
  // The set-up screen's scenario name; null without that screen.
  virtual std::string* ScenarioName() const;
  virtual const char* Folder() const;

 private:
  // "シナリオ " and the scenario name.
  std::string Shown() const;
};

class SelectLoadSingleScenarioObject : public SelectLoadScenarioObject {
 protected:
  std::string* ScenarioName() const override;
  const char* Folder() const override;
};

// A tab of the formation screen; `value` is its category.
class SelectCategoryStringObject : public ClickableStringObject {
 public:
  void UpdateSize() override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void DrawHover(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;

 private:
  void DrawTab(int alpha, bool selected) const;
};
