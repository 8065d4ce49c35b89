// unitdata.csv as a player could leave it: any bytes, any length, read by the
// game's time-sliced reader over the shipped weapons. The read must end, and
// every type it keeps must be whole.
#include <cstddef>
#include <cstdint>

#include "fuzz_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzztables::StartOnce();
  CatalogueUnitMng* catalogue = CatalogueUnitMng::GetInstance();
  catalogue->tablePath = fuzztables::WriteTable("unitdata.csv", data, size);
  catalogue->Reload();
  fuzztables::Drain();
  fuzztables::CheckUnitTypes();
  fuzztables::ForgetFaults();
  return 0;
}
