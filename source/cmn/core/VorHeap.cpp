// Block heaps: layout, placement, splitting, coalescing, validation and the
// memory map.
//
// Invariants of a heap:
// - blocks are chained by physical links from the low sentinel (which carries
//   the heap record in its data) to the high sentinel; a block's extent runs to
//   the next header, so alignment gaps belong to the block below them;
// - no two free blocks are physically adjacent (Free merges them);
// - the free list is a ring through the record's free-list sentinel, sorted by
//   address; every free block on it has tag "FB" and flag kFree, and its size
//   field is its span.
#include "cmn/core/VorHeap.h"

#include "cmn/core/Alignment.h"
#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"
#include "platform/thread/CriticalSection.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

using Block = VorHeap::BlockHeader;
using Address = std::intptr_t;   // every heap lies below 4 GB, so sums never overflow

constexpr Address kHeader = VorHeap::kHeaderSize;
// The high sentinel's header sits this far below the heap's end (less the
// reserve), leaving 32 bytes above it; the first free block keeps the same 32
// bytes, plus its own header, above the low sentinel.
constexpr Address kEdgeMargin = 48;
constexpr Address kMinFreeSpan = 24;   // a header and the two free links
constexpr std::int64_t kMinData = 8;   // a freed block must hold the free links

struct FreeLinks {
    Ptr32<Block> next;       // towards higher addresses
    Ptr32<Block> previous;
};

// A block header followed by the first and last free block, so that the ring
// treats it like any free block.
struct FreeListSentinel {
    Block header;
    FreeLinks ends;
};

struct HeapRecord {
    char name[8];
    Block* first;            // the low sentinel
    Block* last;             // the high sentinel
    FreeListSentinel freeList;
    std::int32_t alignment;
    std::int32_t alternateAlignment;
    std::int32_t reserve;
    std::int32_t heapFlags;
    std::uint32_t locked;
    platform::CriticalSection lock;
    void* firstBlock;        // the "FIRST BLOCK" allocation, kept for the heap's life
    std::int32_t strategy;
};

constexpr Address kLowSentinelSpan = kHeader + static_cast<Address>(sizeof(HeapRecord));

// The table, and the memory range of each heap for Contains, which the global
// delete consults from any thread without a lock.
std::atomic<HeapRecord*> g_heaps[VorHeap::kHeapCount];
std::atomic<std::uintptr_t> g_heapStart[VorHeap::kHeapCount];
std::atomic<std::uintptr_t> g_heapEnd[VorHeap::kHeapCount];
std::atomic<int> g_lastValidationError{0};

Address AddressOf(const void* p) { return static_cast<Address>(reinterpret_cast<std::uintptr_t>(p)); }
Block* BlockAt(Address a) { return reinterpret_cast<Block*>(static_cast<std::uintptr_t>(a)); }
Block* HeaderOf(const void* user) { return BlockAt(AddressOf(user) - kHeader); }
void* UserOf(Block* b) { return b + 1; }
FreeLinks& Links(Block* b) { return *reinterpret_cast<FreeLinks*>(b + 1); }
Address RoundUp(Address v, Address a) { return (v + a - 1) & ~(a - 1); }
Address RoundDown(Address v, Address a) { return v & ~(a - 1); }
bool IsFree(const Block* b) { return (b->flags & VorHeap::kFree) != 0; }
Address Span(const Block* b) { return AddressOf(b->next.Get()) - AddressOf(b); }

HeapRecord* Heap(int number)
{
    if (number < 0 || number >= VorHeap::kHeapCount) return nullptr;
    return g_heaps[number].load(std::memory_order_acquire);
}

Block* Sentinel(HeapRecord* h) { return &h->freeList.header; }

class HeapLock {
public:
    explicit HeapLock(HeapRecord* h) : heap_(h) { if (heap_->locked) heap_->lock.Enter(); }
    ~HeapLock() { if (heap_->locked) heap_->lock.Leave(); }
    HeapLock(const HeapLock&) = delete;
    HeapLock& operator=(const HeapLock&) = delete;

private:
    HeapRecord* heap_;
};

void WriteHeader(Block* b, std::uint16_t tag, int flags, std::int32_t size, Block* next, Block* previous)
{
    new (b) Block{tag, static_cast<std::uint16_t>(flags), size, next, previous};
}

