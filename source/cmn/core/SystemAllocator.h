// SYSTEM::SystemAllocator: the game's allocator, current while it lives.
// Small requests go to its fixed-page buffers; larger ones, and those no size
// class serves, go on to the allocator that was current when it was created,
// with allocation flags that callers may push for a while.
#pragma once

#include "cmn/core/VorAllocator.h"

#include <cstdint>

namespace SYSTEM {

class FixedPageBuffer;
struct FixedPageBufferConfig;

class SystemAllocator : public VorAllocator {
public:
    static constexpr int kFlagStackSize = 64;
    static constexpr int kMaxBuffers = 2;
    // Requests with the alternate-alignment flag are served with this alignment.
    static constexpr int kAlternateAlignment = 128;
    // What the global new needs of a block: any fundamental type fits.
    static constexpr int kNewAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    // Takes the current allocator as its parent and makes itself current; the
    // memory system must be running.
    SystemAllocator();
    // Makes the parent current again and deletes every buffer.
    ~SystemAllocator() override;

    using VorAllocator::Alloc;
    using VorAllocator::AllocAligned;

    // Buffers serve a request only with offset 0 and a class that is a
    // multiple of the alignment; see FixedPageBuffer::AllocAligned.
    void* AllocAligned(const char* name, int size, int alignment, int offset, int flags) override;   // 3
    // The alternate-alignment flag makes it AllocAligned with 128 and offset 0.
    // Otherwise the first buffer whose largest class holds the size serves it,
    // from the smallest class that holds it, at that class's own alignment.
    void* Alloc(const char* name, int size, int flags) override;                                      // 4
    // The global new allocates here: the block is aligned for any fundamental
    // type, so buffers serve it only from classes that are multiples of 16.
    void* AllocUnnamed(int size) override;                                                           // 6
    // A block of a buffer goes back to it, any other to the parent.
    void Free(void* block) override;                                                                  // 7
    // Every existing block heap, stopping at the first that fails.
    bool ValidateHeaps() override;                                                                    // 8
    // True when block heap 0 has more than one free block.
    bool IsFragmented() override;                                                                     // 14

    // The index of the new buffer; -1 (reported) when there is no room for
    // another or it could not be created.
    int AddBuffer(const FixedPageBufferConfig& config);
    // Null when i is not the index of a live buffer.
    FixedPageBuffer* GetBuffer(int i) const;
    // Deletes the buffer and clears its place; its blocks must all be freed.
    void RemoveBuffer(int i);
    int BufferCount() const { return bufferCount_; }

    // While the stack is not empty, requests that reach the parent take the
    // top entry OR their own flags without the from-top flag.
    void PushFlags(int flags);
    void PopFlags();

    // Buffers are tried only while enabled (the default).
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    // Set by the game while it creates one of its heaps; not read here.
    void SetRawAllocation(bool raw) { rawAllocation_ = raw; }
    bool IsRawAllocation() const { return rawAllocation_; }

    VorAllocator* Parent() const { return parent_; }

private:
    // The first block the buffers give, trying them in order; alignment 0
    // takes the smallest class that holds the size.
    void* FromBuffers(int size, int alignment);
    int ParentFlags(int flags) const;
    static void* ReportedIfNull(void* block);

    VorAllocator* parent_;
    std::int32_t flagStack_[kFlagStackSize] = {};
    int flagDepth_ = 0;
    FixedPageBuffer* buffers_[kMaxBuffers] = {};
    int bufferCount_ = 0;
    bool enabled_ = true;
    bool rawAllocation_ = false;
};

} // namespace SYSTEM
