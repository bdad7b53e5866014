// The engine's global state and lifecycle, the attached databases and the
// current-database stack.
#include "cmn/db/Engine.h"

#include "cmn/db/Condition.h"
#include "cmn/db/Cursor.h"
#include "cmn/db/EngineState.h"
#include "cmn/db/Index.h"
#include "cmn/db/JoinContext.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/Table.h"

#include <cstdio>

// Aggregate initialisation zeroes every field except useCount, which keeps its initialiser of -1,
// so the engine starts closed.
Q7DB_EngineState g_q7db{};

namespace {

// Q7DB_GetFreeDatabaseId scans this inclusive range, which holds 127 ids.
constexpr std::int32_t kFirstFreeDatabaseId = -256;
constexpr std::int32_t kLastFreeDatabaseId = -130;

// A record of at most this many key columns comes from the index-record pool.
constexpr std::size_t kPooledIndexSize = sizeof(Q7DB_Index) + 2 * sizeof(Q7DB_IndexKeyEntry);

// Q7DB_Open sets useCount to 0 only after full success, and Q7DB_Close sets it back to -1.
bool IsOpen() { return g_q7db.useCount >= 0; }

// The topmost database entry of the stack at or below position `from`, or -1.
int DatabaseEntryBelow(int from)
{
    // A table code of 0 marks a database entry. Redirection entries are skipped. For a stack [5/0,
    // 7/3], searching from position 1 returns 0.
    for (int i = from; i >= 0; --i)
        if (g_q7db.useStack[i].table == 0) return i;
    return -1;
}

// The order matters: Q7DB_Open pairs entry i with sizes[i].
constexpr Q7DB_ChunkPool* kEnginePools[] = {&g_q7db.expressionNodes, &g_q7db.cursorRecords, &g_q7db.joinContexts,
                                 &g_q7db.indexRecords};

void FreeEnginePools()
{
    for (Q7DB_ChunkPool* pool : kEnginePools) Q7DB_FreePool(pool);
}

} // namespace

void Q7DB_Trace(std::int32_t kind, std::int32_t database, std::uint32_t table)
{
    if (!g_q7db.traceHook) return;
    // The table code is passed as a signed value inside the three-value array.
    const std::int32_t values[3] = {kind, database, static_cast<std::int32_t>(table)};
    g_q7db.traceHook(values);
}

std::int32_t Q7DB_Open(const Q7DB_Config* config)
{
    if (!config) return kDbBadArgument;
    // Opening again would lose the databases and pools of the open engine.
    Q7DB_Close();
    for (Q7DB_UpdateSlot& slot : g_q7db.updateFunctions) slot = {};
    g_q7db.databases = nullptr;
    g_q7db.cursors = nullptr;
    std::int32_t result = Q7DB_OpenHeap(-1, config->heapArgument, &g_q7db.heap);
    if (result != kDbNone) return result;
    Q7DB_Trace(kDbTraceEngine, -1, kDbEndOfList);
    const struct {
        std::size_t entrySize;
        std::uint32_t count, growth;
    } sizes[] = {
        {sizeof(Q7DB_ConditionNode), config->expressionCount, config->expressionGrowth},
        {sizeof(Q7DB_Cursor), config->cursorCount, config->cursorGrowth},
        {sizeof(Q7DB_JoinContext), config->joinCount, config->joinGrowth},
        {kPooledIndexSize, config->indexCount, config->indexGrowth},
    };
    // Setup stops at the first pool that fails.
    for (int i = 0; i < 4 && result == kDbNone; ++i)
        result = Q7DB_SetUpPool(kEnginePools[i], g_q7db.heap, sizes[i].entrySize,
                                static_cast<std::uint16_t>(sizes[i].count),
                                static_cast<std::uint16_t>(sizes[i].growth));
    // On failure the pools and heap are released and useCount stays -1, so the engine remains
    // closed.
    if (result != kDbNone) {
        FreeEnginePools();
        Q7DB_CloseHeap(g_q7db.heap);
        g_q7db.heap = nullptr;
        return result;
    }
    // The engine is marked open with an empty current-database stack.
    g_q7db.useCount = 0;
    return kDbNone;
}

