// A way of playing (story, play-by-e-mail, single battle): what each step
// of its step machine shows and which step follows, the end of the
// deployment, and whether the computer plays side 1.
#pragma once

#include <string>

class GameSettingMng;

// Returns to the title in every mode.
constexpr int kTitleStep = 1000;
// nextStep is left as it is (or set later by the operation script).
constexpr int kStepUnchanged = -1;

class GameMode {
 public:
  virtual ~GameMode();
  // Builds what the current step shows and names the step that follows.
  virtual void Progress();
  virtual bool HasComputerOpponent();
  virtual bool IsDeploymentValid(int side);
  virtual void FinishDeployment(int side);
  virtual int GetKind() = 0;
  // The step is one of this mode's steps.
  virtual bool HasStep(int step) const;
  // "story", "single battle", "play-by-e-mail": for messages.
  virtual const char* GetName() const;

  int kind = 0;
};

class StoryMode : public GameMode {
 public:
  StoryMode();
  void Progress() override;
  bool HasComputerOpponent() override { return true; }
  bool IsDeploymentValid(int side) override;
  void FinishDeployment(int side) override;
  int GetKind() override { return kind; }
  bool HasStep(int step) const override;
  const char* GetName() const override { return "story"; }
};

class PBEMMode : public GameMode {
 public:
  PBEMMode();
  void Progress() override;
  bool IsDeploymentValid(int side) override;
  void FinishDeployment(int side) override;
  int GetKind() override { return kind; }
  bool HasStep(int step) const override;
  const char* GetName() const override { return "play-by-e-mail"; }
};

class SingleMode : public GameMode {
 public:
  SingleMode();
  void Progress() override;
  bool HasComputerOpponent() override { return true; }
  bool IsDeploymentValid(int side) override;
  void FinishDeployment(int side) override;
  int GetKind() override { return kind; }
  bool HasStep(int step) const override;
  const char* GetName() const override { return "single battle"; }
};

// End of frame: runs the requested step when it differs from the current
// one. A request with no mode, no scene on screen, or for a step that is not
// the mode's is refused with a message and forgotten.
void RunRequestedStep(GameSettingMng* settings);
