/*
 * Lays out, draws and hit-tests a row of text pieces, and puts such rows at the top of the log
 * panel. Appending a piece gives it a provisional place; every draw runs Layout first, since a
 * name may have changed its width. A line's height on screen travels in its pieces' offsetY, set
 * through SetY.
 */
#include "combat/log_object.h"

#include "combat/log.h"
#include "core/shell.h"
#include "media/graph_mng.h"
#include "platform/platform.h"
#include "ui/battle_windows.h"
#include "ui/window_mng.h"

namespace {

constexpr int kPieceGap = 5;
constexpr int kNewLogIcon = 55;  // newlogicon.png

}  // namespace

LogObject::LogObject() {
  active = 1;
  flag = 1;
}

Object* LogObject::HitTest(double originX, double originY, double, double) {
  for (const sp<Log>& piece : pieces) {
    if (piece && piece->HitTest(originX, originY)) return this;
  }
  return nullptr;
}

// A first piece 20 wide sits at 5 and leaves next at 25, so the second starts at 30. The text is
// refreshed before it is measured, or the places would follow the old name. Fractions of a width
// are cut.
void LogObject::Layout() {
  int next = 0;
  for (const sp<Log>& piece : pieces) {
    if (!piece) continue;
    piece->offsetX = next + kPieceGap;
    piece->RefreshText();
    piece->Measure();
    next += static_cast<int>(piece->width) + kPieceGap;
  }
}

void LogObject::Draw(double, double, double originX, double originY) {
  Layout();
  const Log* last = nullptr;
  for (const sp<Log>& piece : pieces) {
    if (!piece) continue;
    piece->Draw(originX, originY);
    last = piece.Get();
  }
  // An empty line has no last piece to put the icon after.
  if (flag != 1 || last == nullptr) return;
  const int iconX = static_cast<int>(originX) + static_cast<int>(last->offsetX) +
                    static_cast<int>(last->width) + kPieceGap;
  const int iconY = static_cast<int>(originY) + static_cast<int>(last->offsetY);
  platform::DrawImage(iconX, iconY, GraphMng::GetInstance()->GetPicture(kNewLogIcon), true);
}

void LogObject::OnLeftClick(double originX, double originY) {
  // A copy: a click may centre the map, which tells every panel.
  std::list<sp<Log>> clicked = pieces;
  for (const sp<Log>& piece : clicked) {
    if (piece) piece->OnClick(originX, originY);
  }
}

void LogObject::SetY(int newY) {
  y = newY;
  for (const sp<Log>& piece : pieces) {
    if (piece) piece->offsetY = newY;
  }
}

void LogObject::AddPieceRef(const sp<Log>& piece) {
  if (!piece) return;
  double offset = kPieceGap;
  if (!pieces.empty() && pieces.back()) {
    const Log& last = *pieces.back();
    offset = static_cast<int>(last.offsetX) + static_cast<int>(last.width) + kPieceGap;
  }
  piece->offsetX = offset;
  // Height 0 holds only until the next SetY, which moves every piece of the line.
  piece->offsetY = 0;
  pieces.push_back(piece);
}

void LogObject::AddPiece(Log* piece) {
  AddPieceRef(sp<Log>(piece));
}

LogWindow* GetLogWindow() {
  return dynamic_cast<LogWindow*>(WindowMng::GetInstance()->logWindow);
}

void AddLogLineRef(const sp<Object>& line) {
  LogWindow* log = GetLogWindow();
  if (log == nullptr || !line) return;
  // The caller has to lay the panel out afterwards; only the list and its count change here.
  log->lines.push_front(line);
  while (log->lines.size() > static_cast<size_t>(kMaxLogLines)) log->lines.pop_back();
  log->lineCount = static_cast<int>(log->lines.size());
}

void AddLogLine(LogObject* line) {
  AddLogLineRef(sp<Object>(line));
}
