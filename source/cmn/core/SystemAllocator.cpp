// The system allocator: chooses between its buffers and its parent.
#include "cmn/core/SystemAllocator.h"

#include "cmn/core/FixedPageBuffer.h"
#include "cmn/core/Print.h"
#include "cmn/core/VorHeap.h"
#include "cmn/core/VorMemory.h"

#include <algorithm>
#include <cassert>

namespace SYSTEM {

// The parent is read before this allocator installs itself, so the parent is the allocator that
// was current before.
SystemAllocator::SystemAllocator() : parent_(nullptr)
{
    VorMemory* memory = VorMemory::Instance();
    assert(memory && "the system allocator needs the memory system");
    parent_ = memory->GetCurrentAllocator();
    memory->SetCurrentAllocator(this);
}

SystemAllocator::~SystemAllocator()
{
    // If the memory system is already gone, the current allocator is not restored and only the
    // buffers are deleted.
    if (VorMemory* memory = VorMemory::Instance()) memory->SetCurrentAllocator(parent_);
    // bufferCount_ is left as it is; each slot is nulled by RemoveBuffer.
    for (int i = 0; i < bufferCount_; ++i) RemoveBuffer(i);
}

void* SystemAllocator::AllocAligned(const char* name, int size, int alignment, int offset, int flags)
{
    if (size <= 0) return nullptr;
    // Buffers cannot place a block at an offset, so any nonzero offset goes straight to the
    // parent.
    if (offset == 0)
        if (void* block = FromBuffers(size, alignment)) return block;
    return ReportedIfNull(parent_->AllocAligned(name, size, alignment, offset, ParentFlags(flags)));
}

void* SystemAllocator::Alloc(const char* name, int size, int flags)
{
    if (size <= 0) return nullptr;
    if (flags & VorHeap::kAltAlign) return AllocAligned(name, size, kAlternateAlignment, 0, flags);
    if (void* block = FromBuffers(size, 0)) return block;
    return ReportedIfNull(parent_->Alloc(name, size, ParentFlags(flags)));
}

void* SystemAllocator::AllocUnnamed(int size)
{
    return AllocAligned("unknown::unnamed block", size, kNewAlignment, 0, GetKindFlags(0));
}

void SystemAllocator::Free(void* block)
{
    if (!block) return;
    // A block that lies in a buffer returns to that buffer; slots emptied by RemoveBuffer are
    // skipped.
    for (int i = 0; i < bufferCount_; ++i) {
        if (buffers_[i] && buffers_[i]->Contains(block)) {
            buffers_[i]->Free(block);
            return;
        }
    }
    parent_->Free(block);
}

bool SystemAllocator::ValidateHeaps()
{
    return GetMemorySystem()->ValidateHeaps();
}

bool SystemAllocator::IsFragmented()
{
    // Every free block has usable bytes (a leftover under 24 bytes is never
    // split off), so the total exceeds the largest exactly when there are two.
    return VorHeap::GetTotalFree(0) > VorHeap::GetLargestFree(0);
}

int SystemAllocator::AddBuffer(const FixedPageBufferConfig& config)
{
    if (bufferCount_ == kMaxBuffers) {
        PrintDebug("SYSTEM::SystemAllocator: no room for buffer \"%s\"; it holds %d\n", config.name ? config.name : "",
                   kMaxBuffers);
        return -1;
    }
    // The buffer takes its pages from the parent, not from this allocator.
    FixedPageBuffer* buffer = FixedPageBuffer::Create(config, parent_);
    if (!buffer) {
        PrintDebug("SYSTEM::SystemAllocator: cannot create buffer \"%s\"\n", config.name ? config.name : "");
        return -1;
    }
    buffers_[bufferCount_] = buffer;
    // This returns the slot just filled and then counts it.
    return bufferCount_++;
}

FixedPageBuffer* SystemAllocator::GetBuffer(int i) const
{
    return i >= 0 && i < bufferCount_ ? buffers_[i] : nullptr;
}

void SystemAllocator::RemoveBuffer(int i)
{
    if (i < 0 || i >= bufferCount_) return;
    FixedPageBuffer::Destroy(buffers_[i]);
    // The count is not lowered, so the indices of other buffers stay valid; the emptied slot is
    // not reused by AddBuffer.
    buffers_[i] = nullptr;
}

// Pushes beyond the stack's room are reported and have no effect, but still
// count, so that the matching pops leave the stack as it was.
void SystemAllocator::PushFlags(int flags)
{
    if (flagDepth_ < kFlagStackSize)
        flagStack_[flagDepth_] = flags;
    else
        PrintDebug("SYSTEM::SystemAllocator: flag stack full; flags %#x are not applied\n", static_cast<unsigned>(flags));
    ++flagDepth_;
}

void SystemAllocator::PopFlags()
{
    assert(flagDepth_ > 0);
    // In builds without asserts, a pop with no matching push is ignored.
    if (flagDepth_ > 0) --flagDepth_;
}

void* SystemAllocator::FromBuffers(int size, int alignment)
{
    if (!enabled_) return nullptr;
    for (int i = 0; i < bufferCount_; ++i) {
        FixedPageBuffer* buffer = buffers_[i];
        // Buffers whose largest class cannot hold the size are skipped without being asked.
        if (!buffer || buffer->LargestClass() < size) continue;
        if (void* block = buffer->AllocAligned(size, alignment)) return block;
    }
    return nullptr;
}

int SystemAllocator::ParentFlags(int flags) const
{
    if (flagDepth_ == 0) return flags;
    // When pushes have overflowed, depth is clamped to the last stored entry; at depth 70, for
    // example, flagStack_[63] is used. The caller's from-top bit is dropped, but the pushed entry
    // may still set it.
    return flagStack_[std::min(flagDepth_, kFlagStackSize) - 1] | (flags & ~VorHeap::kFromTop);
}

void* SystemAllocator::ReportedIfNull(void* block)
{
    // A request the parent could not serve dumps the map of block heap 0, and null is still
    // returned.
    if (!block) VorHeap::DumpMap(0);
    return block;
}

} // namespace SYSTEM
