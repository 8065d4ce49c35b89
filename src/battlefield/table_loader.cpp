/*
 * Reads one table as a loader job, a slice at a time. BeginRead raises the pending count, queues
 * LoadStep and opens the file; LoadStep takes the header once, then passes non-blank lines to the
 * subclass's ReadEntry until the slice or the file ends. FinishLoad lowers the count and reports
 * the collected faults before the subclass's FinishRead runs.
 */
#include "battlefield/table_loader.h"

#include "core/delegate.h"
#include "core/loading_mng.h"
#include "platform/platform.h"

TableLoader::TableLoader(const char* fileName, const char* header)
    : tablePath(std::string("data/csv/") + fileName), fileName_(fileName), header_(header) {}

TableLoader::~TableLoader() {
  if (file > 0) platform::FileClose(file);
}

void TableLoader::BeginRead() {
  loading = 1;
  headerRead = 0;
  faults.Begin(fileName_);
  LoadingMng* loader = LoadingMng::GetInstance();
  loader->RaisePending();
  loader->AddDelegate(Delegate<TableLoader>::Create(this, &TableLoader::LoadStep));
  if (file > 0) platform::FileClose(file);
  file = OpenTable(tablePath, (std::string(fileName_) + " を開けませんでした。").c_str());
}

void TableLoader::LoadStep() {
  if (loading == 0) return;
  // Returning with loading still set keeps the pending count raised while the table waits.
  if (!ReadyToRead()) return;
  LoadingMng* loader = LoadingMng::GetInstance();
  while (!loader->IsSliceUsedUp()) {
    if (headerRead == 0) {
      headerRead = 1;
      ReadHeader();
    }
    if (platform::FileAtEnd(file)) {
      FinishLoad();
      return;
    }
    ReadOneLine();
  }
}

void TableLoader::ReadHeader() {
  {
    TableFaults::LineGuard guard(&faults);
    platform::FileReadLine(lineBuffer, sizeof lineBuffer, file);
    if (file > 0) faults.CheckHeader(lineBuffer, header_);
  }
  ReadAfterHeader();
}

void TableLoader::ReadOneLine() {
  TableFaults::LineGuard guard(&faults);
  if (platform::FileReadLine(lineBuffer, sizeof lineBuffer, file) <= 0) return;  // blank line
  ReadEntry();
}

void TableLoader::FinishLoad() {
  LoadingMng::GetInstance()->LowerPending();
  loading = 0;
  if (file > 0) platform::FileClose(file);
  file = -1;
  faults.Finish();
  FinishRead();
}
