// Starting other programs: found on $PATH and started with an argument
// vector, never through a shell, so no argument is read as a command.
#pragma once

#include <string>

namespace platform {

// The first executable file of the name in the absolute folders of $PATH,
// or "" when there is none.
std::string FindProgramOnPath(const char* name);

// Starts the program with the arguments (argument 0 first, then a null) and
// does not wait for it; it is not this process's child, so it needs no
// reaping. False when it cannot be started.
bool SpawnDetached(const char* path, const char* const* arguments);

} // namespace platform
