// SYSTEM::FixedPageBuffer: a range taken once from a parent allocator and cut
// into equal pages; a page is formatted on demand into equal blocks of one
// size class, so that many small objects never fragment the block heaps. A
// page whose last block is freed goes back to the free pages and may later
// serve another class. Alloc and Free may be called from any thread.
#pragma once

#include "cmn/core/CriticalSection.h"
#include "cmn/core/VorPool.h"

#include <atomic>
#include <cstdint>

class VorAllocator;

namespace SYSTEM {

// Filled by the caller.
struct FixedPageBufferConfig {
    std::int32_t totalSize = 0;     // bytes; only whole pages are taken
    std::int32_t pageSize = 0;      // bytes, a positive multiple of 4
    const char* name = "";          // "FPA Heap1" for the game's buffer
    std::int32_t userValue = 0;     // stored only
};

class FixedPageBuffer {
public:
    static constexpr int kMaxBlockSize = 4096;
    static constexpr int kBucketCount = kMaxBlockSize / 4 + 1;
    static constexpr int kMemoryAlignment = 1024;

    // Creates the buffer object itself in the parent's memory, so that it never
    // lies in pages of its own or of a sibling buffer; null when the parent has
    // no room for it. Destroy gives it back.
    static FixedPageBuffer* Create(const FixedPageBufferConfig& config, VorAllocator* parent);
    static void Destroy(FixedPageBuffer* buffer);

    // Takes the descriptors and the memory from the parent. A configuration
    // that makes no page, or memory the parent cannot give, leaves a buffer
    // without pages (reported), whose Alloc yields null.
    FixedPageBuffer(const FixedPageBufferConfig& config, VorAllocator* parent);
    ~FixedPageBuffer();
    FixedPageBuffer(const FixedPageBuffer&) = delete;
    FixedPageBuffer& operator=(const FixedPageBuffer&) = delete;

    // Replaces the size classes, kept largest first. A size that no bucket or
    // page can hold (not a multiple of 4, below 4, above 4096 or above the
    // page size) is dropped and reported.
    void SetSizeClasses(const int* sizes, int count);
    // Scanning from the smallest class upwards, the first that is at least n;
    // 0 when none is.
    int SmallestClassAtLeast(int n);
    // What the allocator compares requests with; 0 without classes.
    int LargestClass() const { return largestClass_.load(std::memory_order_acquire); }
    int ClassCount() const { return classCount_; }

    // A block of the smallest class that holds n bytes, or null when no class
    // does, the class's pages are full and no free page is left.
    void* Alloc(int n);
    // A block aligned to the alignment: with alignment 0 as Alloc; else from
    // the class that holds g = max(n, alignment) rounded up to the alignment,
    // only when that class is a multiple of the alignment and the pages are
    // aligned to it. Null otherwise.
    void* AllocAligned(int n, int alignment);
    // The block must have come from this buffer.
    void Free(void* block);
    bool Contains(const void* block) const;

    // The smallest block size above n of any page in use, or 0.
    int SmallestPageBlockAbove(int n);

    // Every page start is aligned to this: the memory's 1024 bytes, or less
    // when the page size is not a multiple of 1024.
    int PageAlignment() const;
    // The block size of the page that holds the block.
    int BlockSizeOf(const void* block) const;

    const char* Name() const { return name_; }
    std::int32_t UserValue() const { return userValue_; }
    int PageSize() const { return pageSize_; }
    int PageCount() const { return pageCount_; }
    int PagesInUse() const { return pagesInUse_; }
    int PeakPagesInUse() const { return peakPagesInUse_; }
    int ReleaseCount() const { return releaseCount_; }
    int FreePageCount() const { return freePages_.count; }
    int FullPageCount() const { return fullPages_.count; }
    // Partly used pages of the block size (a multiple of 4 up to 4096).
    int BucketPageCount(int blockSize) const;

private:
    // A page's pool links its free blocks through their first 4 bytes; the
    // page links serve the one list (free, full or a bucket) it is on.
    struct Page {
        VorPool pool;
        Page* next = nullptr;
        Page* previous = nullptr;
    };
    struct PageList {
        int count = 0;
        Page* first = nullptr;
        Page* last = nullptr;

        void PushFront(Page* page);
        void Remove(Page* page);
    };

    int ClassAtLeast(int n) const;   // under the lock
    void* TakeBlock(int blockSize);  // under the lock
    unsigned char* PageMemory(const Page& page) const;
    Page& PageOf(const void* block) const;

    VorAllocator* parent_;
    unsigned char* start_ = nullptr;
    unsigned char* end_ = nullptr;
    int totalSize_;
    int pageSize_;
    int pageCount_ = 0;
    int pagesInUse_ = 0;
    int peakPagesInUse_ = 0;
    int releaseCount_ = 0;
    int* classes_ = nullptr;         // largest first
    int classCount_ = 0;
    std::atomic<int> largestClass_{0};
    Page* pages_ = nullptr;
    PageList freePages_;
    PageList fullPages_;
    PageList buckets_[kBucketCount];  // bucket i: partly used pages of block size 4 i
    const char* name_;
    std::int32_t userValue_;
    CriticalSection lock_;
};

} // namespace SYSTEM
