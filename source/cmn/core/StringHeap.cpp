// The string heaps: chunk management, first-fit allocation with splitting,
// coalescing on free, in-place growth and the heap walk.
#include "cmn/core/StringHeap.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"
#include "cmn/core/VorMemory.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace {

// The flag AddChunk passes to MemAlloc, so chunks come from the top of the program heap.
constexpr int kMemFromTop = 0x100;
// Chunk sizes in characters: a chunk has room for the request and its header,
// at least kChunkMin, and kChunkStep more once the request passes that.
constexpr int kChunkMin = 16384;
constexpr int kChunkStep = 16384;

template <typename Char>
struct HeapState {
    StringChunk* first = nullptr;
    // FreeBlock keeps this at most 1 by giving back any second wholly free chunk; GetStats checks
    // it against a recount.
    int emptyChunks = 0; // chunks whose whole room is one free block
    Char* emptyText = nullptr;
};

template <typename Char>
HeapState<Char> g_heap;

// The first chunk is larger, so that ordinary use never needs a second one.
template <typename Char>
constexpr int kFirstChunkExtra = sizeof(Char) == 1 ? 245760 : 16384;

StringBlock* FirstBlock(StringChunk* chunk) { return reinterpret_cast<StringBlock*>(chunk + 1); }

template <typename Char>
const char* BlockAreaEnd(StringChunk* chunk)
{
    // chunk->size counts headers and text alike, so this is the address just past the last block.
    return reinterpret_cast<const char*>(chunk + 1) + static_cast<std::size_t>(chunk->size) * sizeof(Char);
}

template <typename Char>
bool IsWhollyFree(const StringChunk* chunk)
{
    // Only when the chunk is a single free block does its free room equal the size minus one
    // header, since every further block costs another header.
    return chunk->freeChars == chunk->size - StringHeap<Char>::kHeaderChars;
}

template <typename Char>
int RoundToUnit(int n)
{
    constexpr int unit = StringHeap<Char>::kUnitChars;
    // A zero request still takes one unit. For example, with an 8-character unit, n = 13 becomes
    // 16.
    return (std::max(n, 1) + unit - 1) / unit * unit;
}

void PushFree(StringChunk* chunk, StringBlock* block)
{
    block->links.previous = nullptr;
    block->links.next = chunk->firstFree;
    if (chunk->firstFree) chunk->firstFree->links.previous = block;
    chunk->firstFree = block;
}

void UnlinkFree(StringChunk* chunk, StringBlock* block)
{
    if (block->links.previous) block->links.previous->links.next = block->links.next;
    else chunk->firstFree = block->links.next;
    if (block->links.next) block->links.next->links.previous = block->links.previous;
}

// Null counts as not free, so the two ends of the physical chain never take part in coalescing.
bool IsFree(const StringBlock* block) { return block && (block->flags & StringBlock::kFree); }

// Merges the physically following block into block, header included.
template <typename Char>
void Absorb(StringBlock* block, StringBlock* following)
{
    // following's header becomes text room of block; callers adjust freeChars for it themselves.
    block->size += following->size + StringHeap<Char>::kHeaderChars;
    block->nextPhysical = following->nextPhysical;
    if (block->nextPhysical) block->nextPhysical->previousPhysical = block;
}

// Cuts a free block off the end of block when the rest can hold a header and
// at least one unit of text.
template <typename Char>
void Split(StringChunk* chunk, StringBlock* block, int n)
{
    constexpr int header = StringHeap<Char>::kHeaderChars;
    // The remainder must hold a header and at least one character; since sizes are whole units,
    // that means at least one unit. For example, with a 32-character header, size 64 and n 24
    // leave a free rest of 8.
    if (n + header >= block->size) return;
    auto* rest = new (StringHeap<Char>::TextOf(block) + n) StringBlock{};
    rest->previousPhysical = block;
    rest->nextPhysical = block->nextPhysical;
    if (rest->nextPhysical) rest->nextPhysical->previousPhysical = rest;
    block->nextPhysical = rest;
    rest->size = block->size - n - header;
    rest->flags = StringBlock::kFree;
    block->size = n;
    // Callers have already taken the whole block out of freeChars, so only the cut-off rest is
    // added back.
    chunk->freeChars += rest->size;
    PushFree(chunk, rest);
}

template <typename Char>
StringChunk* AddChunk(int size)
{
    const std::size_t bytes = sizeof(StringChunk) + static_cast<std::size_t>(size) * sizeof(Char);
    void* memory = MemAlloc(static_cast<int>(bytes), kMemFromTop);
    if (!memory) FatalError("String heap: no memory for a chunk of %zu bytes\n", bytes);
    assert(reinterpret_cast<std::uintptr_t>(memory) % alignof(StringChunk) == 0);

    auto* chunk = new (memory) StringChunk{nullptr, nullptr, size, 0};
    auto* block = new (FirstBlock(chunk)) StringBlock{};
    block->size = size - StringHeap<Char>::kHeaderChars;
    block->flags = StringBlock::kFree;
    chunk->freeChars = block->size;
    PushFree(chunk, block);

    // New chunks go to the end of the list, so older chunks are searched first by AllocBlock.
    StringChunk** link = &g_heap<Char>.first;
    while (*link) link = &(*link)->next;
    *link = chunk;
    // A new chunk is wholly free; Take lowers the count again as soon as a block is taken from it.
    ++g_heap<Char>.emptyChunks;
    return chunk;
}

