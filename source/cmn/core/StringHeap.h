// StringHeap: the heap that holds the texts of reference-counted strings, one
// heap per character kind. Large chunks taken from the top of the program heap
// are cut into blocks with boundary-tag coalescing, so that many small texts
// do not fragment the block heaps; a chunk that becomes wholly free is given
// back, except that one empty chunk is kept in reserve.
//
// Every text has a header in front of it; sizes are counted in characters of
// the heap's kind and include room for the terminating zero. Headers hold
// native pointers, so block sizes are rounded up to whole 8-byte units.
#pragma once

#include <cstdint>

// The header in front of every text. The middle two words are the text's
// length and reference count while the block is in use, and its free-list
// links while it is free.
struct StringBlock {
    struct InUse {
        std::int32_t length;   // characters, without the terminating zero
        std::int32_t refCount;
    };
    struct FreeLinks {
        StringBlock* next;     // free list of the chunk, newest first
        StringBlock* previous;
    };

    static constexpr std::uint32_t kFree = 1u << 24;
    static constexpr std::uint32_t kShareable = 1u << 25;

    StringBlock* previousPhysical; // neighbours in the chunk, in address order
    StringBlock* nextPhysical;
    union {
        InUse inUse;
        FreeLinks links;
    };
    std::int32_t size;             // text room in characters
    std::uint32_t flags;
};

// Chunk header; the blocks follow it and exactly fill size characters.
struct StringChunk {
    StringChunk* next;
    StringBlock* firstFree;
    std::int32_t size;      // characters usable by blocks, headers included
    std::int32_t freeChars; // text room of the free blocks, headers excluded
};

template <typename Char>
class StringHeap {
public:
    // A header's size, and the unit block sizes are rounded to, in characters.
    static constexpr int kHeaderChars = sizeof(StringBlock) / sizeof(Char);
    static constexpr int kUnitChars = alignof(StringBlock) / sizeof(Char);
    // The largest block a request may ask for; a larger one stops the program.
    static constexpr int kMaxBlockChars = 0x3FFFFFFF / sizeof(Char);

    // A block with room for at least n characters: reference count 1, length 0,
    // shareable, text empty. Never null: running out of memory is fatal.
    static Char* AllocBlock(int n);
    // Gives a block back to its chunk; null is ignored.
    static void FreeBlock(Char* text);
    // Makes the block of a text held by one reference hold at least n
    // characters: unless exact, at least twice its current size; first by
    // taking over the free block that follows it, else by moving the text
    // (text is then updated and the old block freed).
    static void GrowBlock(Char*& text, int n, bool exact);

    // The shared empty text, allocated on first use. The heap holds one
    // reference of its own on it, so releasing handles never frees it.
    static Char* EmptyText();

    static StringBlock* BlockOf(const Char* text) {
        return reinterpret_cast<StringBlock*>(const_cast<Char*>(text)) - 1;
    }
    static Char* TextOf(StringBlock* block) { return reinterpret_cast<Char*>(block + 1); }
    static int BlockSize(const Char* text) { return BlockOf(text)->size; }

    // A walk of the whole heap, for tests and diagnostics.
    struct Stats {
        int chunks;
        int emptyChunks;   // the heap's own count
        int usedBlocks;    // the shared empty text included
        int freeBlocks;
        int freeChars;
        int largestChunk;  // size in characters
        bool consistent;   // links, sizes, flags, free lists and counts agree
    };
    static Stats GetStats();

    // Gives every chunk back and forgets the empty text, so the heap starts
    // again from nothing. No text other than the empty text may be alive.
    static void Destroy();
};

extern template class StringHeap<char>;
extern template class StringHeap<char16_t>;
