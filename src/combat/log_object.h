// One line of the log panel: a row of pieces, newest line at the top. A new
// line carries the new-line mark until the log manager settles it.
#pragma once

#include "core/sp.h"
#include "ui/text_objects.h"

class Log;
class LogWindow;

class LogObject : public StringObject {
 public:
  LogObject();

  Object* HitTest(double originX, double originY, double scrollX, double scrollY) override;
  void Draw(double scrollX, double scrollY, double originX, double originY) override;
  void OnLeftClick(double originX, double originY) override;
  void SetY(int newY) override;

  // Append a piece 5 px after the last one (the first 5 px in).
  void AddPiece(Log* piece);
  void AddPieceRef(const sp<Log>& piece);
  // Places the pieces 5 px apart from their current texts.
  void Layout();
};

// The log panel when the battle screen has one.
LogWindow* GetLogWindow();

// Puts a line at the top of the log panel, dropping the oldest beyond 100;
// without a panel the line is built but not shown.
void AddLogLine(LogObject* line);
void AddLogLineRef(const sp<Object>& line);

constexpr int kMaxLogLines = 100;