void Q7DB_Close()
{
    if (!IsOpen()) return;
    while (g_q7db.databases) Q7DB_DetachDatabase(g_q7db.databases->id);
    FreeEnginePools();
    Q7DB_CloseHeap(g_q7db.heap);
    g_q7db.heap = nullptr;
    g_q7db.useCount = -1;
}

Q7DB_Config* Q7DB_GetDefaultConfig(Q7DB_Config* config)
{
    // A null config is returned unchanged.
    if (config) *config = {0, 100, 20, 10, 10, 5, 5, 100, 20};
    return config;
}

void Q7DB_SetTraceHook(Q7DB_TraceHook hook)
{
    // Because null is ignored, an installed hook can be replaced but not removed.
    if (hook) g_q7db.traceHook = hook;
}

const char* Q7DB_GetVersion()
{
    static char version[16];
    // Every call rewrites and returns the same static buffer.
    std::snprintf(version, sizeof version, "%d.%d", 1, 0);
    return version;
}

const char* Q7DB_GetBuildDate() { return "Aug  9 2005"; }

// This matches kDbFormatVersion.
std::int32_t Q7DB_GetFormatVersion() { return 8; }

Q7DB_Database* Q7DB_FindDatabase(std::int32_t id)
{
    for (Q7DB_Database* database = g_q7db.databases; database; database = database->next)
        if (database->id == id) return database;
    return nullptr;
}

// The engine must be open and the id unused. The database record lives in its own new heap, which
// is closed again if that allocation fails.
std::int32_t Q7DB_AttachDatabase(std::int32_t id, std::uint32_t heapArgument)
{
    if (!IsOpen()) return kDbBadArgument;
    if (Q7DB_FindDatabase(id)) return kDbAlreadyExists;
    void* heap = nullptr;
    std::int32_t result = Q7DB_OpenHeap(id, heapArgument, &heap);
    if (result != kDbNone) return result;
    Q7DB_Trace(kDbTraceDatabase, id, kDbEndOfList);
    void* block = nullptr;
    result = Q7DB_Alloc(heap, sizeof(Q7DB_Database), &block);
    if (result != kDbNone) {
        Q7DB_CloseHeap(heap);
        return result;
    }
    auto* database = static_cast<Q7DB_Database*>(block);
    *database = {nullptr, nullptr, id, heap, kDbStateNormal};
    // Appending at the tail keeps the list in attach order.
    Q7DB_Database** link = &g_q7db.databases;
    while (*link) link = &(*link)->next;
    *link = database;
    return kDbNone;
}

std::int32_t Q7DB_DetachDatabase(std::int32_t id)
{
    Q7DB_Database* database = Q7DB_FindDatabase(id);
    if (!database) return kDbDoesNotExist;
    // Cursors and tables go first, while the heap that holds them is still open. The record is
    // freed from its heap before the heap closes. Entries on the current-database stack are left
    // untouched.
    Q7DB_ReleaseDatabaseCursors(database);
    while (database->firstTable) Q7DB_DropTableRecord(database->firstTable);
    for (Q7DB_Database** link = &g_q7db.databases; *link; link = &(*link)->next)
        if (*link == database) {
            *link = database->next;
            break;
        }
    void* heap = database->heap;
    Q7DB_Free(heap, database);
    Q7DB_CloseHeap(heap);
    return kDbNone;
}

std::int32_t Q7DB_RenameDatabase(std::int32_t oldId, std::int32_t newId)
{
    // newId is refused if it is attached or named by any stack entry, redirections included.
    // Renaming an id to itself therefore fails with kDbAlreadyExists.
    if (Q7DB_FindDatabase(newId)) return kDbAlreadyExists;
    for (int i = 0; i < g_q7db.useCount; ++i)
        if (g_q7db.useStack[i].database == newId) return kDbAlreadyExists;
    Q7DB_Database* database = Q7DB_FindDatabase(oldId);
    if (!database) return kDbDoesNotExist;
    database->id = newId;
    for (int i = 0; i < g_q7db.useCount; ++i)
        if (g_q7db.useStack[i].database == oldId) g_q7db.useStack[i].database = newId;
    return kDbNone;
}

std::int32_t Q7DB_ListDatabases(std::int32_t* ids, std::uint32_t* count)
{
    if (!count) return kDbBadArgument;
    std::uint32_t attached = 0;
    // All databases are counted, but at most *count ids are written. With room for 2 and 3
    // attached, 2 ids are written and count becomes 3.
    for (Q7DB_Database* database = g_q7db.databases; database; database = database->next, ++attached)
        if (ids && attached < *count) ids[attached] = database->id;
    *count = attached;
    return kDbNone;
}

