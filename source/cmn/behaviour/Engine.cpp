// Start and teardown of the behaviour engine's core.
#include "cmn/behaviour/Engine.h"

#include "cmn/behaviour/MemoryPool.h"
#include "cmn/behaviour/Registry.h"

namespace YOM {

bool StartEngineCore(const EngineConfig& config)
{
    SetEngineHost(config.allocator, config.print);
    if (!InitMemory(config)) {
        SetEngineHost(nullptr, nullptr);
        return false;
    }
    if (!StartRegistry(config.registryMode)) {
        StopEngineCore();
        return false;
    }
    return true;
}

void StopEngineCore()
{
    ResetRegistry();
    ShutdownMemory();
    SetEngineHost(nullptr, nullptr);
}

} // namespace YOM