template <typename Char>
StringChunk* ChunkOf(const StringBlock* block)
{
    const char* at = reinterpret_cast<const char*>(block);
    for (StringChunk* chunk = g_heap<Char>.first; chunk; chunk = chunk->next) {
        // A linear search by address over every chunk; a pointer that lies in no chunk stops the
        // program.
        if (at >= reinterpret_cast<const char*>(chunk + 1) && at < BlockAreaEnd<Char>(chunk)) return chunk;
    }
    FatalError("String heap: %p is not a block of this heap\n", static_cast<const void*>(block));
}

StringBlock* FindFit(StringChunk* chunk, int n)
{
    // If the total free room is below n, no single free block can fit, so the list walk is
    // skipped.
    if (chunk->freeChars < n) return nullptr;
    for (StringBlock* block = chunk->firstFree; block; block = block->links.next) {
        // First fit, in free-list order, which is newest freed first.
        if (block->size >= n) return block;
    }
    return nullptr;
}

template <typename Char>
Char* Take(StringChunk* chunk, StringBlock* block, int n)
{
    // This must be checked before freeChars changes, while the chunk may still be one free block.
    if (IsWhollyFree<Char>(chunk)) --g_heap<Char>.emptyChunks;
    // The whole block is removed from the free count; Split adds back any rest it cuts off.
    chunk->freeChars -= block->size;
    UnlinkFree(chunk, block);
    block->flags = StringBlock::kShareable;
    block->inUse = {0, 1};
    Split<Char>(chunk, block, n);
    Char* text = StringHeap<Char>::TextOf(block);
    text[0] = 0;
    return text;
}

// Checks one chunk's physical chain and free list against its counts.
template <typename Char>
bool CheckChunk(StringChunk* chunk, typename StringHeap<Char>::Stats& stats)
{
    constexpr int header = StringHeap<Char>::kHeaderChars;
    bool ok = true;
    int covered = 0, freeBlocks = 0, freeChars = 0;
    StringBlock* previous = nullptr;
    for (StringBlock* block = FirstBlock(chunk); block; block = block->nextPhysical) {
        // Each block must link back to its predecessor, have a positive size and end inside the
        // chunk.
        ok &= block->previousPhysical == previous && block->size > 0 && covered + header + block->size <= chunk->size;
        if (!ok) return false;
        covered += header + block->size;
        if (IsFree(block)) {
            // Two physically adjacent free blocks would mean a merge was missed in FreeBlock.
            ok &= !IsFree(previous); // neighbours of a free block were coalesced
            ++freeBlocks;
            freeChars += block->size;
        } else {
            // A length below size leaves room for the terminating zero.
            ok &= block->inUse.refCount > 0 && block->inUse.length >= 0 && block->inUse.length < block->size;
            ++stats.usedBlocks;
        }
        previous = block;
    }
    int listed = 0;
    StringBlock* back = nullptr;
    // The bound of freeBlocks + 1 entries stops the walk even if the free list loops.
    for (StringBlock* block = chunk->firstFree; block && listed <= freeBlocks; block = block->links.next) {
        ok &= IsFree(block) && block->links.previous == back;
        back = block;
        ++listed;
    }
    stats.freeBlocks += freeBlocks;
    stats.freeChars += freeChars;
    return ok && covered == chunk->size && listed == freeBlocks && freeChars == chunk->freeChars;
}

} // namespace

template <typename Char>
Char* StringHeap<Char>::AllocBlock(int n)
{
    assert(n >= 0);
    if (n > kMaxBlockChars) FatalError("String heap: a text of %d characters is too long\n", n);
    n = RoundToUnit<Char>(n);
    int chunkSize = n + kHeaderChars;
    // For example, with char and a 32-character header, n = 20000 gives 20032, which is above
    // 16384 and so becomes 36416. A request of 100 characters rounds to 104 and gets a
    // 16384-character chunk.
    chunkSize = chunkSize <= kChunkMin ? kChunkMin : chunkSize + kChunkStep;

    for (StringChunk* chunk = g_heap<Char>.first; chunk; chunk = chunk->next) {
        if (StringBlock* block = FindFit(chunk, n)) return Take<Char>(chunk, block, n);
    }
    if (!g_heap<Char>.first) chunkSize += kFirstChunkExtra<Char>;
    StringChunk* chunk = AddChunk<Char>(chunkSize);
    // The new chunk is one free block of at least n characters, so FindFit cannot return null
    // here.
    return Take<Char>(chunk, FindFit(chunk, n), n);
}

