// The allocators the game object makes over the memory system: the
// big-block heap, the file layer's and the file manager's allocators, and the
// behaviour engine's allocation interface.
#pragma once

#include "cmn/behaviour/EngineHost.h"
#include "cmn/core/VorAllocator.h"
#include "file/cmn/FileServices.h"

// A heap over one block of its own for requests above a threshold; smaller
// ones go to the allocator it was made with. A block inside its own memory
// goes back to its heap, any other to that allocator.
class BigBlockHeap : public VorAllocator {
public:
    static constexpr int kBlockSize = 700 << 10;
    static constexpr int kThreshold = 256;

    // Takes its block from the current allocator, with alignments 16 and 128;
    // IsReady is false when it could not.
    explicit          BigBlockHeap(VorAllocator* small);

    using VorAllocator::Alloc;
    using VorAllocator::AllocAligned;
    void*             AllocAligned(const char* name, int size, int alignment, int offset, int flags) override;
    void*             Alloc(const char* name, int size, int flags) override;
    void              Free(void* block) override;

    bool              IsReady() const { return heapNumber_ != kNoHeap; }
    bool              Contains(const void* block) const;

private:
    VorAllocator*     small_;
};

// The file layer's allocator: forwards to another allocator, raising every
// aligned request to at least 128-byte alignment.
class FileLayerAllocator : public VorAllocator {
public:
    static constexpr int kMinimumAlignment = 128;

    explicit          FileLayerAllocator(VorAllocator* target) : target_(target) {}

    using VorAllocator::Alloc;
    using VorAllocator::AllocAligned;
    void*             AllocAligned(const char* name, int size, int alignment, int offset, int flags) override;
    void*             Alloc(const char* name, int size, int flags) override;
    void              Free(void* block) override;

private:
    VorAllocator*     target_;
};

// The file manager's allocator, which the file layer takes its buffers from:
// its option list (name, alignment, from the top) forwarded to an allocator,
// as an aligned request when it names an alignment.
class FileManagerAllocator final : public FileAllocator {
public:
    explicit          FileManagerAllocator(VorAllocator* target) : target_(target) {}

    void*             Allocate(std::size_t size, const FileAllocOption* options) override;
    void              Free(void* block, const FileAllocOption* options) override;

private:
    VorAllocator*     target_;
};

// The behaviour engine's allocation interface over an allocator.
class EngineAllocator final : public YOM::Allocator {
public:
    explicit          EngineAllocator(VorAllocator* target) : target_(target) {}

    void*             Alloc(std::size_t size, const char* name) override;
    void              Free(void* block) override;

private:
    VorAllocator*     target_;
};
