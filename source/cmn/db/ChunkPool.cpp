// Chunk pools over the engine's memory hooks.
#include "cmn/db/ChunkPool.h"

#include "cmn/db/EngineState.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/ResultCodes.h"

#include <cstring>

namespace {

constexpr std::size_t kChunkHeader = sizeof(void*);

// Allocates one header word plus count entries. The old newest chunk is stored in the new chunk's
// first word, so the chunks form a list from newest to oldest. On failure the pool is left as it
// was.
std::int32_t AddChunk(Q7DB_ChunkPool* pool, std::uint16_t count)
{
    void* chunk = nullptr;
    const std::int32_t result = Q7DB_Alloc(pool->heap, kChunkHeader + std::size_t{count} * pool->entrySize, &chunk);
    if (result != kDbNone) return result;
    std::memcpy(chunk, &pool->chunks, sizeof(void*));
    pool->chunks = chunk;
    pool->next = static_cast<std::uint8_t*>(chunk) + kChunkHeader;
    pool->left = count;
    return kDbNone;
}

} // namespace

std::int32_t Q7DB_SetUpPool(Q7DB_ChunkPool* pool, void* heap, std::size_t entrySize, std::uint16_t count,
                            std::uint16_t growth)
{
    pool->freeList = nullptr;
    pool->chunks = nullptr;
    pool->next = nullptr;
    pool->heap = heap;
    // Rounds up to a multiple of the pointer alignment. With 8-byte pointers, an entrySize of 13
    // becomes 16.
    pool->entrySize = static_cast<std::uint32_t>((entrySize + alignof(void*) - 1) & ~(alignof(void*) - 1));
    pool->left = 0;
    // firstCount is kept so that ResetPool can rebuild a first chunk of the same size.
    pool->firstCount = count < 5 ? 10 : count;
    pool->growth = growth;
    return AddChunk(pool, pool->firstCount);
}

std::int32_t Q7DB_TakeFromPool(Q7DB_ChunkPool* pool, void** entry)
{
    // Entries given back are reused first, the most recently returned one first.
    if (pool->freeList) {
        *entry = pool->freeList;
        std::memcpy(&pool->freeList, pool->freeList, sizeof(void*));
        return kDbNone;
    }
    if (pool->left == 0) {
        if (pool->growth == 0) return kDbNoMemory;
        // A trace is recorded each time the pool grows by a chunk of growth entries.
        Q7DB_Trace(kDbTraceEngine, -1, kDbEndOfList);
        if (const std::int32_t result = AddChunk(pool, pool->growth); result != kDbNone) return result;
    }
    *entry = pool->next;
    pool->next += pool->entrySize;
    --pool->left;
    return kDbNone;
}

void Q7DB_GiveBackToPool(Q7DB_ChunkPool* pool, void* entry)
{
    // The entry's first word is overwritten by the free-list link, so the entry's contents are
    // lost.
    std::memcpy(entry, &pool->freeList, sizeof(void*));
    pool->freeList = entry;
}

void Q7DB_FreePool(Q7DB_ChunkPool* pool)
{
    // Walks from the newest chunk through each chunk's stored link until it reaches null.
    while (void* chunk = pool->chunks) {
        std::memcpy(&pool->chunks, chunk, sizeof(void*));
        Q7DB_Free(pool->heap, chunk);
    }
    pool->freeList = nullptr;
    pool->next = nullptr;
    pool->left = 0;
}

std::int32_t Q7DB_ResetPool(Q7DB_ChunkPool* pool)
{
    Q7DB_FreePool(pool);
    // FreePool keeps heap and sizes. The stored entrySize is already rounded, so rounding it again
    // changes nothing, and firstCount is never below 5, so it is kept as it is.
    return Q7DB_SetUpPool(pool, pool->heap, pool->entrySize, pool->firstCount, pool->growth);
}