// Puts a block on the free list in address order, walking from the nearer end.
void InsertFree(HeapRecord* h, Block* b)
{
    b->size = static_cast<std::int32_t>(Span(b));
    b->flags = static_cast<std::uint16_t>(b->flags | VorHeap::kFree);
    b->tag = VorHeap::kTagFree;
    Block* s = Sentinel(h);
    Block* first = Links(s).next;
    Block* last = Links(s).previous;
    Block* below = s;   // the free block that will precede b, or the sentinel
    if (first != s) {
        if (AddressOf(b) > (AddressOf(first) + AddressOf(last)) / 2) {
            below = last;
            while (below != s && AddressOf(below) > AddressOf(b)) below = Links(below).previous;
        } else {
            Block* above = first;
            while (above != s && AddressOf(above) < AddressOf(b)) above = Links(above).next;
            below = Links(above).previous;
        }
    }
    Block* above = Links(below).next;
    new (&Links(b)) FreeLinks{above, below};
    Links(below).next = b;
    Links(above).previous = b;
}

void UnlinkFree(Block* b)
{
    Links(Links(b).previous).next = Links(b).next;
    Links(Links(b).next).previous = Links(b).previous;
    b->tag = VorHeap::kTagTaken;
    b->flags = static_cast<std::uint16_t>(b->flags & ~VorHeap::kFree);
}

// Where a block allocated from free block b would place its user pointer.
Address PlaceUser(Block* b, bool fromTop, Address need, Address offset, Address mask)
{
    if (fromTop) return ((AddressOf(b) + b->size + offset - need) & ~mask) - offset;
    return ((AddressOf(b) + offset + kHeader + mask) & ~mask) - offset;
}

bool Fits(Block* b, bool fromTop, Address user, Address need)
{
    if (fromTop) return user - kHeader >= AddressOf(b);
    return user + need <= AddressOf(b) + b->size;
}

// An address that a walk may step to: inside the heap's block range.
bool InBlockRange(HeapRecord* h, const Block* b)
{
    return AddressOf(b) >= AddressOf(h->first) && AddressOf(b) <= AddressOf(h->last) && AddressOf(b) % 4 == 0;
}

// The physical successor of b, or null when the walk must stop (the high
// sentinel, or a link that does not lead upwards inside the heap).
Block* StepUp(HeapRecord* h, Block* b, bool* broken)
{
    *broken = false;
    if (b == h->last) return nullptr;
    Block* next = b->next;
    if (AddressOf(next) <= AddressOf(b) || !InBlockRange(h, next)) {
        *broken = true;
        return nullptr;
    }
    return next;
}

bool HasEndMarker(Block* b)
{
    return std::memcmp(static_cast<const unsigned char*>(UserOf(b)) + b->size, "BEND", 4) == 0;
}

// A free-list neighbour must be the ring's sentinel or a readable block of the
// heap tagged free or sentinel.
bool IsSoundFreeNeighbour(HeapRecord* h, Block* n)
{
    if (n == Sentinel(h)) return true;
    if (!InBlockRange(h, n) || !IsMemoryAccessible(n, static_cast<std::size_t>(kMinFreeSpan), false)) return false;
    return n->tag == VorHeap::kTagFree || n->tag == VorHeap::kTagSentinel;
}

// 0 when the block passes; a validation code; or -1 for a failure that has no
// code (a free tag without the free flag).
int CheckTag(HeapRecord* h, Block* b)
{
    switch (b->tag) {
    case VorHeap::kTagSentinel:
        return (b->flags & VorHeap::kSentinel) ? 0 : VorHeap::kErrorSentinelFlag;
    case VorHeap::kTagFree:
        if (!IsFree(b)) return -1;
        return IsSoundFreeNeighbour(h, Links(b).next) && IsSoundFreeNeighbour(h, Links(b).previous)
                   ? 0 : VorHeap::kErrorFreeNeighbour;
    case VorHeap::kTagAllocated:
        return (b->flags & VorHeap::kEndMarker) && !HasEndMarker(b) ? VorHeap::kErrorEndMarker : 0;
    default:
        return VorHeap::kErrorUnknownTag;
    }
}

