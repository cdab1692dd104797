// Starts a helper program for a test (a virtual X server, a window manager) with its output
// thrown away and every signal at its default, whatever the test program has set.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace vxtest {

// args[0] is the program's full path. The child's pid, or -1 with error set.
pid_t SpawnQuiet(const std::vector<std::string>& args, std::string* error);

// Asks a started helper to end (SIGTERM) and collects it. One that is still there after a few
// seconds is killed, with a line on stderr naming it: a helper stuck in its own shutdown must not
// hold the test program's exit until the test runner's timeout.
void EndSpawned(pid_t pid, const char* what);

} // namespace vxtest
