// The fixed-page buffer: pages move between the free list, the bucket of
// their block size and the full list; every move happens under the lock.
#include "cmn/core/FixedPageBuffer.h"

#include "cmn/core/Print.h"
#include "cmn/core/VorAllocator.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <functional>
#include <new>

namespace SYSTEM {

namespace {

constexpr const char* kAllocName = "SYSTEM::FixedPageBuffer";

} // namespace

void FixedPageBuffer::PageList::PushFront(Page* page)
{
    page->previous = nullptr;
    page->next = first;
    // An empty list gets its tail set as well, so first and last are either both null or both set.
    if (first) first->previous = page; else last = page;
    first = page;
    ++count;
}

void FixedPageBuffer::PageList::Remove(Page* page)
{
    if (page->previous) page->previous->next = page->next; else first = page->next;
    if (page->next) page->next->previous = page->previous; else last = page->previous;
    // Cleared links leave the page ready to be pushed onto another list; the page must be on this
    // list, since the count is only decremented.
    page->next = page->previous = nullptr;
    --count;
}

FixedPageBuffer* FixedPageBuffer::Create(const FixedPageBufferConfig& config, VorAllocator* parent)
{
    assert(parent);
    void* place = parent->Alloc(kAllocName, static_cast<int>(sizeof(FixedPageBuffer)), 0);
    // The object is built in place in parent memory, so it must be ended with Destroy, which hands
    // that memory back through parent->Free, and not with delete.
    return place ? new (place) FixedPageBuffer(config, parent) : nullptr;
}

void FixedPageBuffer::Destroy(FixedPageBuffer* buffer)
{
    if (!buffer) return;
    // The parent is read first because the object's fields are gone once the destructor has run.
    VorAllocator* parent = buffer->parent_;
    buffer->~FixedPageBuffer();
    parent->Free(buffer);
}

FixedPageBuffer::FixedPageBuffer(const FixedPageBufferConfig& config, VorAllocator* parent)
    : parent_(parent), totalSize_(config.totalSize), pageSize_(config.pageSize),
      name_(config.name ? config.name : ""), userValue_(config.userValue)
{
    assert(parent_);
    lock_.Init();
    // Example: totalSize 1000 with pageSize 4096 makes no page; returning here leaves pages_ null
    // and pageCount_ 0, so every list is empty and Alloc finds no page.
    if (pageSize_ <= 0 || pageSize_ % 4 != 0 || totalSize_ < pageSize_) {
        PrintDebug("SYSTEM::FixedPageBuffer \"%s\": %d bytes in pages of %d make no page\n", name_, totalSize_,
                   pageSize_);
        return;
    }
    // Example: totalSize 10000 with pageSize 4096 gives 2 pages; the remaining 1808 bytes are
    // never taken from the parent.
    const int count = totalSize_ / pageSize_;
    const std::size_t descriptorBytes = sizeof(Page) * static_cast<std::size_t>(count);
    // Checked against INT_MAX because the parent's Alloc takes an int size, which a very large
    // page count would wrap.
    void* descriptors = descriptorBytes <= INT_MAX
                            ? parent_->Alloc(kAllocName, static_cast<int>(descriptorBytes), 0)
                            : nullptr;
    void* memory = parent_->AllocAligned(kAllocName, count * pageSize_, kMemoryAlignment, 0, 0);
    // Either allocation can fail alone; whichever was given is handed back and the buffer stays
    // without pages.
    if (!descriptors || !memory) {
        PrintDebug("SYSTEM::FixedPageBuffer \"%s\": cannot take %d pages of %d bytes\n", name_, count, pageSize_);
        parent_->Free(descriptors);
        parent_->Free(memory);
        return;
    }
    pages_ = static_cast<Page*>(descriptors);
    start_ = static_cast<unsigned char*>(memory);
    end_ = start_ + static_cast<std::ptrdiff_t>(count) * pageSize_;
    pageCount_ = count;
    // Pushed from the top down, so that pages are first handed out in address order.
    for (int i = count - 1; i >= 0; --i) {
        Page* page = new (&pages_[i]) Page;
        // Provisional format; a page is formatted for its class when it leaves the free list.
        page->pool.Init(PageMemory(*page), 2, static_cast<std::uint32_t>(pageSize_ / 2));
        freePages_.PushFront(page);
    }
}

FixedPageBuffer::~FixedPageBuffer()
{
    parent_->Free(classes_);
    for (int i = 0; i < pageCount_; ++i) pages_[i].~Page();
    parent_->Free(pages_);
    parent_->Free(start_);
    lock_.Delete();
}

void FixedPageBuffer::SetSizeClasses(const int* sizes, int count)
{
    assert(count >= 0 && (sizes || count == 0));
    int* kept = nullptr;
    if (count > 0) {
        kept = static_cast<int*>(parent_->Alloc(kAllocName, count * static_cast<int>(sizeof(int)), 0));
        if (!kept) {
            PrintDebug("SYSTEM::FixedPageBuffer \"%s\": no room for %d size classes; the old ones stay\n", name_,
                       count);
            return;
        }
    }
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const int size = sizes[i];
        // Bucket i holds exactly the block size 4 i, and every class must give a page at least one block.
        if (size >= 4 && size <= kMaxBlockSize && size % 4 == 0 && size <= pageSize_)
            kept[n++] = size;
        else
            PrintDebug("SYSTEM::FixedPageBuffer \"%s\": size class %d dropped\n", name_, size);
    }
    std::sort(kept, kept + n, std::greater<int>());
    int* old = nullptr;
    {
        // The new array is built before taking the lock and the old one freed after releasing it,
        // so the lock covers only the swap.
        CriticalSectionLock guard(lock_);
        old = classes_;
        classes_ = kept;
        classCount_ = n;
        // The release store pairs with the acquire load in LargestClass, which reads without the
        // lock.
        largestClass_.store(n > 0 ? kept[0] : 0, std::memory_order_release);
    }
    parent_->Free(old);
}

