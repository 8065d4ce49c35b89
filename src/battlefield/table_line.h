// Helpers of the game's comma-separated tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Splits a line at commas; a run of commas is one separator, so no field is
// ever empty (the tables' own rule).
std::vector<std::string> SplitTableFields(const char* line);
// Decimal value of the leading digits (an optional sign first); 0 without digits.
int TableInt(const std::string& field);
// True when the text is exactly `length` decimal digits.
bool IsDigitId(const std::string& text, size_t length);
// A fatal data error: message box with an empty caption, then the program
// ends after the frame. While a table line is read (see TableFaults) the
// error goes to that table's faults instead.
void ReportTableError(const std::string& message);
// Tables found damaged since the start (the program's exit status).
int DamagedTableCount();

// The faults of one table read: the first is kept with its line number and the
// others counted, so a damaged file gives one message, not one per line.
class TableFaults {
 public:
  // A new read of `fileName` ("unitdata.csv"): no faults, before line 1.
  void Begin(const char* fileName);
  // The next line is being read: until the guard dies, ReportTableError adds
  // to these faults.
  struct LineGuard {
    explicit LineGuard(TableFaults* faults);
    ~LineGuard();
    LineGuard(const LineGuard&) = delete;
    LineGuard& operator=(const LineGuard&) = delete;
    TableFaults* previous;
  };
  // Line 1 must be `header` exactly; a fault otherwise.
  void CheckHeader(const char* line, const char* header);
  void Add(const std::string& message);
  // The read is over: one message for all the faults, if any.
  void Finish();

  int line = 0;   // the line last read, from 1
  int count = 0;  // faulty lines
  int firstLine = 0;
  std::string first;  // the first fault's message
  std::string name;

 private:
  int lastLine = 0;
};
// Opens a table for the line reader, beside the base folder unless the path is absolute;
// reports `missingText` when it cannot. Returns the file handle (<= 0 on failure).
int OpenTable(const std::string& tablePath, const char* missingText);
// Before a table is read again: a read still under way gives its pending count back (or the
// loader would wait for it forever) and its file is closed.
void AbandonTableRead(uint8_t* loading, int* file, char* lineBuffer);
