/*
 * Splits and converts the fields of comma-separated tables and gathers each table's faults into
 * one message. A read runs Begin, then a LineGuard for each line, then Finish. While a guard
 * lives, readingFaults sends ReportTableError to that table; without one the error is shown at
 * once and the program is asked to exit.
 */
#include "battlefield/table_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/loading_mng.h"
#include "core/progress_mng.h"
#include "core/shell.h"
#include "platform/platform.h"

std::vector<std::string> SplitTableFields(const char* line) {
  std::vector<std::string> fields;
  std::string current;
  for (const char* p = line; *p != '\0'; ++p) {
    if (*p == ',') {
      // Empty pieces are dropped, so "a,,b," gives two fields, and b is field 1, not 2.
      if (!current.empty()) fields.push_back(current);
      current.clear();
    } else {
      current.push_back(*p);
    }
  }
  if (!current.empty()) fields.push_back(current);
  return fields;
}

int TableInt(const std::string& field) {
  errno = 0;
  const long value = std::strtol(field.c_str(), nullptr, 10);
  // Out-of-range numbers are held at the int limits instead of wrapping.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool IsDigitId(const std::string& text, size_t length) {
  if (text.size() != length) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

namespace {
TableFaults* readingFaults = nullptr;  // the table whose line is being read
int damagedTables = 0;

void ShowFatal(const std::string& message) {
  platform::ShowMessageBox(message.c_str(), "");
  ProgressMng::GetInstance()->RequestExit();
}
}  // namespace

void ReportTableError(const std::string& message) {
  if (readingFaults != nullptr) {
    readingFaults->Add(message);
    return;
  }
  ++damagedTables;
  ShowFatal(message);
}

int DamagedTableCount() {
  return damagedTables;
}

void TableFaults::Begin(const char* fileName) {
  *this = TableFaults();
  // Must follow the reset, which empties the name as well.
  name = fileName;
}

TableFaults::LineGuard::LineGuard(TableFaults* faults) : previous(readingFaults) {
  ++faults->line;
  readingFaults = faults;
}

TableFaults::LineGuard::~LineGuard() {
  readingFaults = previous;
}

void TableFaults::CheckHeader(const char* text, const char* header) {
  // A first line cut short by the reader (a huge line) cannot match either.
  if (std::string(text) != header) Add("1行目が見出し行ではありません。");
}

void TableFaults::Add(const std::string& message) {
  // Two faults of one line (a bad weapon id reported by the lookup, then by the
  // line's reader) count as one line.
  if (count > 0 && lastLine == line) return;
  if (count == 0) firstLine = line, first = message;
  lastLine = line;
  ++count;
}

void TableFaults::Finish() {
  if (count == 0) return;
  ++damagedTables;
  std::string text = name + " の " + std::to_string(firstLine) + " 行目: " + first;
  if (count > 1) text += "（不正な行は全部で " + std::to_string(count) + " 行）";
  ShowFatal(text);
  // A second Finish without new faults then shows nothing and does not count the table again.
  count = 0;
}

int OpenTable(const std::string& tablePath, const char* missingText) {
  const bool plain = baseDirectory.empty() || (!tablePath.empty() && tablePath[0] == '/');
  const std::string path = plain ? tablePath : baseDirectory + "/" + tablePath;
  const int file = platform::FileOpenForLines(path.c_str());
  if (file <= 0) ReportTableError(missingText);
  return file;
}

// Gives back only what is held: the pending count if loading is set, the file if its handle is
// positive. Both are then reset, so a repeated call does neither again.
void AbandonTableRead(uint8_t* loading, int* file, char* lineBuffer) {
  if (*loading != 0) LoadingMng::GetInstance()->LowerPending();
  lineBuffer[0] = '\0';
  if (*file > 0) platform::FileClose(*file);
  *file = -1;
  *loading = 0;
}
