// Starts the platform layer headless once per test program (desktop
// 1024 x 768, client 800 x 600, chance seed 1); later calls do nothing.
#pragma once

#include <string>

namespace vhtest {

void EnsureHeadless();

// The repository's root: VH_SOURCE_DIR, else the folder the test program started in (taken
// before any test can move the platform's current folder).
const std::string& RepoRoot();

}  // namespace vhtest