int FixedPageBuffer::ClassAtLeast(int n) const
{
    // Scanning the largest-first array from its end meets the smallest class first. Example:
    // classes {64, 32, 16} and n 20: 16 is too small, 32 is returned.
    for (int i = classCount_ - 1; i >= 0; --i)
        if (classes_[i] >= n) return classes_[i];
    return 0;
}

int FixedPageBuffer::SmallestClassAtLeast(int n)
{
    CriticalSectionLock guard(lock_);
    return ClassAtLeast(n);
}

void* FixedPageBuffer::Alloc(int n)
{
    // Zero and negative requests are refused before the lock is taken.
    if (n <= 0) return nullptr;
    CriticalSectionLock guard(lock_);
    return TakeBlock(ClassAtLeast(n));
}

void* FixedPageBuffer::AllocAligned(int n, int alignment)
{
    if (alignment == 0) return Alloc(n);
    // Blocks of a class that is a multiple of the alignment are aligned only
    // when their page is.
    if (n <= 0 || n > kMaxBlockSize || alignment < 0 || PageAlignment() % alignment != 0) return nullptr;
    // Example: n 20 and alignment 16 give wanted 32; with classes {40} ClassAtLeast gives 40, and
    // since 40 % 16 is 8, the request fails.
    const int wanted = (std::max(n, alignment) + alignment - 1) / alignment * alignment;
    CriticalSectionLock guard(lock_);
    const int blockSize = ClassAtLeast(wanted);
    // A result of 0, when no class is large enough, fails the first test.
    if (blockSize < alignment || blockSize % alignment != 0) return nullptr;
    return TakeBlock(blockSize);
}