template <typename Char>
void StringHeap<Char>::FreeBlock(Char* text)
{
    if (!text) return;
    StringBlock* block = BlockOf(text);
    assert(!IsFree(block));
    StringChunk* chunk = ChunkOf<Char>(block);
    // The block's own room is counted first; each merge below adds the header it absorbs.
    chunk->freeChars += block->size;
    block->flags = StringBlock::kFree;

    // The next block is merged first, then the previous one absorbs the result. block is not yet
    // on the free list, so only the merged neighbours need unlinking before the single push.
    if (StringBlock* next = block->nextPhysical; IsFree(next)) {
        UnlinkFree(chunk, next);
        Absorb<Char>(block, next);
        chunk->freeChars += kHeaderChars;
    }
    if (StringBlock* previous = block->previousPhysical; IsFree(previous)) {
        UnlinkFree(chunk, previous);
        Absorb<Char>(previous, block);
        chunk->freeChars += kHeaderChars;
        block = previous;
    }
    PushFree(chunk, block);

    // The increment happens only for a wholly free chunk. The first such chunk is kept in reserve;
    // when it would be the second, this chunk is unlinked and given back, whichever chunk held the
    // reserve.
    if (!IsWhollyFree<Char>(chunk) || ++g_heap<Char>.emptyChunks <= 1) return;
    StringChunk** link = &g_heap<Char>.first;
    while (*link != chunk) link = &(*link)->next;
    *link = chunk->next;
    --g_heap<Char>.emptyChunks;
    MemFree(chunk);
}

template <typename Char>
void StringHeap<Char>::GrowBlock(Char*& text, int n, bool exact)
{
    StringBlock* block = BlockOf(text);
    assert(!IsFree(block) && block->inUse.refCount == 1);
    // A block already large enough is left as it is, and n is not checked further.
    if (block->size >= n) return;
    if (n > kMaxBlockChars) FatalError("String heap: a text of %d characters is too long\n", n);
    // For example, with size 104 and n 120, growing by doubling asks for max(120, 208) = 208,
    // capped at kMaxBlockChars.
    if (!exact) n = std::max(n, static_cast<int>(std::min<std::int64_t>(2LL * block->size, kMaxBlockChars)));
    n = RoundToUnit<Char>(n);

    StringBlock* next = block->nextPhysical;
    if (IsFree(next) && block->size + next->size + kHeaderChars >= n) {
        StringChunk* chunk = ChunkOf<Char>(block);
        UnlinkFree(chunk, next);
        // Only next's text room leaves the free count; its header becomes part of block, and Split
        // then returns any surplus as a new free block.
        chunk->freeChars -= next->size;
        Absorb<Char>(block, next);
        Split<Char>(chunk, block, n);
        return;
    }
    // The new block is taken before the old one is freed, so the old text stays intact for the
    // copy of its whole room.
    Char* moved = AllocBlock(n);
    MemCopy(moved, text, static_cast<std::size_t>(block->size) * sizeof(Char));
    // Take set the new block's length to 0, so the length is carried over by hand.
    BlockOf(moved)->inUse.length = block->inUse.length;
    FreeBlock(text);
    text = moved;
}

template <typename Char>
Char* StringHeap<Char>::EmptyText()
{
    // AllocBlock's reference count of 1 serves as the heap's own reference to the empty text.
    if (!g_heap<Char>.emptyText) g_heap<Char>.emptyText = AllocBlock(1);
    return g_heap<Char>.emptyText;
}

template <typename Char>
typename StringHeap<Char>::Stats StringHeap<Char>::GetStats()
{
    Stats stats{};
    stats.emptyChunks = g_heap<Char>.emptyChunks;
    stats.consistent = true;
    int whollyFree = 0;
    for (StringChunk* chunk = g_heap<Char>.first; chunk; chunk = chunk->next) {
        ++stats.chunks;
        stats.largestChunk = std::max(stats.largestChunk, chunk->size);
        stats.consistent &= CheckChunk<Char>(chunk, stats);
        whollyFree += IsWhollyFree<Char>(chunk);
    }
    // The stored empty-chunk count must match the recount, and there may be at most one such
    // chunk.
    stats.consistent &= whollyFree == stats.emptyChunks && stats.emptyChunks <= 1;
    return stats;
}

template <typename Char>
void StringHeap<Char>::Destroy()
{
    [[maybe_unused]] const Stats stats = GetStats();
    // Only the empty text, still held by the heap alone, may remain in use.
    assert(stats.usedBlocks == (g_heap<Char>.emptyText ? 1 : 0));
    assert(!g_heap<Char>.emptyText || BlockOf(g_heap<Char>.emptyText)->inUse.refCount == 1);
    for (StringChunk* chunk = g_heap<Char>.first; chunk;) {
        StringChunk* next = chunk->next;
        MemFree(chunk);
        chunk = next;
    }
    // Resetting the state also clears emptyText, so the next EmptyText call allocates it again.
    g_heap<Char> = {};
}

template class StringHeap<char>;
template class StringHeap<char16_t>;
