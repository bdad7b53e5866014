// The memory hooks through which the database engine takes all its memory: a
// heap per database and one for the engine, opened and closed as resources,
// with plain, high-end and growing allocation. The game's database layer
// installs its own; until then the engine uses the C heap.
#pragma once

#include <cstddef>
#include <cstdint>

struct Q7DB_MemoryHooks {
    // database is -1 for the engine's own heap; argument is the caller's heap argument.
    std::int32_t (*openResource)(std::int32_t database, std::uint32_t argument, void** heap);
    std::int32_t (*closeResource)(void* heap);
    std::int32_t (*alloc)(void* heap, std::size_t size, void** block);
    // For large transient buffers.
    std::int32_t (*allocHigh)(void* heap, std::size_t size, void** block);
    // Keeps the first oldSize bytes; on failure the old block stays valid.
    std::int32_t (*realloc)(void* heap, void* block, std::size_t oldSize, std::size_t newSize, void** moved);
    std::int32_t (*free)(void* heap, void* block);
};

// Installs the hooks (copied); null goes back to the C heap. Change them only
// while the engine is closed.
void Q7DB_SetMemoryHooks(const Q7DB_MemoryHooks* hooks);

// The engine's calls of the installed hooks.
std::int32_t Q7DB_OpenHeap(std::int32_t database, std::uint32_t argument, void** heap);
void Q7DB_CloseHeap(void* heap);
std::int32_t Q7DB_Alloc(void* heap, std::size_t size, void** block);
std::int32_t Q7DB_AllocHigh(void* heap, std::size_t size, void** block);
std::int32_t Q7DB_Realloc(void* heap, void* block, std::size_t oldSize, std::size_t newSize, void** moved);
// Null is ignored.
void Q7DB_Free(void* heap, void* block);