int CheckLinks(HeapRecord* h, Block* b)
{
    switch (b->tag) {
    case VorHeap::kTagSentinel:
        return (b->flags & VorHeap::kSentinel) ? 0 : VorHeap::kErrorSentinelFlag;
    case VorHeap::kTagFree:
        return IsFree(b) && Links(Links(b).next).previous == b && Links(Links(b).previous).next == b
                   ? 0 : VorHeap::kErrorBrokenLink;
    case VorHeap::kTagAllocated: {
        Block* next = b->next;
        Block* previous = b->previous;
        if (!InBlockRange(h, next) || !InBlockRange(h, previous)) return VorHeap::kErrorBrokenLink;
        return next->previous == b && previous->next == b ? 0 : VorHeap::kErrorBrokenLink;
    }
    default:
        return VorHeap::kErrorUnknownTag;
    }
}

// Walks the ring one way from the sentinel over free blocks; it must come back
// to the sentinel within `limit` steps.
bool RingCloses(HeapRecord* h, bool forwards, int limit)
{
    Block* s = Sentinel(h);
    Block* b = forwards ? Links(s).next : Links(s).previous;
    for (int steps = 0; b != s; ++steps) {
        if (steps > limit || !InBlockRange(h, b) || b->tag != VorHeap::kTagFree || !IsFree(b)) return false;
        b = forwards ? Links(b).next : Links(b).previous;
    }
    return true;
}

// Usable bytes (span - header) of a heap's free blocks: the largest, or their sum.
int FreeBytes(int number, bool largestOnly)
{
    HeapRecord* h = Heap(number);
    if (!h) return 0;
    HeapLock guard(h);
    int result = 0;
    Block* s = Sentinel(h);
    for (Block* b = Links(s).next; b != s; b = Links(b).next) {
        const int usable = static_cast<int>(b->size - kHeader);
        result = largestOnly ? std::max(result, usable) : result + usable;
    }
    return result;
}

bool Fail(int code)
{
    if (code > 0) g_lastValidationError.store(code, std::memory_order_relaxed);
    return false;
}

} // namespace

const int VorHeap::kRecordSize = static_cast<int>(sizeof(HeapRecord));

int VorHeap::Create(int number, const char* name, void* base, int size, int alignment,
                    int alternateAlignment, int reserve, int flags)
{
    if (number < 0 || number >= kHeapCount || Heap(number)) return 0;
    if (!base || AddressOf(base) % alignof(HeapRecord) != 0 || size <= 0 || reserve < 0) return 0;
    if (!IsPowerOfTwo(alignment) || !IsPowerOfTwo(alternateAlignment)) return 0;

    const int heapFlags = number | (flags & (kNamed | kEndMarker));
    const Address start = AddressOf(base);
    const Address high = start + size - reserve - kEdgeMargin;
    const Address freeHeader = RoundUp(start + reserve + kLowSentinelSpan + kEdgeMargin, alternateAlignment) - kHeader;
    if (high - freeHeader < kMinFreeSpan) return 0;

    Block* low = BlockAt(start);
    Block* free = BlockAt(freeHeader);
    Block* top = BlockAt(high);
    WriteHeader(low, kTagSentinel, heapFlags | kSentinel, kRecordSize, free, nullptr);
    WriteHeader(free, kTagFree, heapFlags, 0, top, low);
    WriteHeader(top, kTagSentinel, heapFlags | kSentinel | kFromTop, 0, nullptr, free);

    auto* h = static_cast<HeapRecord*>(UserOf(low));
    MemZero(h, sizeof *h);
    for (int i = 0; i < 8 && name && name[i]; ++i) h->name[i] = name[i];
    h->first = low;
    h->last = top;
    Block* s = Sentinel(h);
    WriteHeader(s, kTagSentinel, heapFlags | kSentinel, INT32_MAX, nullptr, nullptr);
    new (&h->freeList.ends) FreeLinks{s, s};
    h->alignment = alignment;
    h->alternateAlignment = alternateAlignment;
    h->reserve = reserve;
    h->heapFlags = heapFlags;
    h->strategy = 0;
    InsertFree(h, free);
    const int span = free->size;
    if (flags & kLocked) {
        h->lock.Init();
        h->locked = 1;
    }
    g_heapStart[number].store(static_cast<std::uintptr_t>(start), std::memory_order_relaxed);
    g_heapEnd[number].store(static_cast<std::uintptr_t>(start) + static_cast<unsigned>(size), std::memory_order_relaxed);
    g_heaps[number].store(h, std::memory_order_release);

    h->firstBlock = Alloc(0, 1, 0, number);
    if (!h->firstBlock) {
        Delete(number);
        return 0;
    }
    return span;
}

