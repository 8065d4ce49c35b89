// The time-sliced read of one definition table: a loader job that checks the
// header line, then reads one entry a line until the slice is used up or the
// file ends.
#pragma once

#include <cstdint>
#include <string>

#include "battlefield/table_line.h"

class TableLoader {
 public:
  virtual ~TableLoader();

  // The loader job: header first, then one entry per line.
  void LoadStep();

  int file = -1;
  char lineBuffer[256] = {};
  uint8_t loading = 0;
  uint8_t headerRead = 0;
  TableFaults faults;     // of the read under way
  std::string tablePath;  // under the base folder

 protected:
  // `fileName` ("unitdata.csv") in data/csv; `header` is its line 1 exactly.
  TableLoader(const char* fileName, const char* header);
  // Raises the pending count, queues the job and opens the table; the caller
  // has emptied its entries.
  void BeginRead();

  // The job waits while this is false (a table read after another).
  virtual bool ReadyToRead() const { return true; }
  // The lines after the header that are not entries.
  virtual void ReadAfterHeader() {}
  // One non-blank line in `lineBuffer`, under the line's fault guard.
  virtual void ReadEntry() = 0;
  // The file is read to its end.
  virtual void FinishRead() {}

 private:
  void ReadHeader();
  void ReadOneLine();
  void FinishLoad();

  const char* fileName_;
  const char* header_;
};
