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
// ends after the frame.
void ReportTableError(const std::string& message);
// Opens a table for the line reader, beside the base folder unless the path is absolute;
// reports `missingText` when it cannot. Returns the file handle (<= 0 on failure).
int OpenTable(const std::string& tablePath, const char* missingText);
// Before a table is read again: a read still under way gives its pending count back (or the
// loader would wait for it forever) and its file is closed.
void AbandonTableRead(uint8_t* loading, int* file, char* lineBuffer);
