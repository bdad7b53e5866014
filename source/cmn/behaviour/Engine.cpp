// Start and teardown of the behaviour engine's core.
#include "cmn/behaviour/Engine.h"

#include "cmn/behaviour/MemoryPool.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"

namespace YOM {

bool StartEngineCore(const EngineConfig& config)
{
    SetEngineHost(config.allocator, config.print);
    // When the pools cannot be made, only the host was set, so resetting it to the defaults undoes
    // everything.
    if (!InitMemory(config)) {
        SetEngineHost(nullptr, nullptr);
        return false;
    }
    if (!RegisterStdTypesModule() || !StartRegistry(config.registryMode)) {
        // StopEngineCore undoes whatever part did start.
        StopEngineCore();
        return false;
    }
    return true;
}

void StopEngineCore()
{
    // Teardown runs in the reverse order of start, and the host is dropped last so every free
    // still goes through the allocator that made the block.
    UnregisterBehaviourLibraries();
    ResetRegistry();
    UnregisterStdTypesModule();
    ShutdownMemory();
    SetEngineHost(nullptr, nullptr);
}

} // namespace YOM
