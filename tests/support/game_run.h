// The game's own frame loop for a headless test program: the layer's flags,
// the data folder, the start-up loads, then every frame until the run ends.
#pragma once

#include <functional>
#include <string>

namespace vhtest {

// Calls `beforeFrame` with the frame number before each frame; the run ends
// when it returns true, at --frames, or on a quit. Returns -1 after a run,
// else the exit status of a refused start (flags, data folder, start-up).
// After a run the caller reads the state it checks, then calls ShutDown.
int RunGameFrames(int argc, char** argv, const char* program,
                  const std::function<bool(int frame)>& beforeFrame);

// Takes a program's own flag out of argv before the layer reads the rest:
// `flag` alone, or with the argument after it in *value when value is
// given (empty when it is missing). True when the flag was there.
bool TakeFlag(int* argc, char** argv, const char* flag, std::string* value = nullptr);

}  // namespace vhtest
