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

void ReportTableError(const std::string& message) {
  platform::ShowMessageBox(message.c_str(), "");
  ProgressMng::GetInstance()->RequestExit();
}

int OpenTable(const std::string& tablePath, const char* missingText) {
  const bool plain = baseDirectory.empty() || (!tablePath.empty() && tablePath[0] == '/');
  const std::string path = plain ? tablePath : baseDirectory + "/" + tablePath;
  const int file = platform::FileOpenForLines(path.c_str());
  if (file <= 0) ReportTableError(missingText);
  return file;
}

void AbandonTableRead(uint8_t* loading, int* file, char* lineBuffer) {
  if (*loading != 0) LoadingMng::GetInstance()->LowerPending();
  lineBuffer[0] = '\0';
  if (*file > 0) platform::FileClose(*file);
  *file = -1;
  *loading = 0;
}