// Invariant: a page in a bucket has a free block; a page whose last free block
// is taken moves to the full list at once.
void* FixedPageBuffer::TakeBlock(int blockSize)
{
    if (blockSize == 0) return nullptr;
    // The bucket index is the block size over 4, so 64-byte blocks use bucket 16; SetSizeClasses
    // keeps every class within 4 to 4096, inside the 1025 buckets.
    PageList& bucket = buckets_[blockSize / 4];
    Page* page = bucket.first;
    if (!page) {
        page = freePages_.first;
        if (!page) return nullptr;
        freePages_.Remove(page);
        bucket.PushFront(page);
        // Formatting drops the page's earlier class. Example: pageSize 4096 and blockSize 48 give
        // 85 blocks, leaving 16 bytes of the page unused.
        page->pool.Init(PageMemory(*page), static_cast<std::uint32_t>(pageSize_ / blockSize),
                        static_cast<std::uint32_t>(blockSize));
        // pagesInUse_ counts pages off the free list; the peak only ever grows.
        if (++pagesInUse_ > peakPagesInUse_) peakPagesInUse_ = pagesInUse_;
    }
    void* block = page->pool.Alloc();
    assert(block);
    if (page->pool.InUse() == page->pool.Count()) {
        bucket.Remove(page);
        fullPages_.PushFront(page);
    }
    return block;
}

void FixedPageBuffer::Free(void* block)
{
    if (!block) return;
    assert(Contains(block));
    CriticalSectionLock guard(lock_);
    Page& page = PageOf(block);
    // Tested before the free: a full page sits on the full list, not in its bucket, and must move
    // back now that it has a free block.
    const bool wasFull = page.pool.InUse() == page.pool.Count();
    page.pool.Free(block);
    // The bucket comes from the page's own stride rather than the current classes, so a page of a
    // class since dropped still returns to the right bucket.
    PageList& bucket = buckets_[page.pool.Stride() / 4];
    if (wasFull) {
        fullPages_.Remove(&page);
        bucket.PushFront(&page);
    }
    // A one-block page is both: it leaves the full list and goes straight on to the free pages.
    if (page.pool.InUse() == 0) {
        bucket.Remove(&page);
        freePages_.PushFront(&page);
        --pagesInUse_;
        // releaseCount_ counts every page that goes back to the free list.
        ++releaseCount_;
    }
}

bool FixedPageBuffer::Contains(const void* block) const
{
    const auto* p = static_cast<const unsigned char*>(block);
    // In a buffer without pages both bounds are null, so no pointer is contained.
    return p >= start_ && p < end_;
}

int FixedPageBuffer::SmallestPageBlockAbove(int n)
{
    CriticalSectionLock guard(lock_);
    int smallest = 0;
    for (int i = 0; i < pageCount_; ++i) {
        const VorPool& pool = pages_[i].pool;
        // Free pages keep their last format, so only pages with live blocks are counted; the walk
        // over all pages holds the lock throughout.
        if (pool.InUse() == 0) continue;
        const int size = static_cast<int>(pool.Stride());
        if (size > n && size <= kMaxBlockSize && (smallest == 0 || size < smallest)) smallest = size;
    }
    return smallest;
}

int FixedPageBuffer::PageAlignment() const
{
    if (pageSize_ <= 0) return 0;
    // pageSize_ & -pageSize_ isolates the lowest set bit, the largest power of two that divides
    // the page size. Example: 3072 gives 1024, 1536 gives 512, and 4096 gives 4096, capped to
    // 1024.
    return std::min(pageSize_ & -pageSize_, kMemoryAlignment);
}

int FixedPageBuffer::BlockSizeOf(const void* block) const
{
    assert(Contains(block));
    return static_cast<int>(PageOf(block).pool.Stride());
}

int FixedPageBuffer::BucketPageCount(int blockSize) const
{
    assert(blockSize >= 0 && blockSize <= kMaxBlockSize && blockSize % 4 == 0);
    return buckets_[blockSize / 4].count;
}

unsigned char* FixedPageBuffer::PageMemory(const Page& page) const
{
    // Descriptor i, found by pointer difference, describes the bytes from start_ + i x pageSize_
    // up to the next page.
    return start_ + (&page - pages_) * static_cast<std::ptrdiff_t>(pageSize_);
}

FixedPageBuffer::Page& FixedPageBuffer::PageOf(const void* block) const
{
    // Integer division maps any address inside a page, not only its start, to its descriptor.
    // Example: pageSize 4096 and offset 8200 give page 2.
    return pages_[(static_cast<const unsigned char*>(block) - start_) / pageSize_];
}

} // namespace SYSTEM
