// Start and teardown of the behaviour engine's core.
#pragma once

#include "cmn/behaviour/EngineConfig.h"

namespace YOM {

// Installs the host, creates the pools and the library table, registers the
// standard types module and starts the registry in the configured mode.
// False, with nothing left allocated, when the pools or the standard types
// cannot be made.
bool StartEngineCore(const EngineConfig& config);
// Unregisters the built-in libraries, resets the registry, drops the
// standard types, frees the pools and drops the host.
void StopEngineCore();

} // namespace YOM
