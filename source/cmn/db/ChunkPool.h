// Chunk pools: fixed-size entries taken from chunks of a heap, with a free
// list for reuse. The engine keeps its expression nodes, cursors, join
// contexts and index records in such pools, and each index its tree nodes.
#pragma once

#include <cstddef>
#include <cstdint>

// A chunk is a link to the previous chunk followed by its entries; a free
// entry's first word links to the next free entry.
struct Q7DB_ChunkPool {
    void* freeList;
    void* chunks;             // the newest chunk
    std::uint8_t* next;       // the next unused entry of the newest chunk
    void* heap;
    std::uint32_t entrySize;  // rounded up to keep entries pointer-aligned
    std::uint16_t left;       // unused entries left in the newest chunk
    std::uint16_t firstCount;
    std::uint16_t growth;     // entries per further chunk; 0: the pool cannot grow
};

// Allocates the first chunk; a count below 5 becomes 10. kDbNoMemory leaves
// the pool empty but usable (it grows on the first take when it may).
std::int32_t Q7DB_SetUpPool(Q7DB_ChunkPool* pool, void* heap, std::size_t entrySize, std::uint16_t count,
                            std::uint16_t growth);
// kDbNoMemory when the pool is used up and cannot grow.
std::int32_t Q7DB_TakeFromPool(Q7DB_ChunkPool* pool, void** entry);
void Q7DB_GiveBackToPool(Q7DB_ChunkPool* pool, void* entry);
// Frees every chunk; the pool then holds nothing.
void Q7DB_FreePool(Q7DB_ChunkPool* pool);
// Frees every chunk and sets the pool up again with the same sizes.
std::int32_t Q7DB_ResetPool(Q7DB_ChunkPool* pool);
