// Start and teardown of the behaviour engine's core.
#pragma once

#include "cmn/behaviour/EngineConfig.h"

namespace YOM {

// Installs the host, creates the pools and the library table and starts the
// registry in the configured mode. False, with nothing left allocated, when
// the pools cannot be made.
bool StartEngineCore(const EngineConfig& config);
// Resets the registry, frees the pools and drops the host.
void StopEngineCore();

} // namespace YOM
