// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

// A way of playing (story, play-by-e-mail, single battle) and its steps.
class GameMode {
 public:
  virtual ~GameMode();
  virtual void Progress();
  virtual bool HasComputerOpponent();
  virtual bool IsDeploymentValid(int side);
  virtual void FinishDeployment(int side);
  virtual int GetKind() = 0;

  int kind = 0;
};

class StoryMode : public GameMode {
 public:
  StoryMode();
  int GetKind() override { return kind; }
};

class PBEMMode : public GameMode {
 public:
  PBEMMode();
  int GetKind() override { return kind; }
};

class SingleMode : public GameMode {
 public:
  SingleMode();
  int GetKind() override { return kind; }
};
