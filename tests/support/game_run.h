// The game's own frame loop for a headless test program: the layer's flags,
// the data folder, the start-up loads, then every frame until the run ends.
#pragma once

#include <functional>

namespace vhtest {

// Calls `beforeFrame` with the frame number before each frame; the run ends
// when it returns true, at --frames, or on a quit. Returns -1 after a run,
// else the exit status of a refused start (flags, data folder, start-up).
// After a run the caller reads the state it checks, then calls ShutDown.
int RunGameFrames(int argc, char** argv, const char* program,
                  const std::function<bool(int frame)>& beforeFrame);

}  // namespace vhtest
