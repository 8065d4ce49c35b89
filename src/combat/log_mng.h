// Minimal for now: only the members that the frame loop, the loader and the
// effect records call. The rest of the class comes with its own work.
#pragma once

class LogMng {
 public:
  static LogMng* GetInstance();
  virtual ~LogMng();

  void Update();

 private:
  LogMng() = default;
};
