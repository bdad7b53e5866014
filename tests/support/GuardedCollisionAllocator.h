// GuardedCollisionAllocator: the collision allocator of the tests and fuzz
// targets, a ForwardingAllocator whose blocks come from a GuardedVorAllocator
// (each its own mapping, ending at an inaccessible page) and that can be told
// to run dry. Header only, as GuardedVorAllocator is.
#pragma once

#include "cmn/core/ForwardingAllocator.h"
#include "support/GuardedVorAllocator.h"

class GuardedCollisionAllocator final : public ForwardingAllocator {
public:
    explicit GuardedCollisionAllocator(GuardedVorAllocator& blocks) : ForwardingAllocator(&blocks, "guarded"), blocks_(blocks) {}

    void* Alloc(int size, const AllocOption*) override
    {
        if (budget_ == 0) return nullptr;
        if (budget_ > 0) --budget_;
        return blocks_.Alloc(nullptr, size, 0);
    }
    void Free(void* block, int) override { blocks_.Free(block); }

    // Allocations after the next n fail; a negative n lifts the limit.
    void FailAfter(int n) { budget_ = n; }

private:
    GuardedVorAllocator& blocks_;
    int budget_ = -1;
};
