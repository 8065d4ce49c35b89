// The state of a battle that two runs must agree on after a hand-over or a
// load: every unit's id, side, hex, men, facing, spot level, suppression,
// loss and flags; the phase, the side to move, the scores, the deployment
// flag; the objectives' owners. One line a record.
#pragma once

#include <string>

namespace vhtest {

std::string BattleDigest();
// Writes it to a host path; nothing for an empty path.
void WriteDigestFile(const std::string& path, const std::string& digest);

}  // namespace vhtest
