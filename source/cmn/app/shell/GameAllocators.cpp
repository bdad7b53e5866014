// The game object's allocators.
#include "cmn/app/shell/GameAllocators.h"

#include "cmn/core/VorHeap.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kBigBlockHeapName = "QorSystem::BigBlockHeap";
constexpr int kBigBlockAlignment = 16;
constexpr int kBigBlockAlternateAlignment = 128;

// Flags without the heap number, which each allocator adds itself.
int WithoutHeapNumber(int flags)
{
    return flags & ~VorHeap::kHeapMask;
}

} // namespace

// 700 << 10 is 716800 bytes.
BigBlockHeap::BigBlockHeap(VorAllocator* small)
    : VorAllocator(kBigBlockHeapName, kBlockSize, 0, kBigBlockAlignment, kBigBlockAlternateAlignment), small_(small)
{
}

bool BigBlockHeap::Contains(const void* block) const
{
    const auto* start = static_cast<const unsigned char*>(memory_);
    const auto* at = static_cast<const unsigned char*>(block);
    // Half-open range [start, start + 716800); an unready heap claims no block, so all of its
    // frees go to small_.
    return IsReady() && at >= start && at < start + kBlockSize;
}

void* BigBlockHeap::AllocAligned(const char* name, int size, int alignment, int offset, int flags)
{
    // Requests of up to 256 bytes go to small_ with the caller's flags; e.g. 256 goes there, and
    // 257 comes from the own block.
    if (size <= kThreshold) return small_->AllocAligned(name, size, alignment, offset, flags);
    return VorAllocator::AllocAligned(name, size, alignment, offset, WithoutHeapNumber(flags));
}

void* BigBlockHeap::Alloc(const char* name, int size, int flags)
{
    if (size <= kThreshold) return small_->Alloc(name, size, flags);
    return VorAllocator::Alloc(name, size, WithoutHeapNumber(flags));
}

void BigBlockHeap::Free(void* block)
{
    if (!block) return;
    // The block is routed by its address, not by its size.
    if (Contains(block)) VorAllocator::Free(block);
    else small_->Free(block);
}

void* FileLayerAllocator::AllocAligned(const char* name, int size, int alignment, int offset, int flags)
{
    // std::max keeps larger alignments: 16 becomes 128, and 256 stays 256; plain Alloc is
    // forwarded unchanged.
    return target_->AllocAligned(name, size, std::max(alignment, kMinimumAlignment), offset, flags);
}

void* FileLayerAllocator::Alloc(const char* name, int size, int flags)
{
    return target_->Alloc(name, size, flags);
}

void FileLayerAllocator::Free(void* block)
{
    target_->Free(block);
}

void* FileManagerAllocator::Allocate(std::size_t size, const FileAllocOption* options)
{
    // Sizes above INT_MAX cannot pass through the int interface, so they give null.
    if (size > static_cast<std::size_t>(INT_MAX)) return nullptr;
    const char* name = "File";
    int alignment = 0;
    int flags = 0;
    // The options form a linked list; a later option of the same kind overrides an earlier one,
    // and top applies only with a nonzero value.
    for (const FileAllocOption* option = options; option; option = option->next) {
        if (option->kind == kFileAllocName) name = reinterpret_cast<const char*>(option->value);
        else if (option->kind == kFileAllocAlignment) alignment = static_cast<int>(option->value);
        else if (option->kind == kFileAllocTop && option->value) flags |= VorHeap::kFromTop;
    }
    // Alignment 0, whether given or left unset, takes the unaligned path.
    if (alignment == 0) return target_->Alloc(name, static_cast<int>(size), flags);
    return target_->AllocAligned(name, static_cast<int>(size), alignment, 0, flags);
}

void FileManagerAllocator::Free(void* block, const FileAllocOption*)
{
    target_->Free(block);
}

void* EngineAllocator::Alloc(std::size_t size, const char* name)
{
    // The same INT_MAX bound as Allocate, with no flags.
    return size > static_cast<std::size_t>(INT_MAX) ? nullptr : target_->Alloc(name, static_cast<int>(size), 0);
}

void EngineAllocator::Free(void* block)
{
    target_->Free(block);
}
