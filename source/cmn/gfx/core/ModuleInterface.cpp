// The exported module interface.
#include "cmn/gfx/core/ModuleInterface.h"

#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/VertexFormat.h"

extern "C" {

// The allocator factory is set before the hooks are installed. The function returns kResultOk
// whatever it is given.
int InitializeMemory(ZkglCore::AllocatorFactory* factory, ZkglCore::HookAllocateRoutine allocate,
                     ZkglCore::HookFreeRoutine free)
{
    ZkglCore::SetAllocator(factory);
    ZkglCore::SetMemoryHooks(allocate, free);
    return ZkglCore::kResultOk;
}

// The release's result is passed through unchanged.
int UninitializeMemory() { return ZkglCore::ReleaseAllocators(); }

ZkglRend::VertexFormat* GetModuleVertexFormatListHead() { return ZkglRend::GetVertexFormatListHead(); }

int DebugBuild() { return 0; }

}
