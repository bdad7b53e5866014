// The device layer's allocator.
#include "cmn/app/input/LayerAllocation.h"

#include "cmn/core/ForwardingAllocator.h"

#include <climits>

namespace INPUT {

namespace {
ForwardingAllocator* g_layerAllocator = nullptr;
}

ForwardingAllocator* GetLayerAllocator()
{
    return g_layerAllocator;
}

void SetLayerAllocator(ForwardingAllocator* allocator)
{
    // The new allocator is referenced before the old one is released, so setting the same
    // allocator again never drops its last reference.
    if (allocator) allocator->AddRef();
    if (g_layerAllocator) g_layerAllocator->Release();
    g_layerAllocator = allocator;
}

void* LayerAlloc(std::size_t size, const char* name)
{
    // Sizes above INT_MAX are refused, because the allocator takes an int size.
    if (!g_layerAllocator || size > INT_MAX) return nullptr;
    const AllocOption named = {AllocOption::kName, reinterpret_cast<std::intptr_t>(name), nullptr};
    return g_layerAllocator->Alloc(static_cast<int>(size), &named);
}

void LayerFree(void* block)
{
    if (block && g_layerAllocator) g_layerAllocator->Free(block, 0);
}

} // namespace INPUT
