// magicdata.csv as a player could leave it: any bytes, any length. The
// weapons are read, then the shipped unit types again over them (as the game
// reads them): both reads must end, and no type may keep a weapon the new
// table does not hold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzztables::StartOnce();
  MagicMng* weapons = MagicMng::GetInstance();
  weapons->tablePath = fuzztables::WriteTable("magicdata.csv", data, size);
  weapons->Reload();
  fuzztables::Drain();
  for (const auto& [id, weapon] : weapons->magics) {
    if (!weapon || weapon->id != id || id <= 0 || id > 9999999) std::abort();
    if (weapon->damage < 0 || weapon->penetration < 0 || weapon->shots < 0 || weapon->range < 0 ||
        weapon->accuracy < 0 || !std::isfinite(weapon->coefficient)) {
      std::abort();
    }
  }
  fuzztables::CheckUnitTypes();
  fuzztables::ForgetFaults();
  return 0;
}