bool VorHeap::Delete(int number)
{
    HeapRecord* h = Heap(number);
    if (!h) return false;
    Free(h->firstBlock);
    g_heaps[number].store(nullptr, std::memory_order_release);
    g_heapStart[number].store(0, std::memory_order_relaxed);
    g_heapEnd[number].store(0, std::memory_order_relaxed);
    if (h->locked) h->lock.Delete();
    MemZero(h, sizeof *h);
    return true;
}

int VorHeap::NextFreeNumber()
{
    for (int n = 2; n < kHeapCount; ++n)
        if (!Heap(n)) return n;
    return kHeapCount;
}

void VorHeap::SetStrategy(int number, int strategy)
{
    if (HeapRecord* h = Heap(number)) h->strategy = strategy;
}

void* VorHeap::Alloc(int alignment, int size, int offset, int flags)
{
    HeapRecord* h = Heap(flags & kHeapMask);
    if (!h || size <= 0) return nullptr;
    // A header must sit on a 4-byte boundary, so the offset must keep it there.
    if (offset % 4 != 0) return nullptr;
    HeapLock guard(h);

    if (alignment == 0) alignment = (flags & kAltAlign) ? h->alternateAlignment : h->alignment;
    if (!IsPowerOfTwo(alignment)) return nullptr;
    const bool fromTop = (flags & kFromTop) != 0;
    Address mask = alignment - 1 < 3 ? 3 : alignment - 1;
    if (fromTop && mask < h->alignment - 1) mask = h->alignment - 1;
    const Address need = std::max<std::int64_t>(static_cast<std::int64_t>(size) + h->reserve, kMinData);

    Block* s = Sentinel(h);
    Block* chosen = nullptr;
    Address user = 0;
    for (Block* b = fromTop ? Links(s).previous : Links(s).next; b != s;
         b = fromTop ? Links(b).previous : Links(b).next) {
        const Address u = PlaceUser(b, fromTop, need, offset, mask);
        if (!Fits(b, fromTop, u, need)) continue;
        if (!chosen || b->size < chosen->size) {
            chosen = b;
            user = u;
        }
        if (h->strategy != 1) break;
    }
    if (!chosen) return nullptr;

    UnlinkFree(chosen);
    Block* below = chosen->previous;
    Block* above = chosen->next;
    Block* block = BlockAt(user - kHeader);
    const Address a = h->alignment;
    // The leftover, measured with both ends pulled inwards to the default
    // alignment, becomes a free block only when it can hold one.
    if (!fromTop) {
        const Address leftStart = RoundUp(user + need, 4);
        if (RoundDown(AddressOf(above), a) - RoundUp(leftStart, a) >= kMinFreeSpan) {
            Block* left = BlockAt(leftStart);
            WriteHeader(left, kTagFree, 0, 0, above, block);
            above->previous = left;
            above = left;
            InsertFree(h, left);
        }
    } else if (RoundDown(AddressOf(block), a) - RoundUp(AddressOf(chosen), a) >= kMinFreeSpan) {
        Block* left = chosen;
        WriteHeader(left, kTagFree, 0, 0, block, below);
        below = left;
        InsertFree(h, left);
    }
    // The heap's own state bits never come from a request.
    WriteHeader(block, kTagAllocated, flags & ~(kFree | kSentinel), size, above, below);
    below->next = block;
    above->previous = block;
    return UserOf(block);
}

void* VorHeap::AllocNamed(const char*, int size, int alignment, int offset, int flags)
{
    return Alloc(alignment, size, offset, flags);
}

void* VorHeap::AllocDefault(const char*, int size, int flags)
{
    return Alloc(0, size, 0, flags);
}

void VorHeap::Free(void* user)
{
    if (!user) return;
    Block* b = HeaderOf(user);
    HeapRecord* h = Heap(b->flags & kHeapMask);
    if (!h) return;
    HeapLock guard(h);
    if (b->tag != kTagAllocated) {
        assert(!"VorHeap::Free of a block that is not allocated");
        return;
    }
    b->tag = kTagTaken;

    Block* below = b->previous;
    if (IsFree(below)) {
        UnlinkFree(below);
        below->next = b->next;
        b->next->previous = below;
        b = below;
    }
    Block* above = b->next;
    if (IsFree(above)) {
        UnlinkFree(above);
        b->next = above->next;
        b->next->previous = b;
    }

    // Slack reclaim: an allocated block below keeps only its data; the gap that
    // alignment left above it joins the freed block.
    Block* q = b->previous;
    if (q->flags < kFree) {
        const HeapRecord* qh = Heap(q->flags & kHeapMask);
        const std::int64_t used = static_cast<std::int64_t>(q->size) + (qh ? qh->reserve : 0);
        const Address dataEnd = AddressOf(q) + kHeader + (used < kMinData ? kMinData : RoundUp(used, 4));
        if (AddressOf(b) > dataEnd) {
            const Block moved = *b;
            Block* m = BlockAt(dataEnd);
            WriteHeader(m, moved.tag, moved.flags, moved.size, moved.next, q);
            q->next = m;
            m->next->previous = m;
            b = m;
        }
    }
    InsertFree(h, b);
}

