// Starts the platform layer headless once per test program (desktop
// 1024 x 768, client 800 x 600, chance seed 1); later calls do nothing.
#pragma once

namespace vhtest {

void EnsureHeadless();

}  // namespace vhtest
