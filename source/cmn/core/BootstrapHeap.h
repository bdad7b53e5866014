// The bootstrap heap: the memory of the global new and of the allocation entry
// points while no memory system exists (before MemInit, after MemShutdown). A
// reservation below 4 GB, cut into power-of-two blocks that are reused through
// one free list per size; safe from any thread and usable before main.
#pragma once

#include <cstddef>

class BootstrapHeap {
public:
    // A block of at least size bytes aligned to the alignment (a power of two,
    // 16 at least); null when the reservation is used up.
    static void* Alloc(std::size_t size, std::size_t alignment);
    static void Free(void* block);
    // True when the block lies in the bootstrap reservation.
    static bool Owns(const void* block);
};
