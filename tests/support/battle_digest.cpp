/*
 * Turns the battle held by the unit, operation and map managers into plain text, one record a
 * line, so that two runs can be compared as strings. Units come first, on-map before destroyed for
 * each side, then the phase and scores, then the objectives. List order is part of the result: the
 * same units listed in another order give a different digest.
 */
#include "support/battle_digest.h"

#include <cstdio>

#include "battlefield/map_chip.h"
#include "battlefield/map_chip_mng.h"
#include "battlefield/objective_hex.h"
#include "battlefield/unit.h"
#include "battlefield/unit_mng.h"
#include "flow/operation_mng.h"

namespace vhtest {

namespace {

void AppendUnit(std::string* out, const Unit& u) {
  char line[256];
  // Three decimals hide tiny float differences: 0.12341 and 0.12344 both print 0.123. A unit
  // without a hex prints -1,-1.
  std::snprintf(line, sizeof line,
                "unit %d side %d hex %d,%d men %d facing %.3f spot %.3f suppression %.3f loss "
                "%.3f flags %d %d %d %d %d %d deployed %d\n",
                u.id, u.side, u.hex != nullptr ? static_cast<int>(u.hex->column) : -1,
                u.hex != nullptr ? static_cast<int>(u.hex->row) : -1, u.men, u.facing,
                u.searchPoint, u.suppression, u.lossRate, u.attackingFlag, u.endFlag, u.alive,
                u.effective, u.retreated, u.entrenchment, u.deployed);
  *out += line;
}

}  // namespace

std::string BattleDigest() {
  std::string out;
  UnitMng* units = UnitMng::GetInstance();
  for (int side = 0; side < 2; ++side) {
    for (const sp<Unit>& u : units->OnMapList(side)) AppendUnit(&out, *u);
    for (const sp<Unit>& u : units->DestroyedList(side)) AppendUnit(&out, *u);
  }
  const OperationMng* operation = OperationMng::GetInstance();
  char line[160];
  std::snprintf(line, sizeof line, "phase %d side to move %d score %d %d deploying %d\n",
                operation->phase, operation->sideToMove, operation->blueScore, operation->redScore,
                operation->deploying);
  out += line;
  for (const sp<MapChip>& hex : MapChipMng::GetInstance()->grid) {
    // Empty grid cells and hexes without an objective add no line.
    if (hex == nullptr || hex->objective == nullptr) continue;
    std::snprintf(line, sizeof line, "objective %d,%d owner %d lost %d hex owner %d\n",
                  static_cast<int>(hex->column), static_cast<int>(hex->row), hex->objective->owner,
                  hex->objective->lost, hex->owner);
    out += line;
  }
  return out;
}

// Binary mode writes the newlines unchanged on every platform; a file that cannot be opened is
// skipped without a message.
void WriteDigestFile(const std::string& path, const std::string& digest) {
  if (path.empty()) return;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return;
  std::fwrite(digest.data(), 1, digest.size(), out);
  std::fclose(out);
}

}  // namespace vhtest
