// The module interface of the render-method code: four functions exported by
// name with C linkage, through which a host installs the module's memory
// routines and reads its vertex-format list. Nothing inside the program
// calls them; every program that links the library exports them.
#pragma once

#include "cmn/gfx/core/Allocation.h"

namespace ZkglRend {
class VertexFormat;
}

extern "C" {

// Hands the factory to SetAllocator, then installs the two routines; 1.
__attribute__((visibility("default"))) int InitializeMemory(ZkglCore::AllocatorFactory* factory,
                                                             ZkglCore::HookAllocateRoutine allocate,
                                                             ZkglCore::HookFreeRoutine free);
// Releases the library's allocator; the release's result.
__attribute__((visibility("default"))) int UninitializeMemory();
// The first format of the module list, or null.
__attribute__((visibility("default"))) ZkglRend::VertexFormat* GetModuleVertexFormatListHead();
// 0: this is no debug build.
__attribute__((visibility("default"))) int DebugBuild();

}
