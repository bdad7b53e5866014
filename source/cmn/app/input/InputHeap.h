// INPUT::InputHeap: the input system's heap, which forwards to the program's
// current allocator and aligns every request that names no alignment to 64
// bytes. Before the memory system runs it takes its blocks where the global
// new does.
#pragma once

#include "cmn/core/VorAllocator.h"

namespace INPUT {

class InputHeap : public VorAllocator {
public:
    static constexpr int kDefaultAlignment = 64;

    using VorAllocator::Alloc;
    using VorAllocator::AllocAligned;

    void*             AllocAligned(const char* name, int size, int alignment, int offset, int flags) override;
    void*             Alloc(const char* name, int size, int flags) override;
    void*             AllocUnnamed(int size) override;
    void              Free(void* block) override;
};

} // namespace INPUT
