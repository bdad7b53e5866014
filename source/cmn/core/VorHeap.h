// Numbered block heaps: up to 64 heaps, each laid over one contiguous range of
// memory below 4 GB, with tagged 16-byte block headers, an address-ordered free
// list, allocation from either end with alignment and offset, coalescing and
// slack reclaim on free, a validation walk and a printable memory map.
#pragma once

#include "cmn/core/Ptr32.h"

#include <cstdint>

class VorHeap {
public:
    static constexpr int kHeapCount = 64;

    // Allocation flags (also the flags word of a block header).
    static constexpr int kHeapMask = 0x3F;       // the heap number
    static constexpr int kFromTop = 0x100;       // allocate from the high end
    static constexpr int kAltAlign = 0x400;      // use the alternate alignment
    static constexpr int kLocked = 0x800;        // at creation: the heap has a lock
    static constexpr int kNamed = 0x1000;        // the block carries its name after its data
    static constexpr int kEndMarker = 0x2000;    // the block carries "BEND" after its data
    static constexpr int kFree = 0x4000;         // the block is on the free list
    static constexpr int kSentinel = 0x8000;

    // Block tags: "SB", "FB", "MB" and "OB" as bytes in memory.
    static constexpr std::uint16_t kTagSentinel = 0x4253;
    static constexpr std::uint16_t kTagFree = 0x4246;
    static constexpr std::uint16_t kTagAllocated = 0x424D;
    static constexpr std::uint16_t kTagTaken = 0x424F;   // unlinked inside Alloc or Free only

    // Codes of the last-validation-error word.
    enum ValidationError {
        kErrorFreeNeighbour = 1,   // a free-list neighbour is unreadable or neither free nor sentinel
        kErrorSentinelFlag = 2,    // a sentinel tag without the sentinel flag
        kErrorEndMarker = 3,       // the end marker "BEND" is missing
        kErrorUnknownTag = 4,
        kErrorBrokenLink = 5,
        kErrorFreeRing = 6,        // the free-list ring does not close
    };

    // The header in front of every block; the user pointer is header + 16.
    // A free block continues with its next and previous free block (8 bytes).
    struct BlockHeader {
        std::uint16_t tag;
        std::uint16_t flags;
        std::int32_t size;     // allocated: requested size; free: span to the next header
        Ptr32<BlockHeader> next;
        Ptr32<BlockHeader> previous;
    };
    static constexpr int kHeaderSize = 16;

    // Bytes of the heap record kept in the low sentinel: the low sentinel's size
    // field. Base memory must be aligned to 8 for it.
    static const int kRecordSize;

    // Lays heap `number` (0 to 63) over [base, base + size) and returns the span
    // of its initial free block; 0 when refused (number out of range or taken,
    // alignments not powers of two, memory too small or misaligned).
    static int Create(int number, const char* name, void* base, int size, int alignment,
                      int alternateAlignment, int reserve, int flags);
    // False when there is no such heap.
    static bool Delete(int number);
    // The first empty heap number from 2 upwards; kHeapCount when none.
    static int NextFreeNumber();
    // Strategy 1 takes the smallest fitting block, any other the first.
    static void SetStrategy(int number, int strategy);

    // The heap is the one that the low 6 bits of flags name. Alignment 0 means
    // the heap's default (or, with kAltAlign, alternate) alignment; the offset
    // asks that user pointer + offset be aligned. Null when nothing fits.
    static void* Alloc(int alignment, int size, int offset, int flags);
    // As Alloc; the name is not stored.
    static void* AllocNamed(const char* name, int size, int alignment, int offset, int flags);
    static void* AllocDefault(const char* name, int size, int flags);
    // Returns a block to the heap named in its header; null is ignored.
    static void Free(void* block);

    // Usable bytes (span - 16) of the largest free block, and of all free blocks.
    static int GetLargestFree(int number);
    static int GetTotalFree(int number);

    static int GetBlockSize(const void* block);
    static int GetBlockFlags(const void* block);
    // The name stored after the block (kNamed), else null.
    static const char* GetBlockName(const void* block);
    // The reserve of the heap that the flags' low 6 bits name.
    static int GetReserve(int flags);

    // Walks every block and the free-list ring; on failure the code is left in
    // the last-validation-error word.
    static bool Validate(int number);
    static int LastValidationError();
    // Prints the memory map on the debug channel.
    static void DumpMap(int number);

    // The memory that heap `number` was laid over, or null when it does not exist.
    static void* GetBase(int number);
    // True when the address lies in the memory of an existing heap.
    static bool Contains(const void* address);
};

static_assert(sizeof(VorHeap::BlockHeader) == VorHeap::kHeaderSize);
