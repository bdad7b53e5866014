// The container node pool.
#include "cmn/core/ContainerPool.h"

#include "cmn/core/Print.h"
#include "cmn/core/VorAllocator.h"
#include "cmn/core/VorMemory.h"
#include "cmn/core/VorPool.h"

namespace ContainerPool {

namespace {

VorPool g_containerPool;
void* g_containerMemory = nullptr;

VorAllocator* ContainerAllocator()
{
    VorMemory* memory = VorMemory::Instance();
    // This is null while no memory system exists, and then Init fails.
    return memory ? memory->GetDefaultAllocator() : nullptr;
}

} // namespace

bool Init(int count)
{
    // Ending any earlier pool first means calling Init again does not keep two blocks.
    Shutdown();
    VorAllocator* allocator = ContainerAllocator();
    // The byte count must fit in an int: 0x7FFFFFFF / 12 allows up to 178956970 nodes.
    if (count > 0 && allocator && count <= 0x7FFFFFFF / kNodeSize)
        g_containerMemory = allocator->Alloc("QOR::ContainerLib", count * kNodeSize, 0);
    // Shutdown has cleared the pointer, so it is still null here when any of the conditions
    // failed.
    if (!g_containerMemory) {
        PrintToChannel(kPrintChMemory, "ContainerPool: no memory for %d nodes\n", count);
        return false;
    }
    g_containerPool.Init(g_containerMemory, static_cast<unsigned>(count), kNodeSize);
    return true;
}

void Shutdown()
{
    if (!g_containerMemory) return;
    if (VorAllocator* allocator = ContainerAllocator()) allocator->Free(g_containerMemory);
    g_containerMemory = nullptr;
    // Laying the pool over no memory empties it; Get tests the memory pointer, not the pool.
    g_containerPool.Init(nullptr, 0, kNodeSize);
}

VorPool* Get()
{
    return g_containerMemory ? &g_containerPool : nullptr;
}

} // namespace ContainerPool