std::int32_t Q7DB_CheckDatabase(std::int32_t id)
{
    // kDbDoesNotExist comes back only when no database resolves. A missing table 0 still counts as
    // success.
    return Q7DB_FindTable(id, 0, nullptr, nullptr) == kDbDoesNotExist ? kDbDoesNotExist : kDbNone;
}

std::int32_t Q7DB_GetFreeDatabaseId(std::int32_t* id)
{
    if (!id) return kDbBadArgument;
    for (std::int32_t candidate = kFirstFreeDatabaseId; candidate <= kLastFreeDatabaseId; ++candidate)
        if (!Q7DB_FindDatabase(candidate)) {
            *id = candidate;
            return kDbNone;
        }
    *id = -1;
    return kDbDoesNotExist;
}

std::int32_t Q7DB_UseDatabase(std::int32_t id, const std::uint32_t* tables, const std::int32_t* databases)
{
    if (!Q7DB_FindDatabase(id)) return kDbDoesNotExist;
    // The database entry always needs a free slot.
    if (g_q7db.useCount >= kDbUseStackSize) return kDbNoMemory;
    g_q7db.useStack[g_q7db.useCount++] = {id, 0};
    if (!tables || !databases) return kDbNone;
    const std::int32_t withDatabaseEntry = g_q7db.useCount;
    for (int i = 0; tables[i] != kDbEndOfList && databases[i] != -1; ++i) {
        // A redirection may not take the last entry of the stack.
        if (g_q7db.useCount + 1 >= kDbUseStackSize) {
            g_q7db.useCount = withDatabaseEntry;
            return kDbNoMemory;
        }
        g_q7db.useStack[g_q7db.useCount++] = {databases[i], tables[i]};
    }
    return kDbNone;
}

std::int32_t Q7DB_UnuseDatabase()
{
    // Popping down to the topmost database entry also drops the redirections pushed with it. For
    // [A/0, B/0, C/5], the count becomes 1 and leaves [A].
    const int entry = DatabaseEntryBelow(g_q7db.useCount - 1);
    if (entry < 0) return kDbDoesNotExist;
    g_q7db.useCount = entry;
    return kDbNone;
}

std::int32_t Q7DB_GetCurrentDatabase()
{
    const int entry = DatabaseEntryBelow(g_q7db.useCount - 1);
    // Redirection entries are never reported.
    return entry < 0 ? 0 : g_q7db.useStack[entry].database;
}

std::int32_t Q7DB_FindTable(std::int32_t database, std::uint32_t table, Q7DB_Database** foundDatabase,
                            Q7DB_Table** foundTable)
{
    // For id 0, the topmost redirection of this table wins, and table 0 skips that search. A
    // redirection naming database 0 falls back to the database entry below it. With no
    // redirection, the topmost database entry is used.
    std::int32_t id = database;
    if (id == 0) {
        // A redirection of the table nearest the top wins; else the current database.
        int entry = -1;
        for (int i = g_q7db.useCount - 1; i >= 0 && entry < 0 && table != 0; --i)
            if (g_q7db.useStack[i].table == table) entry = i;
        if (entry >= 0) {
            id = g_q7db.useStack[entry].database;
            if (id == 0) entry = DatabaseEntryBelow(entry);
        } else {
            entry = DatabaseEntryBelow(g_q7db.useCount - 1);
        }
        if (id == 0 && entry >= 0) id = g_q7db.useStack[entry].database;
    }
    Q7DB_Database* owner = id == 0 ? nullptr : Q7DB_FindDatabase(id);
    if (foundDatabase) *foundDatabase = owner;
    if (foundTable) *foundTable = nullptr;
    // *foundDatabase is filled even when the table is then missing. *foundTable is left null on
    // every failure.
    if (!owner) return kDbDoesNotExist;
    for (Q7DB_Table* candidate = owner->firstTable; candidate; candidate = candidate->next)
        if (candidate->code == table) {
            if (foundTable) *foundTable = candidate;
            return kDbNone;
        }
    return kDbTableDoesNotExist;
}
