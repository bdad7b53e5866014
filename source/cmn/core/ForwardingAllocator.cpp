// The option-list allocator that forwards to a VorAllocator.
#include "cmn/core/ForwardingAllocator.h"

#include "cmn/core/VorAllocator.h"
#include "cmn/core/VorHeap.h"

#include <cassert>

ForwardingAllocator::ForwardingAllocator(VorAllocator* target, const char*) : target_(target)
{
    assert(target_);
}

ForwardingAllocator::~ForwardingAllocator() = default;

void* ForwardingAllocator::Alloc(int size, const AllocOption* options)
{
    int alignment = 0;
    int offset = 0;
    int flags = 0;
    for (const AllocOption* o = options; o; o = o->next) {
        switch (o->kind) {
        case AllocOption::kAlignment: alignment = static_cast<int>(o->value); break;
        case AllocOption::kOffset: offset = static_cast<int>(o->value); break;
        case AllocOption::kFromTop: if (o->value != 0) flags |= VorHeap::kFromTop; break;
        default: break;
        }
    }
    return target_->AllocAligned(nullptr, size, alignment, offset, flags);
}

void ForwardingAllocator::Free(void* block, int)
{
    target_->Free(block);
}

int ForwardingAllocator::AddRef()
{
    return ++references_;
}

int ForwardingAllocator::Release()
{
    if (--references_ != 0) return references_;
    delete this;
    return 0;
}