int VorHeap::GetLargestFree(int number)
{
    return FreeBytes(number, true);
}

int VorHeap::GetTotalFree(int number)
{
    return FreeBytes(number, false);
}

int VorHeap::GetBlockSize(const void* block)
{
    return HeaderOf(block)->size;
}

int VorHeap::GetBlockFlags(const void* block)
{
    return HeaderOf(block)->flags;
}

const char* VorHeap::GetBlockName(const void* block)
{
    const Block* b = HeaderOf(block);
    if (!(b->flags & kNamed)) return nullptr;
    return static_cast<const char*>(block) + GetReserve(b->flags) + b->size;
}

int VorHeap::GetReserve(int flags)
{
    const HeapRecord* h = Heap(flags & kHeapMask);
    return h ? h->reserve : 0;
}

bool VorHeap::Validate(int number)
{
    HeapRecord* h = Heap(number);
    if (!h) return false;
    HeapLock guard(h);
    int freeBlocks = 0;
    for (Block* b = h->first; b;) {
        int code = CheckTag(h, b);
        if (code == 0) code = CheckLinks(h, b);
        if (code != 0) return Fail(code);
        if (b->tag == kTagFree) ++freeBlocks;
        bool broken = false;
        b = StepUp(h, b, &broken);
        if (broken) return Fail(kErrorBrokenLink);
    }
    if (!RingCloses(h, true, freeBlocks) || !RingCloses(h, false, freeBlocks)) return Fail(kErrorFreeRing);
    return true;
}

int VorHeap::LastValidationError()
{
    return g_lastValidationError.load(std::memory_order_relaxed);
}

void VorHeap::DumpMap(int number)
{
    HeapRecord* h = Heap(number);
    if (!h) return;
    static const char kDashes[] = "----------------------------------------------------------------------------\n";
    static_assert(sizeof kDashes == 76 + 2);
    HeapLock guard(h);
    PrintDebug("Name                      Address        Size      Actual Type  CRC Sentinel\n");
    PrintDebug("%s", kDashes);
    long totalFree = 0;
    for (Block* b = h->first; b;) {
        bool broken = false;
        Block* next = StepUp(h, b, &broken);
        const Address actual = next ? AddressOf(next) - AddressOf(b) : 0;
        const bool free = b->tag == kTagFree;
        const char* name = "No name";
        if (free) name = "   SPACE ";
        else if (b->tag == kTagAllocated && (b->flags & kNamed)) name = GetBlockName(UserOf(b));
        std::uint16_t crc = 0;
        if (b->tag == kTagAllocated && b->size > 0 && b->size <= actual - kHeader)
            crc = Crc16(UserOf(b), static_cast<std::size_t>(b->size), 0xFBEA);
        if (free) totalFree += b->size;
        PrintDebug("%-24.24s %08lx %11lu %11lu %04x %04x %3s\n", name,
                   static_cast<unsigned long>(AddressOf(UserOf(b))),
                   static_cast<unsigned long>(static_cast<std::uint32_t>(b->size)),
                   static_cast<unsigned long>(actual), static_cast<unsigned>(b->flags),
                   static_cast<unsigned>(crc), CheckTag(h, b) == 0 ? "ok" : "BAD");
        b = next;
    }
    PrintDebug("\nTOTAL FREE MEMORY: %ld ($%08lx)\n", totalFree, static_cast<unsigned long>(totalFree));
    PrintDebug("%s", kDashes);
}

void* VorHeap::GetBase(int number)
{
    HeapRecord* h = Heap(number);
    return h ? h->first : nullptr;
}

bool VorHeap::Contains(const void* address)
{
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    for (int n = 0; n < kHeapCount; ++n)
        if (a >= g_heapStart[n].load(std::memory_order_relaxed) && a < g_heapEnd[n].load(std::memory_order_relaxed))
            return true;
    return false;
}
