// The allocator of the device layer: every block of the device manager, its
// devices, events and effects comes from the one allocator handed in when the
// manager starts.
#pragma once

#include <cstddef>

class ForwardingAllocator;

namespace INPUT {

// Null while no device manager runs.
ForwardingAllocator* GetLayerAllocator();
// Holds a reference on the allocator until it is replaced (null lets go).
void SetLayerAllocator(ForwardingAllocator* allocator);

// Null when the layer has no allocator or the allocator has no memory.
void* LayerAlloc(std::size_t size, const char* name);
void LayerFree(void* block);

// Gives a class allocation through the layer's allocator; a failed
// allocation yields null and no object.
class LayerAllocated {
public:
    static void*      operator new(std::size_t size) noexcept { return LayerAlloc(size, "INPUT::DeviceLayer"); }
    static void       operator delete(void* block) { LayerFree(block); }
};

} // namespace INPUT
